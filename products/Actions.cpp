/*
 * Supplies the local effects and argument texts of the requests to the host. Action::perform()
 * calls execute() and then getArgs(), and applyAndSend() calls applyLocally() and then getArgs(),
 * so the texts are built after the local change. A cancel() in execute() keeps perform() from
 * sending.
 */
#include "products/Actions.h"

#include "model/Identifiers.h"
#include "model/ModelAccessors.h"

#include <algorithm>

namespace products
{

namespace
{
// Keeps the order of the score's track list. Tracks 0, 1, 2 give all three ids, or 1, 2 with
// skipZero.
juce::StringArray trackIds (const model::Score& score, bool skipZero)
{
    juce::StringArray idTexts;

    for (const auto& track : score.getTrackList())
        if (const auto id = property::getInt (track, ids::id); id != 0 || ! skipZero)
            idTexts.add (juce::String (id));

    return idTexts;
}
} // namespace

//==============================================================================
void A_PlayFrom::applyLocally()
{
    transport.setPlayLinePoser (poser);
    transport.play();
}

juce::String A_SetPlayLinePos::getArgs()
{
    return juce::String (poser.barId) + "," + juce::String (poser.pos);
}

//==============================================================================
juce::String A_TrackMute::getArgs()
{
    juce::String letter;
    switch (muteState)
    {
        case model::Track::muted:
            letter = "M";
            break;
        case model::Track::halfMuted:
            letter = "H";
            break;
        case model::Track::notMuted:
            letter = "N";
            break;
        // Another value leaves the letter empty: track 3 gives "3,".
        default:
            break;
    }

    return juce::String (track.getId()) + "," + letter;
}

void A_TrackMute::applyLocally()
{
    track.setMute (static_cast<model::Track::MuteState> (muteState));
}

juce::String A_TrackSolo::getArgs()
{
    return juce::String (track.getId()) + ";" + (solo ? "T" : "F") + ";" + trackIds (score, false).joinIntoString (",");
}

//==============================================================================
void ActionSetTrackProps::prepare()
{
    // Overwrites both names, so the setters must be called after begin(). A name left alone is
    // written back as it was.
    name = track.getName();
    shortName = track.getShortName();
}

void ActionSetTrackProps::execute()
{
    track.setName (name);
    track.setShortName (shortName);
}

juce::String ActionSetTrackProps::getArgs()
{
    juce::DynamicObject props;
    props.setProperty ("staffIndex", track.getId());
    props.setProperty ("name", track.getName());
    props.setProperty ("shortName", track.getShortName());
    return formatNamedArgs (props);
}

//==============================================================================
juce::String ActionExpandRegion::getArgs()
{
    const auto region = score.getActiveRegion();
    // For the region 5 to 8, growing at the end gives target 9 and "5-9"; any other direction
    // gives target 4 and "4-8". The region itself isn't changed here.
    const auto target = direction == growAtEnd ? region.end.barId + 1 : region.start.barId - 1;
    const auto low = std::min (target, region.start.barId);
    const auto high = std::max (target, region.end.barId);

    return trackIds (score, true).joinIntoString (",") + "|" + juce::String (target) + "|" + juce::String (low) + "-"
           + juce::String (high);
}

//==============================================================================
ActionStoreScoreState::ActionStoreScoreState (const juce::String& productId, const juce::ValueTree& state)
    : identifier (productId)
{
    // createXml() returns null for an invalid tree; the state then stays empty and only the
    // product id and "|" are sent as arguments.
    if (const auto xml = state.createXml())
        stateXml = xml->toString (juce::XmlElement::TextFormat().singleLine());
}

//==============================================================================
juce::String ActionAddHitPoint::getArgs()
{
    if (! hitPoint)
        return {};

    return model::cleanHitPointLabel (hitPoint->getLabel()) + ";" + juce::String (hitPoint->getBarId()) + ","
           + juce::String (hitPoint->getPos());
}

void ActionEditHitPoint::prepare()
{
    // Clears what an earlier use left, so the hit point and position must be set after begin().
    hitPoint.reset();
    newPosition.reset();
}

void ActionEditHitPoint::execute()
{
    // perform() checks for this right after execute(), so neither getArgs() nor onAfterCommit()
    // runs. Having no hit point at all doesn't cancel.
    if (hitPoint && ! hitPoint->hasId())
        cancel();
}

juce::String ActionEditHitPoint::getArgs()
{
    if (! hitPoint)
        return {};

    auto args = juce::String (hitPoint->getId()) + ";" + model::cleanHitPointLabel (hitPoint->getLabel()) + ";";

    // newPosition only marks a move; the numbers come from the hit point, which must have been
    // moved already. Id 7 gives "7;Verse;" or, moved, "7;Verse;12,480".
    if (newPosition)
        args << hitPoint->getBarId() << "," << hitPoint->getPos();

    return args;
}

void ActionDeleteHitPoint::execute()
{
    // Cancelling stops only the request; a removal the caller has made in the model stays.
    if (hitPoint && ! hitPoint->hasId())
        cancel();
}

juce::String ActionDeleteHitPoint::getArgs()
{
    return hitPoint ? juce::String (hitPoint->getId()) : juce::String();
}

} // namespace products
