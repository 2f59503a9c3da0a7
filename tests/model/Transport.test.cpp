/*
 * Checks the playback state: the play line and its delay, the start position, the beat shown, the
 * sound set name that sets a delay, and the stored tracker window state. While playing with a
 * delay, reported positions wait in a queue and each new report shows the newest one that is old
 * enough. When not playing, or without a delay, a report shows at once. The fixture replaces the
 * millisecond counter, so the tests choose the time of each report and need not wait.
 */
#include "support/PropertyChangeCounter.h"

#include "model/Identifiers.h"
#include "model/SoundSet.h"
#include "model/TrackerState.h"
#include "model/Transport.h"

#include <gtest/gtest.h>

namespace
{
// A transport whose millisecond counter the test sets.
class TransportWithClock : public ::testing::Test
{
protected:
    TransportWithClock()
    {
        // The lambda reads the member each time it is called, so a test moves the clock just by
        // storing a new value in now.
        transport.setMillisecondCounter ([this] { return now; });
    }

    void reportAt (juce::uint32 millis, int barId, int ticks)
    {
        // The time has to be set before the update, which stamps the report and judges the age of
        // queued ones by this clock.
        now = millis;
        transport.updatePlayLinePos (barId, ticks);
    }

    juce::String shown() const { return transport.getPlayLinePoser().toString(); }

    model::Transport transport;
    juce::uint32 now = 0;
};
} // namespace

TEST_F (TransportWithClock, StartsStoppedWithoutProperties)
{
    EXPECT_EQ (transport.getTree().getType(), ids::TRANSPORT);
    EXPECT_EQ (transport.getTree().getNumProperties(), 0);
    EXPECT_FALSE (transport.isPlaying());
    EXPECT_EQ (transport.getPlayLineQueueLength(), 0u);
}

TEST_F (TransportWithClock, NotPlayingShowsEachPositionAtOnce)
{
    transport.setPlayLineDelayMillis (1000);

    reportAt (0, 3, 100);
    EXPECT_EQ (shown(), "3,100");
    reportAt (10, 3, 200);
    EXPECT_EQ (shown(), "3,200");
    EXPECT_EQ (transport.getPlayLineQueueLength(), 0u);
}

TEST_F (TransportWithClock, PlayingWithoutDelayShowsAtOnceAndKeepsNoQueue)
{
    transport.play();

    reportAt (0, 1, 0);
    EXPECT_EQ (shown(), "1,0");
    reportAt (50, 1, 64);
    EXPECT_EQ (shown(), "1,64");
    EXPECT_EQ (transport.getPlayLineQueueLength(), 0u);
}

TEST_F (TransportWithClock, PlayingWithDelayShowsPositionsOnceTheyAreOldEnough)
{
    // A start position makes it visible that the first three reports change nothing: "1,0" stays
    // until a report is 1000 ms old.
    transport.setPlayLinePoser ({ 1, 0 });
    transport.setPlayLineDelayMillis (1000);
    transport.play();

    const struct
    {
        juce::uint32 millis;
        int barId;
        const char* shown;
        // Queue length after the report, which itself counts. At 4000 ms the reports of 800, 1100
        // and 1500 ms are all old enough; bar 6, the newest, shows, all three leave and only bar 7
        // waits.
        size_t queued;
    } steps[] = {
        { 0, 2, "1,0", 1 },
        { 400, 3, "1,0", 2 },
        { 800, 4, "1,0", 3 },
        { 1100, 5, "2,0", 3 }, // the report of 0 ms shows and leaves the queue
        { 1500, 6, "3,0", 3 }, // then the one of 400 ms
        { 4000, 7, "6,0", 1 }, // the newest old enough wins; older ones go with it
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (juce::String (step.millis) + " ms");
        reportAt (step.millis, step.barId, 0);
        EXPECT_EQ (shown(), step.shown);
        EXPECT_EQ (transport.getPlayLineQueueLength(), step.queued);
    }
}

TEST_F (TransportWithClock, DelayWorksAcrossTheCounterWrap)
{
    transport.setPlayLineDelayMillis (1000);
    transport.play();

    // The age must come from unsigned subtraction, which stays right when the counter passes zero.
    // At the third report the second is 0x3f0 - 0x100 = 752 ms old, too young, so bar 2 shows and
    // not bar 3.
    reportAt (0xffffff00u, 2, 0);
    reportAt (0x00000100u, 3, 0); // 512 ms later
    EXPECT_EQ (shown(), "");
    reportAt (0x000003f0u, 4, 0); // 1264 ms after the first
    EXPECT_EQ (shown(), "2,0");
}

TEST_F (TransportWithClock, PlayAfterStopDropsQueuedPositions)
{
    transport.setPlayLineDelayMillis (1000);
    transport.play();
    reportAt (0, 2, 0);
    reportAt (400, 3, 0);

    transport.stop();
    EXPECT_FALSE (transport.isPlaying());
    // Stopping keeps the queue; it is the next play that empties it.
    EXPECT_EQ (transport.getPlayLineQueueLength(), 2u);

    transport.play();
    EXPECT_EQ (transport.getPlayLineQueueLength(), 0u);

    // Had the old reports stayed, they would now be 1500 and 1100 ms old and bar 3 would show. Bar
    // 9 appears at 2600 ms, when it is 1100 ms old.
    reportAt (1500, 9, 0);
    EXPECT_EQ (shown(), "");
    reportAt (2600, 10, 0);
    EXPECT_EQ (shown(), "9,0");
}

TEST_F (TransportWithClock, PlayRemembersWhereThePlaybackStarted)
{
    transport.play();
    EXPECT_TRUE (transport.isPlaying());
    EXPECT_EQ (transport.getTree()[ids::playStatus], juce::var (1));
    // No play line position was set before this play, so the stored start is an empty text. The
    // second play below copies the position set just before it.
    EXPECT_EQ (transport.getTree()[ids::currentPlayStartedFrom].toString(), "");

    transport.stop();
    EXPECT_EQ (transport.getTree()[ids::playStatus], juce::var (2));

    transport.setPlayLinePoser ({ 12, 768 });
    transport.play();
    EXPECT_EQ (transport.getTree()[ids::currentPlayStartedFrom].toString(), "12,768");
}

TEST_F (TransportWithClock, StatusThreeReadsAsStopped)
{
    transport.setPlayStatus (3);
    EXPECT_FALSE (transport.isPlaying());

    // With a delay set, the position still shows at once, because the delay applies to status 1
    // and not merely to anything other than status 2.
    transport.setPlayLineDelayMillis (1000);
    reportAt (0, 4, 0);
    EXPECT_EQ (shown(), "4,0");
}

TEST_F (TransportWithClock, StopWritesOnlyOnChange)
{
    tsl::test::PropertyChangeCounter changes (transport.getTree());

    // The first call turns the absent status into 2, which is one change; the second finds 2
    // already there.
    transport.stop();
    transport.stop();

    EXPECT_EQ (changes.getPropertyChanges(), 1);
}

TEST_F (TransportWithClock, PlayLineInBeats)
{
    // A whole note has 1024 ticks, so a beat has 1024 / denominator, and beats count from 1. In
    // 3/4, 640 ticks are 2 beats of 256 and 128 over: beat 3, ticks 128. A negative position gives
    // beat 0 and keeps its ticks. A denominator that leaves no whole tick per beat (0, negative or
    // 2048), like an absent or unreadable meter, gives beat 0 and ticks 0.
    const struct
    {
        const char* meter; // nullptr: absent
        const char* playLine;
        model::BeatPos expected;
    } cases[] = {
        { "3/4", "7,640", { 7, 3, 128 } },
        { "6/8", "7,640", { 7, 6, 0 } },
        { "4/4", "2,0", { 2, 1, 0 } },
        { "4/4", "2,255", { 2, 1, 255 } },
        { "4/4", "2,-1", { 2, 0, -1 } },
        { nullptr, "7,640", { 7, 0, 0 } },
        { "4/0", "7,640", { 7, 0, 0 } },
        { "4/2048", "7,640", { 7, 0, 0 } },
        { "4/-4", "7,640", { 7, 0, 0 } },
        { "garbage", "7,640", { 7, 0, 0 } },
        { "4/4", "", { -1, 0, -1 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.meter != nullptr ? c.meter : "(absent)") + " at " + c.playLine);
        // A fresh transport for each case, so that the case without a meter does not inherit the
        // one before.
        model::Transport t;
        t.setPlayLinePoser (model::Poser::fromString (c.playLine));

        if (c.meter != nullptr)
            t.setPlayLineMeter (model::Meter::fromString (c.meter));

        const auto beat = t.getPlayLineBeat();
        EXPECT_EQ (beat.barId, c.expected.barId);
        EXPECT_EQ (beat.beat, c.expected.beat);
        EXPECT_EQ (beat.ticks, c.expected.ticks);
    }
}

// The name is compared exactly: another case or a trailing space already makes it "default". The
// 1000 ms delay belongs to the one kept name, and "default" has none.
TEST (SoundSet, NamesOtherThanNotePerformerBecomeDefault)
{
    const struct
    {
        const char* reported;
        const char* name;
        int delay;
    } cases[] = {
        { "NotePerformer", "NotePerformer", 1000 },
        { "noteperformer", "default", 0 },
        { "NotePerformer ", "default", 0 },
        { "Sibelius Player", "default", 0 },
        { "", "default", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.reported);
        juce::ValueTree soundSet (ids::SOUNDSET);
        model::applySoundSetName (soundSet, c.reported);
        EXPECT_EQ (model::getSoundSetName (soundSet), c.name);
        EXPECT_EQ (model::getSoundSetDelayMillis (soundSet), c.delay);
    }
}

TEST (TrackerState, DefaultsFillOnlyMissingProperties)
{
    juce::ValueTree uiState (ids::UISTATE);

    const auto tracker = model::getTrackerState (uiState);

    EXPECT_EQ (tracker.getType(), ids::TRACKER);
    EXPECT_EQ (tracker.getParent(), uiState);
    EXPECT_EQ (tracker[ids::openNearMouse], juce::var (true));
    EXPECT_EQ (tracker[ids::winNormalStateBounds].toString(), "200 200 600 400");
    // The second call must find the child made by the first and not append another.
    EXPECT_EQ (model::getTrackerState (uiState), tracker);
    EXPECT_EQ (uiState.getNumChildren(), 1);

    juce::ValueTree kept (ids::UISTATE);
    // This handle shares its node with the child appended below, so it sees what the call does to
    // the stored state. The value false matters: a default filled in by truth and not by presence
    // would overwrite it.
    juce::ValueTree keptTracker (ids::TRACKER);
    keptTracker.setProperty (ids::openNearMouse, false, nullptr);
    keptTracker.setProperty (ids::winNormalStateBounds, "1 2 3 4", nullptr);
    kept.appendChild (keptTracker, nullptr);

    model::getTrackerState (kept);

    EXPECT_EQ (keptTracker[ids::openNearMouse], juce::var (false));
    EXPECT_EQ (keptTracker[ids::winNormalStateBounds].toString(), "1 2 3 4");
}
