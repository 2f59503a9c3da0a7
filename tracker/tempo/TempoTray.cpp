/*
 * Assembles the tempo tray and connects its parts: the expand buttons go into the lane, the region
 * tool into the tempo tool, and the tempo tool onto the lane. Helmet, lane and tool are all given
 * the same state tree.
 */
#include "tracker/tempo/TempoTray.h"

#include "model/Score.h"

#include <algorithm>

TempoTray::TempoTray (tracker::timePort::ITimePort& port, model::Score& score, model::Transport& transport, juce::ValueTree tempoState)
    : tempo (std::move (tempoState))
    , helmet (tempo)
    , lane (port, score.getTempoCurve(), tempo)
    , expandLeft (port, lane, HorizontalDirection::left)
    , expandRight (port, lane, HorizontalDirection::right)
    , regionTool (lane)
    , tool (lane, score, transport, tempo)
{
    addAndMakeVisible (helmet);
    addAndMakeVisible (lane);
    for (auto* button : { &expandLeft, &expandRight })
        lane.addExpandRegionButton (*button, *button, static_cast<int> (button->getDirection()));
    tool.setRegionTool (regionTool);
    tool.attachTo (lane);
    tool.updateCursor();
}

void TempoTray::resized()
{
    helmet.setBounds (0, 0, helmetWidth, getHeight());
    // A tray narrower than the helmet leaves the lane a width of 0 rather than a negative one.
    lane.setBounds (helmetWidth, 0, std::max (0, getWidth() - helmetWidth), getHeight());
}
