#pragma once

// A tracker window on the X display, driven with mouse events given to its peer: JUCE routes
// them as it routes the system's (component under the mouse, enter and exit, listeners of
// parents with nested children).

#include "EditorTestSupport.h"

#include "model/Bar.h"
#include "model/Note.h"
#include "model/Track.h"
#include "tracker/Tracker.h"
#include "tracker/roll/RollGrid.h"

#include <memory>

namespace tsl::test
{

class TrackerOnScreenTest : public EditorTest
{
protected:
    static constexpr int trackerWidth = 1000;
    static constexpr int trackerHeight = 560;

    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }

    void TearDown() override
    {
        if (tracker != nullptr)
            tracker->removeFromDesktop();
        tracker.reset();
        juce::ModifierKeys::currentModifiers = {};
    }

    // Four bars of a whole note each, the region over all of them, and two tracks.
    void makeScore (int regionFirst = 1, int regionLast = 4)
    {
        for (int id = 1; id <= 4; ++id)
        {
            score.getOrCreateBar (id);
            model::Bar (score.getBar (id)).setLength (1024);
        }

        model::recomputeBarPositionsFrom (score.getBarList().getChild (0));
        score.setActiveRegionBars (regionFirst, regionLast);
        flute = addTrack (0, 0xff3a7bd5);
        cello = addTrack (1, 0xffe0a020);
    }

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

    void showTracker()
    {
        tracker = std::make_unique<tracker::Tracker> (score, transport, uiState);
        tracker->setBounds (0, 0, trackerWidth, trackerHeight);
        tracker->addToDesktop (0);
        tracker->setVisible (true);
        pump (50);
    }

    static void pump (int millis = 10) { juce::MessageManager::getInstance()->runDispatchLoopUntil (millis); }

    tracker::roll::RollGrid& grid (size_t row) { return tracker->getTrackCon (row).getPane().getRollPort().getGrid(); }

    // The note object's bounds in the coordinates of the component given.
    juce::Rectangle<float> noteBounds (size_t row, const model::Note& note, juce::Component& relativeTo)
    {
        auto& g = grid (row);
        const auto* object = g.findNoteObject (note.getTree());
        return relativeTo.getLocalArea (&g, object->getBounds());
    }

    // Mouse events at a position in the given component's coordinates.
    void mouse (juce::Component& component, juce::Point<float> position, juce::ModifierKeys buttons)
    {
        auto* peer = tracker->getPeer();
        ASSERT_NE (peer, nullptr);
        const auto inPeer = tracker->getLocalPoint (&component, position);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, buttons,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    }

    void move (juce::Component& c, juce::Point<float> p) { mouse (c, p, {}); }
    void press (juce::Component& c, juce::Point<float> p, bool right = false)
    {
        mouse (c, p, juce::ModifierKeys (right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier));
    }
    void drag (juce::Component& c, juce::Point<float> p, bool right = false) { press (c, p, right); }
    void release (juce::Component& c, juce::Point<float> p) { mouse (c, p, {}); }

    // Holds Shift (or nothing) for the events that follow.
    static void holdShift (bool held)
    {
        juce::ModifierKeys::currentModifiers = held ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys();
    }

    model::Track flute { juce::ValueTree() };
    model::Track cello { juce::ValueTree() };
    std::unique_ptr<tracker::Tracker> tracker;
};

} // namespace tsl::test
