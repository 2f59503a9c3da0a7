#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Typed publish-subscribe between components on the message thread. A sender holds its
// listeners by weak reference, so a listener may go away without unregistering.
namespace gfx
{

template <typename MessageType>
class MessageListener
{
public:
    virtual ~MessageListener() { masterReference.clear(); }

    void receiveMessage (const MessageType& message) { handleMessage (message); }
    virtual void handleMessage (const MessageType& message) = 0;

private:
    typename juce::WeakReference<MessageListener>::Master masterReference;
    friend class juce::WeakReference<MessageListener>;
};

template <typename MessageType>
class MessageSender
{
public:
    virtual ~MessageSender() = default;

    void addListener (MessageListener<MessageType>* listener) { listeners.emplace_back (listener); }

    // Calls every listener still alive, in the order added.
    void sendMessage (const MessageType& message)
    {
        const auto snapshot = listeners;
        for (auto& listener : snapshot)
            if (auto* alive = listener.get())
                alive->receiveMessage (message);
    }

private:
    std::vector<juce::WeakReference<MessageListener<MessageType>>> listeners;
};

} // namespace gfx
