#include "tools/reelcast/RclScorePlaybackMgr.h"

#include "gui/DesktopAccess.h"
#include "products/IProduct.h"

namespace rcl
{
namespace
{
std::atomic<int> runningPollThreads { 0 };

// Whether the counter has reached the due time; the 32-bit counter wraps after about 49
// days, so the difference decides.
bool isDue (juce::uint32 now, juce::uint32 due) noexcept
{
    return static_cast<juce::int32> (now - due) >= 0;
}

// Replies arrive on the message thread; one that does not is moved there.
void onMessageThread (std::function<void()> function)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        function();
    else
        juce::MessageManager::callAsync (std::move (function));
}
} // namespace

//==============================================================================
// Sends "updatePlaybackState" while the playing flag is on: one request at a time, the
// next when the reply has been applied or the time-out has passed, and never more often
// than once a poll period.
class ScorePlaybackMgr::PollThread final : public juce::Thread
{
public:
    PollThread (ScorePlaybackMgr& owner)
        : juce::Thread ("PlaybackMgr Poll Thread")
        , mgr (owner)
        , liveness (owner.liveness)
    {
    }

    ~PollThread() override
    {
        // Never left running: waits as long as it takes.
        signalThreadShouldExit();
        notify();
        waitForThreadToExit (-1);
    }

    void run() override
    {
        ++runningPollThreads;
        const struct Counted
        {
            ~Counted() { --runningPollThreads; }
        } counted;

        while (! threadShouldExit())
        {
            if (! mgr.playingFlag.load())
                return;

            // A poll of the thread before this one may still be out: it counts as this
            // thread's own until it is answered or timed out.
            if (const auto before = mgr.lastPoll; before.answered != nullptr)
                waitUntil (before.deadline, [&before]
                           { return before.answered->load(); });
            if (threadShouldExit() || ! mgr.playingFlag.load())
                return;

            auto answered = std::make_shared<std::atomic<bool>> (false);
            ActionUpdatePlaybackState poll;
            poll.setReply ([weak = liveness, answered] (const juce::var& reply)
                           { onMessageThread ([weak, answered, reply]
                                              { deliverPollReply (weak, *answered, reply); }); });

            const auto sent = juce::Time::getMillisecondCounter();
            const auto deadline = sent + static_cast<juce::uint32> (juce::jmax (0, mgr.pollTimeoutMs.load()));
            mgr.lastPoll = { answered, deadline };
            mgr.product.sendTaggedAction (poll);

            waitUntil (deadline, [&answered]
                       { return answered->load(); });
            waitUntil (sent + static_cast<juce::uint32> (pollPeriodMs), []
                       { return false; });
        }
    }

private:
    // Waits on the thread's own event until the time, the condition or an exit request.
    template <typename Condition>
    void waitUntil (juce::uint32 deadline, Condition&& done)
    {
        while (! threadShouldExit() && ! done())
        {
            const auto now = juce::Time::getMillisecondCounter();
            if (isDue (now, deadline))
                return;
            wait (static_cast<int> (deadline - now));
        }
    }

    ScorePlaybackMgr& mgr;
    const std::weak_ptr<Liveness> liveness;
};

//==============================================================================
ScorePlaybackMgr::ScorePlaybackMgr (Score s, products::IProduct& p)
    : product (p)
    , score (std::move (s))
    , highlighter (score)
    , liveness (std::make_shared<Liveness> (Liveness { this }))
{
    // The reply may come after the follower has gone: it then finds nothing to apply.
    transportAction.setReply ([weak = std::weak_ptr<Liveness> (liveness)] (const juce::var& reply)
                              { onMessageThread ([weak, reply]
                                                 {
                                                       if (const auto live = weak.lock())
                                                           live->mgr->onTransportReply (reply); }); });
}

ScorePlaybackMgr::~ScorePlaybackMgr()
{
    liveness.reset();
    stopPolling();
    pending.clear();
    pollThread.reset();
    delayTimer.stopTimer();
}

void ScorePlaybackMgr::transport (TransportAction action)
{
    transportAction.setTransportAction (action);
    product.sendAction (transportAction);
}

void ScorePlaybackMgr::setSoundSet (const juce::String& soundSet)
{
    delayMs = soundSet == "NotePerformer" ? notePerformerDelayMs : 0;
}

void ScorePlaybackMgr::onTransportReply (const juce::var& reply)
{
    onPlaybackState (reply);
    startPolling();
}

void ScorePlaybackMgr::onPlaybackState (const juce::var& reply)
{
    if (! isJsonObject (reply))
        return;

    PlaybackState state (score.getPlaybackState());
    const auto wasPlaying = state.isPlaying();
    const bool isPlaying = reply["playing"];
    state.setPlaying (isPlaying);
    playingFlag.store (isPlaying);

    if (wasPlaying && ! isPlaying)
    {
        delayTimer.stopTimer();
        pending.clear();
    }
    else if (! wasPlaying && isPlaying && delayMs > 0)
    {
        delayTimer.startTimer (delayTimerIntervalMs);
    }

    const auto bar = toInt (reply["currentPlaybackPosBar"]);
    if (bar == 0)
        return;

    const auto pos = toInt (reply["currentPlaybackPosSr"]);
    if (! isPlaying || delayMs < 1)
        setPosition (bar, pos);
    else
        pending.push_back ({ gui::getDesktopAccess().getMillisecondCounter() + static_cast<juce::uint32> (delayMs), bar, pos });
}

void ScorePlaybackMgr::deliverPollReply (const std::weak_ptr<Liveness>& weak, std::atomic<bool>& answered, const juce::var& reply)
{
    const auto live = weak.lock();
    if (live != nullptr)
        live->mgr->onPlaybackState (reply);

    // Only once the reply is applied may the poll thread look at the playing flag again.
    answered.store (true);
    if (live != nullptr && live->mgr->pollThread != nullptr)
        live->mgr->pollThread->notify();
}

void ScorePlaybackMgr::startPolling()
{
    if (pollThread != nullptr)
    {
        stopPolling();
        pollThread.reset();
    }

    pollThread = std::make_unique<PollThread> (*this);
    pollThread->startThread();
}

void ScorePlaybackMgr::stopPolling()
{
    if (pollThread == nullptr)
        return;

    pollThread->signalThreadShouldExit();
    pollThread->notify();
    pollThread->waitForThreadToExit (stopWaitMs);
}

void ScorePlaybackMgr::applyDuePositions()
{
    const auto now = gui::getDesktopAccess().getMillisecondCounter();
    while (! pending.empty() && isDue (now, pending.front().dueMs))
    {
        const auto due = pending.front();
        pending.pop_front();
        setPosition (due.bar, due.pos);
    }
}

const juce::Thread* ScorePlaybackMgr::getPollThread() const noexcept
{
    return pollThread.get();
}

int ScorePlaybackMgr::getNumRunningPollThreads() noexcept
{
    return runningPollThreads.load();
}

void ScorePlaybackMgr::setPosition (int bar, int pos)
{
    PlaybackState state (score.getPlaybackState());
    state.setBar (bar);
    state.setPos (pos);
}

} // namespace rcl
