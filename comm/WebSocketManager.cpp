#include "comm/WebSocketManager.h"

#include "comm/DebugConsole.h"

#include <chrono>

namespace comm
{
// What posted calls reach on the message thread. The manager's destructor (also on the
// message thread) empties it, so calls still queued after it do nothing.
struct WebSocketManager::MessageThreadSide
{
    WebSocketManager* owner = nullptr;
    ISessionTokenStore* tokenStore = nullptr;
    IUserAlerts* alerts = nullptr;
    std::function<juce::String (const juce::String&)> toolNameOf;
    std::function<void (const juce::String&)> log;

    // Several requests of one tool usually fail together (a queue written into a host
    // without the plug-ins, a dialog that stays open): the user gets one box for them.
    juce::String lastToolBox;
    juce::uint32 lastToolBoxTime = 0;

    void writeLog (const juce::String& line) const
    {
        if (log)
            log (line);
    }

    juce::String toolName (const juce::String& pluginName) const
    {
        if (toolNameOf)
            if (auto name = toolNameOf (pluginName); name.isNotEmpty())
                return name;

        if (pluginName == "TSE")
            return "Tessarel";
        return pluginName.startsWith ("TSL_") ? pluginName.substring (4) : pluginName;
    }

    void showToolBox (const juce::String& text)
    {
        constexpr juce::uint32 sameBoxInterval = 3000;
        const auto now = juce::Time::getMillisecondCounter();
        if (text == lastToolBox && now - lastToolBoxTime < sameBoxInterval)
            return;

        lastToolBox = text;
        lastToolBoxTime = now;
        alerts->showMessageBox (text);
    }
};

namespace
{
bool isTheToolsFault (PluginCallFailureKind kind)
{
    return kind == PluginCallFailureKind::pluginsNotLoaded || kind == PluginCallFailureKind::processingError
        || kind == PluginCallFailureKind::noAnswer || kind == PluginCallFailureKind::hostBusy;
}
} // namespace

WebSocketManager::WebSocketManager (ISessionTokenStore& store, IUserAlerts& userAlerts, juce::String hostName, juce::String portName,
                                    SessionTimings sessionTimings)
    : juce::Thread ("WebSocketManager")
    , messageThreadSide (std::make_shared<MessageThreadSide>())
    , host (std::move (hostName))
    , port (std::move (portName))
    , timings (sessionTimings)
    , tokenForNextStart (store.getToken())
{
    messageThreadSide->owner = this;
    messageThreadSide->tokenStore = &store;
    messageThreadSide->alerts = &userAlerts;
}

void WebSocketManager::setToolNames (std::function<juce::String (const juce::String&)> toolNameOf)
{
    messageThreadSide->toolNameOf = std::move (toolNameOf);
}

void WebSocketManager::setLog (std::function<void (const juce::String&)> log)
{
    messageThreadSide->log = std::move (log);
}

juce::String WebSocketManager::pluginsNotLoadedText (const juce::String& toolName)
{
    return toolName + " could not run in Sibelius because the Tessarel plug-ins are not loaded in Sibelius: "
                      "reinstall them and restart Sibelius.";
}

WebSocketManager::~WebSocketManager()
{
    messageThreadSide->owner = nullptr;

    {
        std::unique_lock lock (mutex);
        shuttingDown = true;
        waitingRequests.clear();

        if (session != nullptr)
        {
            // Called under the mutex: the loop the close is posted to lives while the
            // session pointer is set.
            session->close();
            sessionEnded.wait_for (lock, std::chrono::milliseconds (500), [this] { return ! networkLoopActive; });
        }

        // A host that never answers the close: end the loop regardless.
        if (network != nullptr)
            network->stop();
    }

    // The loop has been told to stop, so the thread returns promptly: join, never kill.
    signalThreadShouldExit();
    waitForThreadToExit (-1);
}

void WebSocketManager::invokePlugin (const juce::String& pluginName, const juce::String& methodName,
                                     const juce::var& args, std::function<void (const juce::var&)> reply)
{
    // The request keeps its own copy of the arguments: the network thread reads them
    // while the caller may go on changing its objects.
    InvokeRequest request { 0, pluginName, methodName, args.clone(), nullptr, std::move (reply) };

    const bool onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
    const auto storedToken = onMessageThread ? messageThreadSide->tokenStore->getToken() : juce::String();

    {
        const std::scoped_lock lock (mutex);
        if (shuttingDown)
            return;

        request.msgId = ++nextMsgId;

        if (session != nullptr)
        {
            session->queueInvoke (std::move (request));
            return;
        }

        waitingRequests.push_back (std::move (request));

        // The application state is read on the message thread only.
        if (onMessageThread)
            tokenForNextStart = storedToken;

        if (threadActive)
            return;

        threadActive = true;
    }

    // A thread that has just decided to return may still be finishing: let it go first.
    waitForThreadToExit (-1);
    startThread();
}

void WebSocketManager::handleSessionTokenChanged (const juce::String& token)
{
    juce::MessageManager::callAsync ([side = messageThreadSide, token]
                                     {
                                         if (side->owner == nullptr)
                                             return;
                                         side->owner->rememberToken (token);
                                         side->tokenStore->setToken (token);
                                     });
}

void WebSocketManager::rememberToken (const juce::String& token)
{
    const std::scoped_lock lock (mutex);
    tokenForNextStart = token;
}

void WebSocketManager::run()
{
    for (;;)
    {
        {
            NetworkLoop loop;
            auto newSession = WebSocketSession::create (loop, mutex, timings);
            const auto side = messageThreadSide;

            newSession->onMessageBox = [side] (const juce::String& text)
            {
                juce::MessageManager::callAsync ([side, text]
                                                 {
                                                     if (side->owner != nullptr)
                                                         side->alerts->showMessageBox (text);
                                                 });
            };

            newSession->onReply = [side] (std::function<void (const juce::var&)> reply, juce::var result)
            {
                juce::MessageManager::callAsync ([side, reply = std::move (reply), result = std::move (result)]
                                                 {
                                                     if (side->owner == nullptr)
                                                         return;
                                                     try
                                                     {
                                                         reply (result);
                                                     }
                                                     catch (...)
                                                     {
                                                         comm::debug::Console::getInstance().writeLine (
                                                             "Sibelius Connect reply dropped: its handler threw");
                                                     }
                                                 });
            };

            newSession->onRequestFailed = [side] (const InvokeRequest& request, std::function<void (const juce::var&)> reply,
                                                  PluginCallFailureKind kind)
            {
                juce::MessageManager::callAsync (
                    [side, kind, reply = std::move (reply), pluginName = request.pluginName, methodName = request.methodName,
                     msgId = request.msgId]
                    {
                        if (side->owner == nullptr)
                            return;

                        side->writeLog ("Sibelius Connect: dropped " + pluginName + "." + methodName + " (id " + juce::String (msgId)
                                        + "): " + PluginCallFailure::describe (kind));

                        if (isTheToolsFault (kind))
                            side->showToolBox (pluginsNotLoadedText (side->toolName (pluginName)));

                        if (! reply)
                            return;

                        try
                        {
                            reply (PluginCallFailure::make (kind));
                        }
                        catch (...)
                        {
                            // The caller's own reply handler threw; the call has ended either way.
                            side->writeLog ("Sibelius Connect: the failure reply for " + pluginName + "." + methodName
                                            + " threw an exception; dropped");
                        }
                    });
            };

            newSession->onLog = [side] (const juce::String& line)
            {
                juce::MessageManager::callAsync ([side, line]
                                                 {
                                                     if (side->owner != nullptr)
                                                         side->writeLog (line);
                                                 });
            };

            {
                const std::scoped_lock lock (mutex);
                if (shuttingDown)
                {
                    threadActive = false;
                    return;
                }

                newSession->setSessionToken (tokenForNextStart);
                newSession->onTokenChanged = [this] (const juce::String& token) { handleSessionTokenChanged (token); };

                while (! waitingRequests.empty())
                {
                    newSession->queueInvoke (std::move (waitingRequests.front()));
                    waitingRequests.pop_front();
                }

                session = newSession;
                network = &loop;
                networkLoopActive = true;
            }

            newSession->start (host, port);
            newSession.reset();

            loop.run();

            std::shared_ptr<WebSocketSession> ended;
            {
                const std::scoped_lock lock (mutex);
                ended = std::move (session);
                network = nullptr;

                // Requests the session had not written when the host ended it go to the
                // next session, ahead of those made since.
                auto unsent = ended->takeUnsentRequests();
                waitingRequests.insert (waitingRequests.begin(), std::make_move_iterator (unsent.begin()),
                                        std::make_move_iterator (unsent.end()));
            }
            // Normally the last reference; after a stop, the loop's pending operations
            // hold the session until the loop goes below.
            ended.reset();
        }

        const std::scoped_lock lock (mutex);
        networkLoopActive = false;
        sessionEnded.notify_all();

        // Requests made while the loop was ending start the next session at once.
        if (waitingRequests.empty() || shuttingDown)
        {
            threadActive = false;
            return;
        }
    }
}

} // namespace comm
