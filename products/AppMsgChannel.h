#pragma once

#include "comm/AppMsg.h"

#include <vector>

namespace app
{

// Hears application messages. Senders hold it by weak reference, so it may go away
// without unregistering.
class AppMsgListener
{
public:
    virtual ~AppMsgListener() { masterReference.clear(); }

    void receiveMessage (const AppMsg& message) { handleMessage (message); }
    virtual void handleMessage (const AppMsg& message) = 0;

private:
    juce::WeakReference<AppMsgListener>::Master masterReference;
    friend class juce::WeakReference<AppMsgListener>;
};

// Sends application messages to every listener that still exists, in the order they were
// added.
class AppMsgSender
{
public:
    virtual ~AppMsgSender() = default;

    void addAppMsgListener (AppMsgListener* listener) { listeners.emplace_back (listener); }

    void sendMessage (const AppMsg& message)
    {
        const auto current = listeners;
        for (const auto& listener : current)
            if (auto* alive = listener.get())
                alive->receiveMessage (message);
    }

private:
    std::vector<juce::WeakReference<AppMsgListener>> listeners;
};

} // namespace app
