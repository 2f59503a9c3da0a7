/*
 * Checks the playback follower against a simulated host, in three widening circuits. The host
 * object is first tested alone, with its text answers compared directly and its clock moved by
 * hand. Then a follower sends transport requests through the real client over a local socket to a
 * server with scripted or delayed replies, and the replies come back into the score's playback
 * state. Last, the whole simulator takes the place of the bare server. The socket tests pump the
 * message loop until a condition holds, then often let it run a little longer to show that nothing
 * more arrives.
 */
#include "support/FakeApplication.h"
#include "support/GuiTestSupport.h"
#include "support/SibeliusConnectFakes.h"
#include "support/TempProgramTree.h"

#include "comm/Comm.h"
#include "comm/WebSocketManager.h"
#include "hostsim/ReelcastHost.h"
#include "hostsim/SibeliusConnectServer.h"
#include "hostsim/SibeliusSimulator.h"
#include "products/ProductMgr.h"
#include "tools/reelcast/RclScorePlaybackMgr.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>

using tsl::test::pumpUntil;
using Clock = std::chrono::steady_clock;

namespace
{
namespace rclIds = rcl::ids;

// Unlike pumpUntil this waits the full time, so it suits checks that something does not happen,
// such as a further poll.
void settle (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

juce::var parseJson (const std::string& text)
{
    // The explicit size makes the conversion independent of a terminating zero.
    return juce::JSON::parse (juce::String::fromUTF8 (text.data(), static_cast<int> (text.size())));
}

// The "args" of every invokePlugin frame the server received, as the client wrote them.
juce::StringArray invokeArgs (const hostsim::SibeliusConnectServer& server, const juce::String& method)
{
    // Works on the raw text rather than on parsed JSON, so the tests can compare call numbers,
    // spacing and the written null exactly.
    juce::StringArray found;
    for (const auto& frame : server.getFrames())
    {
        const auto text = juce::String::fromUTF8 (frame.data(), static_cast<int> (frame.size()));
        // The quotes around the method matter: "transport" in quotes does not match the key
        // "transportAction", which a bare search would find.
        if (! text.contains (R"("message":"invokePlugin")") || ! text.contains ("\"" + method + "\""))
            continue;
        // Takes what follows the args key up to the frame's last brace, so args has to be the last
        // member. A frame that ends in "args":[6,"TSL_Reelcast","updatePlaybackState",null]} gives
        // the bracketed list without the closing brace.
        found.add (text.fromFirstOccurrenceOf (R"("args":)", false, false).upToLastOccurrenceOf ("}", false, false));
    }
    return found;
}

// Times at which the server received each call of a method, kept by a handler of the test.
class CallTimes
{
public:
    // Called from inside a server handler, while the test's own thread may be reading the list.
    void add()
    {
        const std::scoped_lock lock (mutex);
        times.push_back (Clock::now());
    }

    // Returns a copy made under the lock, so a test can index and loop over it while further calls
    // are still being added.
    std::vector<Clock::time_point> get() const
    {
        const std::scoped_lock lock (mutex);
        return times;
    }

    // Takes the lock through get(). The mutex is not recursive, so this must not be called by code
    // that already holds it.
    size_t size() const { return get().size(); }

private:
    mutable std::mutex mutex;
    std::vector<Clock::time_point> times;
};

// The cast cuts off fractions: 199.9 ms counts as 199. Lower limits in the tests therefore sit a
// little below the nominal time.
long long millisBetween (Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration_cast<std::chrono::milliseconds> (to - from).count();
}

// The real Sibelius Connect client as the application wires it, with the Reelcast product
// of the registry as the product through which the follower sends.
struct ClientLink
{
    // The members are built in the order of their declaration, not of this list: the manager needs
    // the tokens and alerts, and the link needs the products. Keep that order when adding members.
    explicit ClientLink (std::uint16_t port)
        : manager (tokens, alerts, "127.0.0.1", juce::String (port))
        , link (juce::ValueTree ("APP_STATE"), products)
    {
        // The invoker is what carries the link's plugin calls to the socket manager. It refers to
        // the manager, which is declared before the link and so is destroyed after it.
        link.setPluginInvoker (std::make_unique<tsl::test::WebSocketInvoker> (manager));
        application = tsl::test::FakeApplication::create (&link);
    }

    products::IProduct& reelcast()
    {
        auto* product = products.getProduct ("RCL");
        EXPECT_NE (product, nullptr);
        return *product;
    }

    // Declared first, so the temporary folders exist before the other members are built and go
    // after them.
    tsl::test::TempProgramTree tree;
    tsl::test::MemoryTokenStore tokens;
    tsl::test::CollectedAlerts alerts;
    comm::WebSocketManager manager;
    products::ProductMgr products;
    comm::Comm link;
    std::unique_ptr<tsl::test::FakeApplication> application;
};

// The follower, the real client and a server in one process. Answers come from the host object
// unless a test sets its own reply or handler for a method.
class WebSocketReelcast : public tsl::test::GuiTest
{
protected:
    WebSocketReelcast()
    {
        host.install (server);
        follower = std::make_unique<rcl::ScorePlaybackMgr> (score, client.reelcast());
        // A follower starts with a delay of 1000 ms for positions. Naming a sound set other than
        // "NotePerformer" makes it 0, so the tests see a reply's position at once.
        follower->setSoundSet ("Sibelius Player");
    }

    // Joins the poll thread while the score, client and server it works with still exist.
    ~WebSocketReelcast() override { follower.reset(); }

    // A new wrapper around the score's own tree on each call, so it shows the current values and
    // not a snapshot.
    rcl::PlaybackState playback() { return rcl::PlaybackState (score.getPlaybackState()); }

    // The count is static and not tied to this follower, so a thread left over from another
    // follower would keep this false.
    bool pollingEnded() const { return rcl::ScorePlaybackMgr::getNumRunningPollThreads() == 0; }

    // Polls are answered by the host side after a delay of the test's choosing, or never.
    void answerPollsAfter (int delayMs, bool silentFirst = false, bool silentAll = false)
    {
        server.setHandler ("TSL_Reelcast", "updatePlaybackState", [this, delayMs, silentFirst, silentAll] (const hostsim::ReceivedCall&)
                           {
                               // Has to be read before add(), which makes the size 1 and would
                               // leave no call counted as the first.
                               const auto first = pollTimes.size() == 0;
                               pollTimes.add();
                               const auto silent = silentAll || (silentFirst && first);
                               // The state is taken when the poll arrives; the delay only holds
                               // back the finished reply. With a 200 ms delay the position shown
                               // is therefore about 200 ms old.
                               return hostsim::ScriptedReply { host.updatePlaybackState(), delayMs, silent }; });
    }

    // The server's handlers use the host side and the poll times: both outlive it.
    hostsim::ReelcastHost host;
    CallTimes pollTimes;
    hostsim::SibeliusConnectServer server;
    // Reads the port from the server, so the server must be declared above it.
    ClientLink client { server.getPort() };
    rcl::Score score;
    // Declared last because it uses both the score and a product of the client.
    std::unique_ptr<rcl::ScorePlaybackMgr> follower;
};
} // namespace

//==============================================================================
TEST (ReelcastHostSide, InitAnswersTheSampleScoreAsAReelcastScore)
{
    hostsim::ReelcastHost host;
    rcl::Score score;
    ASSERT_TRUE (score.loadFromJson (parseJson (host.init())));

    // Four bars of 1024 ticks at 512 ticks a second take 4 x 2000 = 8000 ms.
    EXPECT_EQ (score.getDuration(), 8000);
    EXPECT_TRUE (score.getFileName().endsWith ("Sample Score.sib")) << score.getFileName();
    EXPECT_EQ (score.getTitle(), "Sample Score");

    const auto bars = score.findBarList();
    ASSERT_EQ (bars.getNumChildren(), 4);
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (bars.getChild (i)[rclIds::barNumber], juce::var (i + 1));
        EXPECT_EQ (bars.getChild (i)[rclIds::length], juce::var (1024));
        // Start times are in milliseconds: the third bar, i = 2, starts at 4000.
        EXPECT_EQ (bars.getChild (i)[rclIds::time], juce::var (i * 2000));
        EXPECT_EQ (bars.getChild (i)[rclIds::keySignature], juce::var ("C"));
    }
    // An absent tempo reads as 0 here and fails the comparison. At 120 beats a minute a beat lasts
    // 500 ms, so a bar of 2000 ms holds four beats of 256 ticks.
    EXPECT_EQ (score.getTempoBpm().value_or (0.0f), 120.0f);

    // The same tunes as the editor's sample score, by staff and bar: MIDI pitch, name,
    // position and duration.
    const std::vector<std::pair<const char*, juce::StringArray>> expected {
        { "Flute", { "72 C5 0 256, 74 D5 256 256, 76 E5 512 512", "77 F5 0 512, 76 E5 512 512", "74 D5 0 256, 72 C5 256 256, 71 B4 512 512", "72 C5 0 1024" } },
        { "Cello", { "48 C3 0 1024, 55 G3 0 1024", "53 F3 0 1024", "55 G3 0 512, 43 G2 512 512", "48 C3 0 1024" } },
    };
    const auto staves = score.getStaffList();
    // Asserted rather than expected, since the loop below indexes both staves and the table by the
    // same number.
    ASSERT_EQ (staves.getNumChildren(), 2);
    for (int s = 0; s < 2; ++s)
    {
        const auto staff = staves.getChild (s);
        EXPECT_EQ (staff[rclIds::instrumentName], juce::var (expected[(size_t) s].first));
        EXPECT_EQ (staff[rclIds::staffNum], juce::var (s + 1));
        const auto staffBars = staff.getChildWithName (rclIds::STAFF_BAR_LIST);
        ASSERT_EQ (staffBars.getNumChildren(), 4);
        for (int b = 0; b < 4; ++b)
        {
            SCOPED_TRACE (juce::String (expected[(size_t) s].first) + " bar " + juce::String (b + 1));
            EXPECT_EQ (staffBars.getChild (b)[rclIds::barNumber], juce::var (b + 1));
            juce::StringArray notes;
            for (const auto& note : staffBars.getChild (b).getChildWithName (rclIds::NOTE_LIST))
            {
                EXPECT_EQ (note[rclIds::accidental], juce::var (0));
                EXPECT_EQ (rcl::getPitch (note).toString(), note[rclIds::name].toString());
                // One note becomes one text such as "74 D5 256 256". Joining them by ", " lets a
                // single comparison cover number, order and values, including the two Cello notes
                // that both start at 0 in bar 1.
                notes.add (juce::String (rcl::getMidiPitch (note)) + " " + note[rclIds::name].toString() + " "
                           + note[rclIds::position].toString() + " " + note[rclIds::duration].toString());
            }
            EXPECT_EQ (notes.joinIntoString (", "), expected[(size_t) s].second[b]);
        }
    }
}

// Runs the host object without socket or follower. Time stands still except where a step moves it,
// so positions can be compared to the tick.
TEST (ReelcastHostSide, TransportDrivesAPlaybackOf512TicksASecondThatStopsAtTheEnd)
{
    auto now = Clock::time_point (std::chrono::hours (1));
    // Captures the variable by reference: adding to now is what moves the host's clock.
    hostsim::ReelcastHost host ([&now]
                                { return now; });

    // Builds the exact reply text, including key order and the absence of spaces.
    const auto state = [] (bool playing, int bar, int pos)
    {
        return std::string (R"({"playing":)") + (playing ? "true" : "false") + R"(,"currentPlaybackPosBar":)"
               + std::to_string (bar) + R"(,"currentPlaybackPosSr":)" + std::to_string (pos) + "}";
    };

    EXPECT_EQ (host.updatePlaybackState(), state (false, 1, 0));

    // The steps build on each other, so inserting one shifts the expectations after it. Playing
    // for 1000 ms gives 512 ticks and 500 ms more gives 768. From the start of bar 4, 1999 ms is
    // 1023.488 ticks, reported as 1023; one more millisecond reaches 1024, where playback stops.
    // PlayStop from there begins again at bar 1, and FastForward out of the last bar goes to the
    // end and stops.
    const struct
    {
        int afterMs;
        // Arguments that are null, broken JSON or an unknown action leave the state as it was.
        const char* args; // null: a poll
        std::string expected;
    } steps[] = {
        { 0, R"({"transportAction":"PlayStop"})", state (true, 1, 0) },
        { 1000, nullptr, state (true, 1, 512) },
        { 500, nullptr, state (true, 1, 768) },
        { 0, R"({"transportAction":"FastForward"})", state (true, 2, 0) },
        { 1000, R"({"transportAction":"Rewind"})", state (true, 1, 0) },
        { 250, R"({"transportAction":"PlayStop"})", state (false, 1, 128) },
        { 5000, nullptr, state (false, 1, 128) },
        { 0, R"({"transportAction":"Unknown"})", state (false, 1, 128) },
        { 0, "null", state (false, 1, 128) },
        { 0, "[1", state (false, 1, 128) },
        { 0, R"({"transportAction":"FastForward"})", state (false, 2, 0) },
        { 0, R"({"transportAction":"FastForward"})", state (false, 3, 0) },
        { 0, R"({"transportAction":"FastForward"})", state (false, 4, 0) },
        { 0, R"({"transportAction":"PlayStop"})", state (true, 4, 0) },
        { 1999, nullptr, state (true, 4, 1023) },
        { 1, nullptr, state (false, 4, 1024) },
        { 3000, nullptr, state (false, 4, 1024) },
        { 0, R"({"transportAction":"PlayStop"})", state (true, 1, 0) },
        { 0, R"({"transportAction":"FastForward"})", state (true, 2, 0) },
        { 0, R"({"transportAction":"FastForward"})", state (true, 3, 0) },
        { 0, R"({"transportAction":"FastForward"})", state (true, 4, 0) },
        { 0, R"({"transportAction":"FastForward"})", state (false, 4, 1024) },
    };
    auto index = 0;
    for (const auto& step : steps)
    {
        SCOPED_TRACE ("step " + std::to_string (index++) + ": " + (step.args != nullptr ? step.args : "poll"));
        // The time passes before the request, so a step's result already includes its own afterMs.
        now += std::chrono::milliseconds (step.afterMs);
        EXPECT_EQ (step.args != nullptr ? host.transport (step.args) : host.updatePlaybackState(), step.expected);
    }
}

//==============================================================================
TEST_F (WebSocketReelcast, RequestsReachTheSimulatorAsTheirWireTexts)
{
    // With playing false in the scripted reply the follower has no reason to poll, which leaves
    // transport frames alone to compare.
    server.setReply ("TSL_Reelcast", "transport", { R"({"playing":false,"currentPlaybackPosBar":1,"currentPlaybackPosSr":0})" });
    // 7 matches none of the named actions and goes out as "Unknown".
    for (const auto action : { 1, 2, 3, 7 })
        follower->transport (static_cast<rcl::TransportAction> (action));
    // Waits for a reply as well as the four frames: the playing property appears once a reply has
    // been applied to the score.
    ASSERT_TRUE (pumpUntil ([&]
                            { return invokeArgs (server, "transport").size() == 4 && playback().getTree().hasProperty (rclIds::playing); }));
    settle (100);

    // The leading number counts calls across methods. These take 1 to 4, the next transport takes
    // 5, and the poll after it is therefore 6.
    const juce::StringArray expected {
        R"([1,"TSL_Reelcast","transport",{"transportAction":"PlayStop"}])",
        R"([2,"TSL_Reelcast","transport",{"transportAction":"Rewind"}])",
        R"([3,"TSL_Reelcast","transport",{"transportAction":"FastForward"}])",
        R"([4,"TSL_Reelcast","transport",{"transportAction":"Unknown"}])",
    };
    EXPECT_EQ (invokeArgs (server, "transport"), expected);
    EXPECT_TRUE (invokeArgs (server, "updatePlaybackState").isEmpty()) << "not playing: no poll";

    server.setReply ("TSL_Reelcast", "transport", { R"({"playing":true,"currentPlaybackPosBar":1,"currentPlaybackPosSr":0})" });
    server.setReply ("TSL_Reelcast", "updatePlaybackState", { R"({"playing":false,"currentPlaybackPosBar":1,"currentPlaybackPosSr":96})" });
    follower->transport (rcl::PlayStop);
    // Position 96 occurs in the poll's reply and not in the transport's, so seeing it proves that
    // the poll was answered and applied.
    ASSERT_TRUE (pumpUntil ([&]
                            { return playback().getPos() == 96 && pollingEnded(); }));
    settle (200);

    EXPECT_EQ (invokeArgs (server, "updatePlaybackState"), juce::StringArray (R"([6,"TSL_Reelcast","updatePlaybackState",null])"))
        << "one poll, and none after its playing:false reply";
    EXPECT_TRUE (client.alerts.shown.isEmpty());
}

// Measures the times at which polls reach the server. If the follower polled at a fixed rate
// instead of waiting for replies, the gaps would fall below the 200 ms delay.
TEST_F (WebSocketReelcast, PollsAnsweredAfter200MsNeverOverlap)
{
    answerPollsAfter (200);
    follower->transport (rcl::PlayStop);
    ASSERT_TRUE (pumpUntil ([&]
                            { return pollTimes.size() >= 5; }));

    const auto times = pollTimes.get();
    for (size_t i = 1; i < times.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_GE (millisBetween (times[i - 1], times[i]), 195) << "the next poll waits for the reply";
    }
    EXPECT_GT (playback().getPos(), 0) << "the replies move the position";

    // The host toggles on PlayStop, so the second one stops the playback, and with it the polling.
    follower->transport (rcl::PlayStop);
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! playback().isPlaying() && pollingEnded(); }));
}

// The first poll gets no reply at all, so the second can go out only when the follower gives up
// waiting. The limits of 950 and 1600 ms frame a time-out of about one second.
TEST_F (WebSocketReelcast, APollWithoutAnswerTimesOutAndTheNextGoesOut)
{
    answerPollsAfter (0, true);
    follower->transport (rcl::PlayStop);
    ASSERT_TRUE (pumpUntil ([&]
                            { return pollTimes.size() >= 2; }));

    const auto times = pollTimes.get();
    const auto gap = millisBetween (times[0], times[1]);
    EXPECT_GE (gap, 950);
    EXPECT_LT (gap, 1600);

    follower->transport (rcl::PlayStop);
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! playback().isPlaying() && pollingEnded(); }));
}

TEST_F (WebSocketReelcast, DestroyingTheFollowerWhileItPollsASilentHostJoinsItsThreadAtOnce)
{
    // No poll is answered, so the thread is still waiting for its first reply when the follower is
    // destroyed.
    answerPollsAfter (0, false, true);
    follower->transport (rcl::PlayStop);
    ASSERT_TRUE (pumpUntil ([&]
                            { return pollTimes.size() == 1; }));
    settle (100);

    const auto started = Clock::now();
    follower.reset();
    EXPECT_LT (millisBetween (started, Clock::now()), 1100);
    EXPECT_TRUE (pollingEnded());

    // Time for a stray poll to arrive; the count must stay at the one sent before the destruction.
    settle (200);
    EXPECT_EQ (pollTimes.size(), 1u);
}

namespace
{
// The whole stand-in as the demo runs it (no program is started, and no window without a
// display) and the real client.
class WebSocketReelcastEndToEnd : public tsl::test::GuiTest
{
protected:
    WebSocketReelcastEndToEnd()
    {
        hostsim::SimulatorOptions options;
        options.program = tree.getProgramFolder().getChildFile ("Tessarel").getFullPathName().toStdString();
        options.mailboxFolder = tree.getRoot().getChildFile ("hostsim").getFullPathName().toStdString();
        // Port 0 lets the system choose a free port, so parallel runs do not collide. The client
        // is then given the port that was really opened.
        options.port = 0;
        sibelius = std::make_unique<hostsim::SibeliusSimulator> (options);
        client = std::make_unique<ClientLink> (sibelius->getPort());
        follower = std::make_unique<rcl::ScorePlaybackMgr> (score, client->reelcast());
    }

    ~WebSocketReelcastEndToEnd() override
    {
        // The follower goes first, since its thread sends through the client, and the simulator
        // last, after the client has let go of it.
        follower.reset();
        client.reset();
        sibelius.reset();
    }

    rcl::PlaybackState playback() { return rcl::PlaybackState (score.getPlaybackState()); }

    bool pollingEnded() const { return rcl::ScorePlaybackMgr::getNumRunningPollThreads() == 0; }

    tsl::test::TempProgramTree tree;
    // Declared before the simulator, whose handler writes to both lists, so they are destroyed
    // after it.
    CallTimes pollTimes;
    CallTimes stopReplies;
    std::unique_ptr<hostsim::SibeliusSimulator> sibelius;
    std::unique_ptr<ClientLink> client;
    rcl::Score score;
    std::unique_ptr<rcl::ScorePlaybackMgr> follower;
};
} // namespace

TEST_F (WebSocketReelcastEndToEnd, TheFollowerTracksTheSimulatedPlaybackFromInitToTheScoresEnd)
{
    auto& link = *client;
    // Counts the polls but still passes on the simulator's own answer, so the playback that the
    // follower sees is the simulated one.
    sibelius->getServer().setHandler ("TSL_Reelcast", "updatePlaybackState", [&] (const hostsim::ReceivedCall&)
                                      {
                                         pollTimes.add();
                                         auto reply = sibelius->getReelcast().updatePlaybackState();
                                         // A plain text search is enough because the host writes
                                         // its state without spaces.
                                         if (reply.find (R"("playing":false)") != std::string::npos)
                                             stopReplies.add();
                                         return hostsim::ScriptedReply { reply }; });

    RclActionInit init;
    auto loaded = false;
    init.setReply ([&] (const juce::var& reply)
                   {
                       loaded = score.loadFromJson (reply);
                       // Comes after the load because the sound set is read from the score just
                       // loaded.
                       follower->setSoundSet (score.getSoundSet()); });
    link.reelcast().sendAction (init);
    ASSERT_TRUE (pumpUntil ([&]
                            { return loaded; }));
    EXPECT_EQ (score.findBarList().getNumChildren(), 4);
    // The sample score's sound set is not "NotePerformer", so positions are shown undelayed in the
    // rest of the test.
    EXPECT_EQ (follower->getDelayMs(), 0);
    EXPECT_FALSE (playback().isPlaying());

    // Play: the position moves on with the polls and lights the notes it passes.
    follower->transport (rcl::PlayStop);
    // 400 ticks at 512 a second is about 0.8 s of playback, long enough for several polls.
    ASSERT_TRUE (pumpUntil ([&]
                            { return score.getGlobalTicks (playback().getBar(), playback().getPos()) >= 400; }));
    EXPECT_TRUE (playback().isPlaying());
    EXPECT_GE (pollTimes.size(), 3u);
    auto lit = 0;
    for (const auto& staff : score.getStaffList())
        for (const auto& staffBar : staff.getChildWithName (rclIds::STAFF_BAR_LIST))
            for (const auto& note : staffBar.getChildWithName (rclIds::NOTE_LIST))
                lit += note[rclIds::currentlyPlaying] ? 1 : 0;
    EXPECT_GE (lit, 1);

    // Stop: no poll after it.
    follower->transport (rcl::PlayStop);
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! playback().isPlaying() && pollingEnded(); }));
    // Read after the poll thread has ended, so any higher count later would be a poll sent after
    // the stop.
    const auto pollsWhenStopped = pollTimes.size();
    settle (300);
    EXPECT_EQ (pollTimes.size(), pollsWhenStopped);

    // From the start of the last bar the playback runs into the end of the score: the first
    // playing:false reply ends the polling.
    for (const auto action : { rcl::Rewind, rcl::FastForward, rcl::FastForward, rcl::FastForward })
        follower->transport (action);
    // Rewind returns to bar 1 and the three steps forward lead to bar 4. Waiting for that bar
    // keeps the next PlayStop from being sent too early.
    ASSERT_TRUE (pumpUntil ([&]
                            { return playback().getBar() == 4 && pollingEnded(); }));
    follower->transport (rcl::PlayStop);
    // The last bar lasts 2 s, so this wait gets a longer limit of 6 s.
    ASSERT_TRUE (pumpUntil ([&]
                            { return stopReplies.size() == 1; },
                            6000));
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! playback().isPlaying() && pollingEnded(); }));
    settle (300);
    EXPECT_EQ (stopReplies.size(), 1u);
    EXPECT_EQ (playback().getBar(), 4);
    // The end is reported as tick 1024 of bar 4, the bar's full length, and not as the start of a
    // fifth bar.
    EXPECT_EQ (playback().getPos(), 1024);
    EXPECT_TRUE (link.alerts.shown.isEmpty());
}
