#pragma once

#include "tools/reelcast/RclActions.h"
#include "tools/reelcast/RclNoteHighlighter.h"
#include "tools/reelcast/RclScore.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <deque>
#include <memory>

namespace products
{
class IProduct;
}

namespace rcl
{

// Keeps the score's "PLAYBACK_STATE" in step with Sibelius playback: sends the panel's
// transport requests, polls the host for the position while Sibelius plays, shows the
// positions a fixed delay late when the score plays through NotePerformer (whose audio
// lags), and marks the notes that sound.
//
// Everything here runs on the message thread except the poll thread, which reads only the
// playing flag and hands its requests to the product. At most one poll is outstanding:
// the next goes out when the reply has been applied or the time-out has passed.
class ScorePlaybackMgr
{
public:
    static constexpr int pollPeriodMs = 33;
    static constexpr int defaultPollTimeoutMs = 1000;
    static constexpr int delayTimerIntervalMs = 16;
    static constexpr int notePerformerDelayMs = 1000;
    static constexpr int stopWaitMs = 1000;

    // The requests go through the product, which must outlive the follower.
    ScorePlaybackMgr (Score score, products::IProduct& product);
    // Stops polling and joins the poll thread before anything else goes.
    ~ScorePlaybackMgr();

    ScorePlaybackMgr (const ScorePlaybackMgr&) = delete;
    ScorePlaybackMgr& operator= (const ScorePlaybackMgr&) = delete;

    // Sends "transport" with the action's name; its reply is applied and polling restarts.
    void transport (TransportAction action);

    // A delay of 1000 ms for exactly "NotePerformer", none for anything else.
    void setSoundSet (const juce::String& soundSet);
    int getDelayMs() const noexcept { return delayMs; }

    void onTransportReply (const juce::var& reply);
    // Applies a playback-state object {"playing", "currentPlaybackPosBar",
    // "currentPlaybackPosSr"}; anything that is not an object changes nothing.
    void onPlaybackState (const juce::var& reply);

    // Replaces the poll thread by a new one, which ends by itself once the playing flag is
    // off.
    void startPolling();
    // Asks the poll thread to end, wakes it and waits up to a second for it.
    void stopPolling();

    // Applies the waiting positions whose time has come (the delay timer's tick).
    void applyDuePositions();

    // How long a poll waits for its reply before the next one goes out.
    void setPollTimeoutMs (int timeoutMs) noexcept { pollTimeoutMs = timeoutMs; }

    bool isDelayTimerRunning() const noexcept { return delayTimer.isTimerRunning(); }
    size_t getNumPendingPositions() const noexcept { return pending.size(); }
    bool isPlayingFlagSet() const noexcept { return playingFlag.load(); }
    // The current poll thread, ended or not; null when none was started.
    const juce::Thread* getPollThread() const noexcept;
    // Poll threads of all followers whose loop is running now.
    static int getNumRunningPollThreads() noexcept;

private:
    class DelayTimer final : public juce::Timer
    {
    public:
        explicit DelayTimer (ScorePlaybackMgr& owner)
            : mgr (owner)
        {
        }
        void timerCallback() override { mgr.applyDuePositions(); }

    private:
        ScorePlaybackMgr& mgr;
    };

    class PollThread;

    struct PendingPosition
    {
        juce::uint32 dueMs;
        int bar;
        int pos;
    };

    // The last poll sent, by whichever poll thread: threads follow one another (the one
    // before is joined first), so only one touches it at a time.
    struct OutstandingPoll
    {
        std::shared_ptr<std::atomic<bool>> answered;
        juce::uint32 deadline = 0;
    };

    // What a reply posted after the follower has gone finds: nothing.
    struct Liveness
    {
        ScorePlaybackMgr* mgr;
    };

    void setPosition (int bar, int pos);
    // A poll's reply, on the message thread: applied when the follower still exists; the
    // waiting poll thread then goes on.
    static void deliverPollReply (const std::weak_ptr<Liveness>& weak, std::atomic<bool>& answered, const juce::var& reply);

    DelayTimer delayTimer { *this };
    products::IProduct& product;
    Score score;
    RclActionTransport transportAction;
    std::unique_ptr<PollThread> pollThread;
    ScorePlaybackNoteHighlighter highlighter;
    std::deque<PendingPosition> pending;
    int delayMs = notePerformerDelayMs;
    std::atomic<bool> playingFlag { false };
    std::atomic<int> pollTimeoutMs { defaultPollTimeoutMs };
    std::shared_ptr<Liveness> liveness;
    OutstandingPoll lastPoll;
};

} // namespace rcl
