/*
 * Reads and writes the tempo lane's settings on one tree node, whose properties hold text codes
 * for the modes and positions that callers pass as numbers. getTempoState is the entry point: it
 * creates the node and fills in what is missing, and the other functions work on that node or on
 * its SNAPPING child. The settings live only in the tree, so every read parses the stored value
 * again.
 */
#include "model/TempoState.h"
#include "model/Identifiers.h"
#include "model/ModelAccessors.h"

namespace model
{

namespace
{
// Index 0 stands for no position.
const juce::StringArray& getTogglePositionCodes()
{
    // The index of a code is the number callers see, so reordering the entries would change what a
    // stored text reads as.
    static const juce::StringArray codes { "", "T", "M", "B" };
    return codes;
}

const juce::StringArray& getShowModeCodes()
{
    static const juce::StringArray codes { "", "showTempo" };
    return codes;
}

const juce::String snapOffText { "off" };

void setDefault (juce::ValueTree& node, const juce::Identifier& name, const juce::var& value)
{
    // Only absence counts: a property that is present but holds an empty text keeps it.
    if (! node.hasProperty (name))
        node.setProperty (name, value, nullptr);
}
} // namespace

juce::ValueTree getTempoState (juce::ValueTree uiState)
{
    auto tempo = uiState.getOrCreateChildWithName (ids::TEMPO, nullptr);

    // An invalid uiState gives an invalid child, and setting properties on an invalid tree trips a
    // JUCE assertion.
    if (! tempo.isValid())
        return tempo;

    setDefault (tempo, ids::show, juce::String());

    // The child has to be looked up before getTempoSnapping, which would create it. An existing
    // child is left alone even if it lacks some property.
    if (! tempo.getChildWithName (ids::SNAPPING).isValid())
        setTempoSnapFromText (getTempoSnapping (tempo), "64");

    setDefault (tempo, ids::bpmViewRange, "0,200");
    setDefault (tempo, ids::nodeReachShape, CurvePoint::reachShapeToText (CurvePoint::jump));
    setDefault (tempo, ids::chompMode, true);
    setDefault (tempo, ids::togglePosition, "T");
    return tempo;
}

int getTempoShowMode (const juce::ValueTree& tempo)
{
    return property::getCode (tempo, ids::show, getShowModeCodes());
}

void setTempoShowMode (juce::ValueTree tempo, int mode)
{
    property::setCode (tempo, ids::show, getShowModeCodes(), mode);
}

void BpmRange::setLowAndHigh (int newLow, int newHigh)
{
    // The low end is clamped first because the high end is measured from it: (-50, 10) becomes 0
    // to 20, and the reversed pair (150, 40) becomes 150 to 170.
    low = juce::jmax (0, newLow);
    high = newHigh < low + minimumSpan ? low + minimumSpan : newHigh;
}

juce::String BpmRange::toString() const
{
    return juce::String (low) + "," + juce::String (high);
}

BpmRange BpmRange::fromString (const juce::String& text)
{
    const auto parts = juce::StringArray::fromTokens (text, ",", {});

    if (parts.size() != 2)
        return {};

    // The constructor applies the minimum span again, so a stored "50,55" reads as 50 to 70.
    return { parts[0].getIntValue(), parts[1].getIntValue() };
}

BpmRange getTempoBpmViewRange (const juce::ValueTree& tempo)
{
    return BpmRange::fromString (property::getText (tempo, ids::bpmViewRange));
}

void setTempoBpmViewRange (juce::ValueTree tempo, const BpmRange& range)
{
    property::setText (tempo, ids::bpmViewRange, range.toString());
}

void setTempoBpmLow (juce::ValueTree tempo, int low)
{
    // With 0 to 200 stored, a low end of 190 gives 190 to 210.
    setTempoBpmViewRange (tempo, { low, getTempoBpmViewRange (tempo).getHigh() });
}

void setTempoBpmHigh (juce::ValueTree tempo, int high)
{
    // The low end stays put: with 100 to 200 stored, a high end of 90 gives 100 to 120.
    setTempoBpmViewRange (tempo, { getTempoBpmViewRange (tempo).getLow(), high });
}

int getTempoTogglePosition (const juce::ValueTree& tempo)
{
    return property::getCode (tempo, ids::togglePosition, getTogglePositionCodes());
}

void setTempoTogglePosition (juce::ValueTree tempo, int position)
{
    property::setCode (tempo, ids::togglePosition, getTogglePositionCodes(), position);
}

bool getTempoChompMode (const juce::ValueTree& tempo) { return property::getBool (tempo, ids::chompMode); }
void setTempoChompMode (juce::ValueTree tempo, bool chomp) { property::setBool (tempo, ids::chompMode, chomp); }

CurvePoint::ReachShape getTempoNodeReachShape (const juce::ValueTree& tempo)
{
    return CurvePoint::reachShapeFromText (property::getText (tempo, ids::nodeReachShape));
}

void setTempoNodeReachShape (juce::ValueTree tempo, CurvePoint::ReachShape shape)
{
    property::setText (tempo, ids::nodeReachShape, CurvePoint::reachShapeToText (shape));
}

juce::ValueTree getTempoSnapping (juce::ValueTree tempo)
{
    return tempo.getOrCreateChildWithName (ids::SNAPPING, nullptr);
}

int getSnappingTicks (const juce::ValueTree& snapping) { return property::getInt (snapping, ids::ticks); }
void setSnappingTicks (juce::ValueTree snapping, int ticks) { property::setInt (snapping, ids::ticks, ticks); }
bool getSnappingEnabled (const juce::ValueTree& snapping) { return property::getBool (snapping, ids::enabled); }
void setSnappingEnabled (juce::ValueTree snapping, bool enabled) { property::setBool (snapping, ids::enabled, enabled); }

void setTempoSnapFromText (juce::ValueTree snapping, const juce::String& text)
{
    const auto off = text == snapOffText;
    setSnappingEnabled (snapping, ! off);
    setSnappingTicks (snapping, off ? 0 : text.getIntValue());
}

juce::String getTempoSnapText (const juce::ValueTree& snapping)
{
    // Only the ticks decide the text; the enabled flag is not consulted.
    const auto ticks = getSnappingTicks (snapping);
    return ticks != 0 ? juce::String (ticks) : snapOffText;
}

} // namespace model
