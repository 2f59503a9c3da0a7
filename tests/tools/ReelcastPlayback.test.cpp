/*
 * Tests the follower's own logic with no host or socket behind it. A recording product keeps each
 * request together with its reply callback, and the test plays the host by calling that callback
 * when it likes: in time, late or after the follower is gone. Replies change the score's playback
 * state, from which the follower marks the sounding notes and decides whether its poll thread goes
 * on. Delayed positions follow a clock that the test sets, while poll time-outs run in real time.
 */
#include "gui/FakeDesktopAccess.h"
#include "support/PropertyChangeCounter.h"
#include "support/SibeliusConnectFakes.h"

#include "products/IProduct.h"
#include "tools/reelcast/RclScorePlaybackMgr.h"

#include <gtest/gtest.h>

#include <mutex>

using tsl::test::pumpUntil;

namespace
{
namespace rclIds = rcl::ids;

// Keeps every request instead of sending it; the poll thread sends too, hence the lock.
class RecordingProduct final : public products::IProduct
{
public:
    // The reply callback is kept with the request, so a test can answer requests out of order or
    // leave them open.
    struct Sent
    {
        juce::String method;
        juce::var args;
        WebSocketAction::Reply reply;
        bool tagged;
    };

    juce::String getCode() const override { return "RCL"; }
    juce::String getId() const override { return "Reelcast"; }
    juce::String getName() const override { return "Reelcast"; }
    void processHostMessageStr (juce::StringRef, juce::StringRef) override { }

    // Both ways of sending end in the same list; the flag tells them apart, as transport requests
    // go untagged and polls tagged.
    void sendAction (const WebSocketAction& action) override { record (action, false); }
    void sendTaggedAction (const WebSocketAction& action) override { record (action, true); }

    // A copy, because the poll thread can append to the list while the test reads it.
    std::vector<Sent> getSent() const
    {
        const std::scoped_lock lock (mutex);
        return sent;
    }

    int count (const juce::String& method) const
    {
        const std::scoped_lock lock (mutex);
        return static_cast<int> (std::count_if (sent.begin(), sent.end(), [&] (const Sent& s)
                                                { return s.method == method; }));
    }

    // Searches from the newest request back. With no match the result is an empty record without a
    // callback, so wait for count() before calling its reply. The lock is gone once this returns,
    // so a reply that sends again can enter record() without a deadlock.
    Sent last (const juce::String& method) const
    {
        const std::scoped_lock lock (mutex);
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->method == method)
                return *it;
        return {};
    }

private:
    void record (const WebSocketAction& action, bool tagged)
    {
        const std::scoped_lock lock (mutex);
        // Copies of a juce::var share the object inside it, so the arguments are cloned to keep
        // them as they were at the time of sending.
        sent.push_back ({ action.getMethodName(), action.getArgs().clone(), action.getReply(), tagged });
    }

    mutable std::mutex mutex;
    std::vector<Sent> sent;
};

// A void bar or pos leaves its property out altogether: playbackState (true) carries just the
// playing flag, which differs from sending a position of 0.
juce::var playbackState (bool playing, juce::var bar = {}, juce::var pos = {})
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("playing", playing);
    if (! bar.isVoid())
        object->setProperty ("currentPlaybackPosBar", bar);
    if (! pos.isVoid())
        object->setProperty ("currentPlaybackPosSr", pos);
    // The returned var holds the object by reference count and frees it with its last copy.
    return object;
}

// A score with one note at 256 for 256 ticks in staff bar 2, and one in staff bar 3.
rcl::Score scoreWithNotes()
{
    rcl::Score score;
    juce::var reply;
    // This form of parse reports a result, so a typing error in the literal fails here and not in
    // some later expectation.
    EXPECT_TRUE (juce::JSON::parse (R"({"staffList":[{"staffNum":1,"staffBarList":[
        {"barNumber":2,"noteList":[{"position":256,"duration":256,"diatonicPitch":35}]},
        {"barNumber":3,"noteList":[{"position":0,"duration":1024,"diatonicPitch":36}]}]}]})",
                                    reply)
                     .wasOk());
    EXPECT_TRUE (score.loadFromJson (reply));
    return score;
}

// The index counts entries of the list and is not a bar number: 0 is staff bar 2 and 1 is staff
// bar 3. The returned tree shares its data with the score, so marks set later show through it.
juce::ValueTree noteOfStaffBar (rcl::Score& score, int index)
{
    return score.getStaffList().getChild (0).getChildWithName (rclIds::STAFF_BAR_LIST).getChild (index).getChildWithName (rclIds::NOTE_LIST).getChild (0);
}

// Product and score belong to the fixture, so they outlive the follower that each test creates for
// itself.
class ReelcastFollower : public tsl::test::WidgetTest
{
protected:
    rcl::PlaybackState playback() { return rcl::PlaybackState (score.getPlaybackState()); }

    void settle (int ms = 60) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    RecordingProduct product;
    rcl::Score score;
};
} // namespace

TEST_F (ReelcastFollower, TransportSendsTheActionsNameUntagged)
{
    rcl::ScorePlaybackMgr follower (score, product);

    // 1 to 3 are the named actions. Numbers outside them, including 0 and -1, must still give a
    // valid request.
    const struct
    {
        int action;
        const char* name;
    } cases[] = { { 1, "PlayStop" }, { 2, "Rewind" }, { 3, "FastForward" }, { 7, "Unknown" }, { 0, "Unknown" }, { -1, "Unknown" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.action);
        follower.transport (static_cast<rcl::TransportAction> (c.action));
        const auto sent = product.last ("transport");
        EXPECT_FALSE (sent.tagged);
        // The one-line form of toString puts a space after the colon, hence the space in the
        // expected text.
        EXPECT_EQ (juce::JSON::toString (sent.args, true), juce::String (R"({"transportAction": ")") + c.name + "\"}");
        EXPECT_TRUE (sent.reply != nullptr);
    }

    rcl::ActionUpdatePlaybackState poll;
    EXPECT_EQ (poll.getMethodName(), "updatePlaybackState");
    EXPECT_TRUE (poll.getArgs().isVoid());
}

// The name is compared exactly: other capitals or a trailing space already count as another sound
// set and give no delay.
TEST_F (ReelcastFollower, OnlyNotePerformerDelaysThePositions)
{
    rcl::ScorePlaybackMgr follower (score, product);
    EXPECT_EQ (follower.getDelayMs(), 1000) << "until the first score";

    const struct
    {
        const char* soundSet;
        int delayMs;
    } cases[] = { { "NotePerformer", 1000 }, { "noteperformer", 0 }, { "NOTEPERFORMER", 0 }, { "NotePerformer ", 0 }, { "Sibelius Player", 0 }, { "", 0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.soundSet);
        follower.setSoundSet (c.soundSet);
        EXPECT_EQ (follower.getDelayMs(), c.delayMs);
    }
}

// Nothing here runs the message loop, so the delay timer cannot fire in between and positions move
// only when the test calls applyDuePositions().
TEST_F (ReelcastFollower, WithNotePerformerAPositionIsShownASecondLaterAndAStopAtOnce)
{
    rcl::ScorePlaybackMgr follower (score, product);
    follower.setSoundSet ("NotePerformer");
    const juce::uint32 t = 50000;
    desktop->now = t;

    // The playing flag takes effect with the reply; the position alone is queued, to be shown at
    // 50000 + 1000 = 51000.
    follower.onPlaybackState (playbackState (true, 2, 128));
    EXPECT_TRUE (playback().isPlaying());
    EXPECT_TRUE (follower.isPlayingFlagSet());
    EXPECT_TRUE (follower.isDelayTimerRunning());
    EXPECT_EQ (follower.getNumPendingPositions(), 1u);

    desktop->now = t + 999;
    follower.applyDuePositions();
    // The property is still absent, which shows that no position has been written yet.
    EXPECT_FALSE (score.getPlaybackState().hasProperty (rclIds::currentPlaybackLocBar)) << "not before t + 1000 ms";

    desktop->now = t + 1000;
    follower.applyDuePositions();
    EXPECT_EQ (playback().getBar(), 2);
    EXPECT_EQ (playback().getPos(), 128);
    EXPECT_EQ (follower.getNumPendingPositions(), 0u);

    // Both arrive at 51000 and would be due at 52000.
    follower.onPlaybackState (playbackState (true, 3, 0));
    follower.onPlaybackState (playbackState (true, 3, 512));
    EXPECT_EQ (follower.getNumPendingPositions(), 2u);

    follower.onPlaybackState (playbackState (false, 3, 700));
    EXPECT_EQ (playback().getBar(), 3);
    EXPECT_EQ (playback().getPos(), 700) << "a stop is shown at once";
    EXPECT_EQ (follower.getNumPendingPositions(), 0u) << "and drops the positions still waiting";
    EXPECT_FALSE (follower.isDelayTimerRunning());
    EXPECT_FALSE (follower.isPlayingFlagSet());

    // 55000 is well past 52000. Had the stop left the two positions in the queue, 512 would now
    // replace 700.
    desktop->now = t + 5000;
    follower.applyDuePositions();
    EXPECT_EQ (playback().getPos(), 700);
}

// The counterpart with the message loop running: the timer has to find the due position without a
// call from the test.
TEST_F (ReelcastFollower, TheDelayTimerAppliesDuePositionsByItself)
{
    rcl::ScorePlaybackMgr follower (score, product);
    follower.setSoundSet ("NotePerformer");
    desktop->now = 1000;
    follower.onPlaybackState (playbackState (true, 4, 64));

    // 80 ms of real time pass but the test's clock stays at 1000, so the timer finds nothing due.
    settle (80);
    EXPECT_FALSE (score.getPlaybackState().hasProperty (rclIds::currentPlaybackLocBar));

    // Received at 1000 and due at 2000, the position is shown as soon as the clock reads exactly
    // that.
    desktop->now = 2000;
    ASSERT_TRUE (pumpUntil ([&]
                            { return playback().getBar() == 4; },
                            2000));
    EXPECT_EQ (playback().getPos(), 64);
}

TEST_F (ReelcastFollower, OtherSoundSetsShowPositionsAtOnceWithoutTheTimer)
{
    rcl::ScorePlaybackMgr follower (score, product);
    follower.setSoundSet ("Sibelius Player");

    follower.onPlaybackState (playbackState (true, 2, 128));
    EXPECT_EQ (playback().getBar(), 2);
    EXPECT_EQ (playback().getPos(), 128);
    EXPECT_FALSE (follower.isDelayTimerRunning());
    EXPECT_EQ (follower.getNumPendingPositions(), 0u);

    // With no delay there is no queue to drop, and a stop simply replaces the last position.
    follower.onPlaybackState (playbackState (true, 2, 400));
    follower.onPlaybackState (playbackState (false, 2, 500));
    EXPECT_EQ (playback().getPos(), 500);
    EXPECT_FALSE (follower.isDelayTimerRunning());
}

TEST_F (ReelcastFollower, RepliesWithoutAPositionOrNotObjectsChangeOnlyWhatTheyCarry)
{
    rcl::ScorePlaybackMgr follower (score, product);
    follower.setSoundSet ("");
    follower.onPlaybackState (playbackState (false, 2, 128));

    // A position counts only with a usable bar: with bar 0 the 900 is ignored too, and 2 and 128
    // stay. Replies that are not objects change nothing, and text is not parsed even when it holds
    // JSON.
    const struct
    {
        const char* name;
        juce::var reply;
        bool playing;
    } cases[] = {
        { "no bar", playbackState (true), true },
        { "bar 0", playbackState (true, 0, 900), true },
        { "bar as text that is no number", playbackState (false, "x", 5), false },
        { "void", juce::var(), false },
        { "text", juce::var ("{\"playing\":true,\"currentPlaybackPosBar\":3}"), false },
        { "array", juce::var (juce::Array<juce::var> { 1, 2 }), false },
        { "array of a playing state", juce::var (juce::Array<juce::var> { playbackState (true, 3, 3) }), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Puts back the same stopped state before each case, since some cases leave the follower
        // playing.
        follower.onPlaybackState (playbackState (false, 2, 128));
        follower.onPlaybackState (c.reply);
        EXPECT_EQ (playback().isPlaying(), c.playing);
        EXPECT_EQ (follower.isPlayingFlagSet(), c.playing);
        EXPECT_EQ (playback().getBar(), 2);
        EXPECT_EQ (playback().getPos(), 128);
    }
}

TEST_F (ReelcastFollower, NotesAreMarkedWhileThePositionIsInsideThem)
{
    // The score has to be filled before the follower is made, because its constructor sets the
    // first marks.
    score = scoreWithNotes();
    rcl::ScorePlaybackMgr follower (score, product);
    auto note = noteOfStaffBar (score, 0);
    auto other = noteOfStaffBar (score, 1);
    EXPECT_EQ (note[rclIds::currentlyPlaying], juce::var (false)) << "marked once when the follower starts";

    // Both ends belong to the note: from 256 for 256 ticks it is marked at 256 and still at 512,
    // but not at 255 or 513. The bar has to match as well, so 300 in bar 3 marks the other note,
    // which spans 0 to 1024.
    const struct
    {
        int bar, pos;
        bool playing, otherPlaying;
    } cases[] = {
        { 2, 256, true, false },
        { 2, 384, true, false },
        { 2, 512, true, false },
        { 2, 255, false, false },
        { 2, 513, false, false },
        { 3, 300, false, true },
        { 1, 300, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.bar) + "," + juce::String (c.pos));
        // Writes straight into the score's tree. The follower reacts to the changed properties,
        // with no reply involved.
        playback().setBar (c.bar);
        playback().setPos (c.pos);
        EXPECT_EQ (note[rclIds::currentlyPlaying], juce::var (c.playing));
        EXPECT_EQ (other[rclIds::currentlyPlaying], juce::var (c.otherPlaying));
    }

    playback().setBar (2);
    playback().setPos (300);
    // Set up with the position already inside the note, so that first marking is not counted.
    // Moving to 400 and 500 keeps the mark, and 600 lies past the end at 512 and clears it.
    const tsl::test::PropertyChangeCounter changes (note);
    playback().setPos (400);
    playback().setPos (500);
    EXPECT_EQ (changes.getPropertyChanges(), 0) << "an unchanged mark sends no change message";
    playback().setPos (600);
    EXPECT_EQ (changes.getPropertyChanges(), 1);
}

// Both requests are out before either is answered, so each reply asks for polling to start. The
// second must not leave the first thread running beside its own.
TEST_F (ReelcastFollower, TwoTransportRequestsInQuickSuccessionLeaveOnePollThread)
{
    rcl::ScorePlaybackMgr follower (score, product);
    follower.setSoundSet ("");

    follower.transport (rcl::PlayStop);
    follower.transport (rcl::PlayStop);
    const auto sent = product.getSent();
    ASSERT_EQ (sent.size(), 2u);
    sent[0].reply (playbackState (true, 1, 0));
    sent[1].reply (playbackState (true, 1, 64));

    ASSERT_TRUE (pumpUntil ([&]
                            { return product.count ("updatePlaybackState") > 0; },
                            3000));
    // Gives a second thread, if there were one, time to start and send its own poll.
    settle (100);
    EXPECT_EQ (rcl::ScorePlaybackMgr::getNumRunningPollThreads(), 1);
    ASSERT_NE (follower.getPollThread(), nullptr);
    EXPECT_EQ (follower.getPollThread()->getThreadName(), "PlaybackMgr Poll Thread");
    EXPECT_EQ (product.count ("updatePlaybackState"), 1) << "no reply yet: no second poll";
    EXPECT_TRUE (product.last ("updatePlaybackState").tagged);
    EXPECT_TRUE (product.last ("updatePlaybackState").args.isVoid());

    // Answering the open poll is what lets the thread send the next one.
    product.last ("updatePlaybackState").reply (playbackState (true, 1, 200));
    ASSERT_TRUE (pumpUntil ([&]
                            { return product.count ("updatePlaybackState") == 2; },
                            3000));
    EXPECT_EQ (playback().getPos(), 200);

    product.last ("updatePlaybackState").reply (playbackState (false, 1, 300));
    ASSERT_TRUE (pumpUntil ([&]
                            { return rcl::ScorePlaybackMgr::getNumRunningPollThreads() == 0; },
                            3000));
    // The thread object can still be asked after its run has ended, so being non-null does not
    // mean that polling goes on.
    EXPECT_FALSE (follower.getPollThread()->isThreadRunning());
    EXPECT_EQ (product.count ("updatePlaybackState"), 2) << "a stop reply ends the polling at its next turn";
    EXPECT_EQ (playback().getPos(), 300);
}

TEST_F (ReelcastFollower, OnePollAtATimeUntilItsReplyOrItsTimeOut)
{
    rcl::ScorePlaybackMgr follower (score, product);
    follower.setSoundSet ("");
    // Shortened so that the test can wait out a whole time-out.
    follower.setPollTimeoutMs (400);

    follower.transport (rcl::PlayStop);
    product.last ("transport").reply (playbackState (true, 1, 0));
    ASSERT_TRUE (pumpUntil ([&]
                            { return product.count ("updatePlaybackState") == 1; },
                            3000));
    // Taken when the loop notices the poll, slightly after it was sent. The measured gap can thus
    // fall short of 400 ms, which is why the check allows 380.
    const auto firstSent = juce::Time::getMillisecondCounter();

    // 250 ms is well inside the time-out of 400 ms, so a second poll here would mean that the
    // thread is not waiting.
    settle (250);
    EXPECT_EQ (product.count ("updatePlaybackState"), 1) << "waiting for the reply";

    ASSERT_TRUE (pumpUntil ([&]
                            { return product.count ("updatePlaybackState") == 2; },
                            3000));
    EXPECT_GE (juce::Time::getMillisecondCounter() - firstSent, 380u) << "the next poll goes out after the time-out";

    // A late reply of the first poll still applies and wakes nothing twice.
    product.getSent()[1].reply (playbackState (true, 1, 10));
    settle (100);
    EXPECT_EQ (playback().getPos(), 10);
    // Had the late reply ended the wait for the second poll, a third one would have gone out
    // within these 100 ms.
    EXPECT_EQ (product.count ("updatePlaybackState"), 2);

    // Carries no position, yet playing false is enough to end the polling.
    product.last ("updatePlaybackState").reply (playbackState (false));
    ASSERT_TRUE (pumpUntil ([&]
                            { return rcl::ScorePlaybackMgr::getNumRunningPollThreads() == 0; },
                            3000));
}

TEST_F (ReelcastFollower, ATransportReplyThatIsNoObjectRestartsPollingWhichEndsUnlessPlaying)
{
    rcl::ScorePlaybackMgr follower (score, product);
    follower.setSoundSet ("");

    follower.transport (rcl::PlayStop);
    // Text is no state, so the playing flag keeps its value, which is still false. The thread
    // starts, finds nothing playing and ends before its first poll.
    product.last ("transport").reply (juce::var ("busy"));
    ASSERT_NE (follower.getPollThread(), nullptr) << "polling restarts";
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! follower.getPollThread()->isThreadRunning(); },
                            3000));
    EXPECT_EQ (product.count ("updatePlaybackState"), 0) << "and ends at once: not playing";

    // Sets the flag first, so the void reply below restarts polling with the flag true and a poll
    // does go out.
    follower.onPlaybackState (playbackState (true, 1, 0));
    follower.transport (rcl::Rewind);
    product.last ("transport").reply (juce::var());
    ASSERT_TRUE (pumpUntil ([&]
                            { return product.count ("updatePlaybackState") == 1; },
                            3000))
        << "the flag still says playing";
    product.last ("updatePlaybackState").reply (playbackState (false));
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! follower.getPollThread()->isThreadRunning(); },
                            3000));
}

// Requests can be answered after their sender is gone, so the callbacks must not depend on a
// living follower. The product keeps them and makes that case easy to produce.
TEST_F (ReelcastFollower, DestroyingItWhilePollingJoinsTheThreadAndLateRepliesDoNothing)
{
    auto follower = std::make_unique<rcl::ScorePlaybackMgr> (score, product);
    follower->setSoundSet ("");
    follower->transport (rcl::PlayStop);
    product.last ("transport").reply (playbackState (true, 1, 0));
    ASSERT_TRUE (pumpUntil ([&]
                            { return product.count ("updatePlaybackState") == 1; },
                            3000));
    // Leaves a second kind of request open, so that a transport reply can also come too late.
    follower->transport (rcl::PlayStop);

    const auto started = juce::Time::getMillisecondCounter();
    follower.reset();
    // Destruction must end the wait for the unanswered poll, since the thread is joined before the
    // destructor returns.
    EXPECT_LT (juce::Time::getMillisecondCounter() - started, 1000u);
    EXPECT_EQ (rcl::ScorePlaybackMgr::getNumRunningPollThreads(), 0);

    // Bar 3 would show if either reply still reached the score; bar 1 comes from the transport
    // reply given while the follower existed.
    product.last ("updatePlaybackState").reply (playbackState (true, 3, 33));
    product.last ("transport").reply (playbackState (true, 3, 44));
    // Runs whatever the late replies may have posted to the message loop before the state is
    // checked.
    settle();
    EXPECT_EQ (playback().getBar(), 1) << "replies after the follower has gone change nothing";
    EXPECT_EQ (product.count ("updatePlaybackState"), 1);
}
