#pragma once

#include "tracker/RegionExpander.h"
#include "tracker/tempo/TempoHelmet.h"
#include "tracker/tempo/TempoLane.h"
#include "tracker/tempo/TempoTools.h"
#include "tracker/tools/ExpandRegion.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace model
{
class Score;
class Transport;
} // namespace model

namespace tracker::timePort
{
class ITimePort;
}

// The band in which the tempo curve is edited: the helmet's controls at the left and the
// tempo lane with its tool to the right of them. It paints nothing itself.
class TempoTray : public juce::Component
{
public:
    // The score and transport of the editor; tempoState is its TEMPO state tree.
    TempoTray (tracker::timePort::ITimePort& port, model::Score& score, model::Transport& transport, juce::ValueTree tempoState);

    RegionExpander& getTempoLaneExpander() noexcept { return lane; }
    TempoLane& getLane() noexcept { return lane; }
    TempoTool& getTool() noexcept { return tool; }
    TempoHelmet& getHelmet() noexcept { return helmet; }

    void resized() override;

    static constexpr int helmetWidth = 100;

private:
    juce::ValueTree tempo;
    TempoHelmet helmet;
    TempoLane lane;
    // The strips beside the active region: a press there asks the host to widen it.
    ExpandRegionButton expandLeft;
    ExpandRegionButton expandRight;
    ExpandRegionTool regionTool;
    TempoTool tool;
};
