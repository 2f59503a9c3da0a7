/*
 * Keeps a list of track colours and picks one for a track. A TrackStyle is a thin wrapper that
 * reads and writes properties of its node, so a change made through it shows in the list.
 * resetToDefaults fills the list; findStyleFor searches it and falls back on getDefaultStyle,
 * which may append a node even during a lookup. Children are added and removed without an undo
 * manager.
 */
#include "model/TrackStyles.h"
#include "model/Identifiers.h"
#include "model/ModelAccessors.h"

juce::String TrackStyle::getTrackName() const { return property::getText (tree, ids::trackName); }
void TrackStyle::setTrackName (const juce::String& trackName) { property::setText (tree, ids::trackName, trackName); }

juce::String TrackStyle::getInstrumentType() const { return property::getText (tree, ids::instrumentType); }
void TrackStyle::setInstrumentType (const juce::String& instrumentType) { property::setText (tree, ids::instrumentType, instrumentType); }

juce::uint32 TrackStyle::getColor() const { return property::getColour (tree, ids::color); }
void TrackStyle::setColor (juce::uint32 argb) { property::setColour (tree, ids::color, argb); }

bool TrackStyle::getIsDefault() const { return property::getBool (tree, ids::isDefault); }
void TrackStyle::setIsDefault (bool isDefault) { property::setBool (tree, ids::isDefault, isDefault); }

namespace trackStyles
{

namespace
{
struct FamilyStyle
{
    const char* instrumentType;
    juce::uint32 argb;
};

// None of these types begins another one, so at most one of them matches a given track.
constexpr FamilyStyle familyStyles[] = {
    { "instrument.wind", 0xff48c3ee },
    { "instrument.brass", 0xfffcd638 },
    { "instrument.unpitched", 0xff39b54a },
    { "instrument.pitchedpercussion", 0xffb7509e },
    { "instrument.keyboard", 0xffee794b },
    { "instrument.string", 0xffef4136 },
};

bool isFamilyOf (const TrackStyle& style, const juce::String& trackInstrumentType)
{
    const auto styleType = style.getInstrumentType();

    // An empty text begins every text, so without the first test a style lacking an instrument
    // type would claim every track. "instrument.wind" matches "instrument.wind.flute"; a track
    // type without a dot matches no family.
    return styleType.isNotEmpty()
        && trackInstrumentType.isNotEmpty()
        && trackInstrumentType.startsWith (styleType)
        && trackInstrumentType.containsChar ('.');
}
} // namespace

void resetToDefaults (juce::ValueTree styles)
{
    styles.removeAllChildren (nullptr);
    // The list is empty by now, so this appends a new default style and makes it the first child.
    getDefaultStyle (styles);

    for (const auto& family : familyStyles)
        addStyle (styles, {}, family.instrumentType, family.argb);
}

void addStyle (juce::ValueTree styles, const juce::String& trackName, const juce::String& instrumentType, juce::uint32 argb)
{
    if (! styles.isValid())
        return;

    TrackStyle style { juce::ValueTree (ids::TRACKSTYLE) };

    // An empty name must stay absent rather than be stored: findStyleFor tests for the property,
    // and a stored empty name would match a track without a name.
    if (trackName.isNotEmpty())
        style.setTrackName (trackName);

    if (instrumentType.isNotEmpty())
        style.setInstrumentType (instrumentType);

    style.setColor (argb);
    // Appended last, so that listeners on the list are told of a child that already has its
    // properties.
    styles.appendChild (style.getTree(), nullptr);
}

juce::ValueTree getDefaultStyle (juce::ValueTree styles)
{
    for (const auto& child : styles)
        if (TrackStyle (child).getIsDefault())
            return child;

    TrackStyle style { juce::ValueTree (ids::TRACKSTYLE) };
    style.setColor (defaultColor);
    style.setIsDefault (true);

    if (styles.isValid())
        styles.appendChild (style.getTree(), nullptr);

    return style.getTree();
}

juce::ValueTree findStyleFor (juce::ValueTree styles, const model::Track& track)
{
    const auto trackName = track.getName();
    const auto trackInstrumentType = track.getInstrumentType();

    juce::ValueTree nameMatch;
    juce::ValueTree familyMatch;

    // The loop runs to the end because a later family match replaces an earlier one, while the
    // first name match is kept. List order decides, not prefix length: "instrument.wind" placed
    // after "instrument.wind.flute" wins for a flute.
    for (const auto& child : styles)
    {
        const TrackStyle style (child);

        if (! nameMatch.isValid() && child.hasProperty (ids::trackName) && style.getTrackName() == trackName)
            nameMatch = child;

        if (isFamilyOf (style, trackInstrumentType))
            familyMatch = child;
    }

    if (familyMatch.isValid())
        return familyMatch;

    if (nameMatch.isValid())
        return nameMatch;

    return getDefaultStyle (styles);
}

} // namespace trackStyles
