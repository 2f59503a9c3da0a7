/*
 * Builds the smallest score, time port and state tree that a roll port needs, and gives tests
 * helpers to paint a grid and to make wheel events. A test calls addBars first, then addTrack,
 * then makePort, since each step reads what the one before has put into the score. All ports from
 * one fixture share its time port and tracker state, so a change there reaches each of them.
 */
#pragma once

#include "model/Identifiers.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrackerState.h"
#include "model/Transport.h"
#include "support/GuiTestSupport.h"
#include "tracker/roll/RollPort.h"
#include "tracker/timePort/TimePort.h"

#include <memory>

namespace tsl::test
{

// A score with bars of one whole note each, a time port over it and a "TRACKER" state tree,
// for building roll ports.
class RollTest : public GuiTest
{
protected:
    // Gives every test a known zoom of 1, so that content units and screen pixels agree until a
    // test changes it.
    RollTest() { trackerState.setProperty (ids::verticalZoom, 1.0, nullptr); }

    void addBars (int count, int length = 1024)
    {
        for (int id = 1; id <= count; ++id)
        {
            score.getOrCreateBar (id);
            model::Bar (score.getBar (id)).setLength (length);
        }

        // Runs once all lengths are set; addTrack later copies the resulting global positions into
        // its track bars.
        model::recomputeBarPositionsFrom (score.getBarList().getChild (0));
        score.setActiveRegionBars (1, count);
    }

    // A track with a track bar for every bar of the score.
    model::Track addTrack (int trackId, juce::uint32 colour)
    {
        model::Track track (score.getOrCreateTrack (trackId));
        track.setColor (colour);

        for (const auto& bar : score.getBarList())
        {
            model::Bar b (bar);
            track.getOrCreateTrackBar (b.getId(), b.getLength(), b.getGlobalPos());
        }

        return track;
    }

    std::unique_ptr<tracker::roll::RollPort> makePort (model::Track track, int width, int height)
    {
        auto port = std::make_unique<tracker::roll::RollPort> (timePort, track.getTree(), trackerState);
        port->setSize (width, height);
        return port;
    }

    // The order of these members matters: each is initialised from ones declared above it, with
    // the time port last because it takes the score, the transport and the tracker state.
    juce::ValueTree scoreTree { ids::SCORE };
    model::Score score { scoreTree };
    model::Transport transport;
    juce::ValueTree uiState { ids::UISTATE };
    juce::ValueTree trackerState { model::getTrackerState (uiState) };
    tracker::timePort::TimePort timePort { score, transport, trackerState };
};

// Calls paint directly, so child components are not drawn. The canvas takes the grid's own size,
// which must therefore be set beforehand.
inline juce::Image paintGrid (tracker::roll::RollGrid& grid)
{
    auto image = makeCanvas (grid.getWidth(), grid.getHeight());
    juce::Graphics g (image);
    grid.paint (g);
    return image;
}

// The position is fixed at (10, 10), which is also given as the mouse-down point, so only the
// component and the modifier keys vary between events.
inline juce::MouseEvent wheelEventFor (juce::Component& component, juce::ModifierKeys modifiers)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 10.0f, 10.0f }, modifiers,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, { 10.0f, 10.0f }, now,
                             0, false);
}

// Describes a vertical step of a plain notched wheel: no sideways movement, smoothing or inertia.
inline juce::MouseWheelDetails wheelDelta (float deltaY)
{
    juce::MouseWheelDetails wheel {};
    wheel.deltaX = 0.0f;
    wheel.deltaY = deltaY;
    wheel.isReversed = false;
    wheel.isSmooth = false;
    wheel.isInertial = false;
    return wheel;
}

} // namespace tsl::test
