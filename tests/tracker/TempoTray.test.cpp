// The tempo tray in a tracker on the X display: the "TEMPO" tab and the size knob, clicked
// with mouse events given to the window's peer, change only the TEMPO tree, and the tray is
// shown and sized from what the tree holds.

#include "TrackerOnScreen.h"

#include "model/Identifiers.h"
#include "model/TempoState.h"

namespace tsl::test
{
namespace
{

class TempoTrayTest : public TrackerOnScreenTest
{
protected:
    juce::ValueTree tempo() { return model::getTempoState (uiState); }

    void click (juce::Component& c, juce::Point<float> p)
    {
        move (c, p);
        press (c, p);
        release (c, p);
        pump (10);
    }

    // The tracker's port is its height less the 30-pixel top bar.
    static constexpr int portHeight = trackerHeight - 30;
};

TEST_F (TempoTrayTest, TheTabTogglesTheShowTextAndTheTrayFollowsIt)
{
    makeScore();
    showTracker();
    auto& tab = tracker->getTempoTab();
    auto& tray = tracker->getTempoTray();

    struct Case
    {
        const char* step;
        const char* before; // nullptr: as the previous click left it
        const char* written;
        bool shown;
    };
    for (const auto& c : { Case { "first click", nullptr, "showTempo", true }, Case { "second click", nullptr, "", false },
                           Case { "click after an unknown text", "showTempi", "showTempo", true },
                           Case { "click after a click", nullptr, "", false } })
    {
        SCOPED_TRACE (c.step);
        if (c.before != nullptr)
        {
            tempo().setProperty (ids::show, c.before, nullptr);
            EXPECT_FALSE (tray.isVisible()) << "any other text counts as hidden";
        }

        click (tab, { 50.0f, 10.0f });
        EXPECT_EQ (tempo()[ids::show].toString(), c.written);
        EXPECT_EQ (tray.isVisible(), c.shown);
        if (c.shown)
        {
            EXPECT_EQ (tray.getBounds(), juce::Rectangle<int> (0, 70, trackerWidth - 20, 200));
        }
    }
}

TEST_F (TempoTrayTest, TheTrayHeightFollowsTheTogglePositionAndNeverGoesNegative)
{
    makeScore();
    showTracker();
    tempo().setProperty (ids::show, "showTempo", nullptr);
    auto& tray = tracker->getTempoTray();

    struct Case
    {
        int trackerHeightToUse;
        const char* position;
        int height;
    };
    const Case cases[] = {
        { trackerHeight, "T", 200 },
        { trackerHeight, "M", 200 + (portHeight - 260) / 2 },
        { trackerHeight, "B", portHeight - 60 },
        { trackerHeight, "", 200 },
        { trackerHeight, "Q", 200 },
        // A tracker 50 high: the port is 20 high.
        { 50, "M", 80 },
        { 50, "B", 0 },
        { 50, "T", 200 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.trackerHeightToUse) + " " + c.position);
        tracker->setSize (trackerWidth, c.trackerHeightToUse);
        tempo().setProperty (ids::togglePosition, c.position, nullptr);
        EXPECT_EQ (tray.getBounds(), juce::Rectangle<int> (0, 70, trackerWidth - 20, c.height));
        EXPECT_EQ (tray.getHelmet().getBounds(), juce::Rectangle<int> (0, 0, 100, c.height));
    }
}

TEST_F (TempoTrayTest, TheSizeKnobInTheTraySizesTheTray)
{
    makeScore();
    showTracker();
    tempo().setProperty (ids::show, "showTempo", nullptr);
    auto& tray = tracker->getTempoTray();
    auto& lever = tray.getHelmet().getSizeKnob().getLever();

    struct Case
    {
        float leverY;
        const char* written;
        int height;
    };
    for (const auto& c : { Case { 70.0f, "B", portHeight - 60 }, Case { 5.0f, "T", 200 }, Case { 40.0f, "M", 200 + (portHeight - 260) / 2 } })
    {
        SCOPED_TRACE (c.written);
        click (lever, { 20.0f, c.leverY });
        EXPECT_EQ (tempo()[ids::togglePosition].toString(), c.written);
        EXPECT_EQ (tray.getHeight(), c.height);
    }
}

} // namespace
} // namespace tsl::test
