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
    static const juce::StringArray codes { "", "T", "M", "B" };
    return codes;
}

void setDefault (juce::ValueTree& node, const juce::Identifier& name, const juce::var& value)
{
    if (! node.hasProperty (name))
        node.setProperty (name, value, nullptr);
}
} // namespace

juce::ValueTree getTempoState (juce::ValueTree uiState)
{
    auto tempo = uiState.getOrCreateChildWithName (ids::TEMPO, nullptr);

    if (! tempo.isValid())
        return tempo;

    setDefault (tempo, ids::show, juce::String());

    if (! tempo.getChildWithName (ids::SNAPPING).isValid())
    {
        auto snapping = tempo.getOrCreateChildWithName (ids::SNAPPING, nullptr);
        property::setBool (snapping, ids::enabled, true);
        setSnappingTicks (snapping, 64);
    }

    setDefault (tempo, ids::bpmViewRange, "0,200");
    setDefault (tempo, ids::nodeReachShape, CurvePoint::reachShapeToText (CurvePoint::jump));
    setDefault (tempo, ids::chompMode, true);
    setDefault (tempo, ids::togglePosition, "T");
    return tempo;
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

int getSnappingTicks (const juce::ValueTree& snapping) { return property::getInt (snapping, ids::ticks); }
void setSnappingTicks (juce::ValueTree snapping, int ticks) { property::setInt (snapping, ids::ticks, ticks); }

} // namespace model
