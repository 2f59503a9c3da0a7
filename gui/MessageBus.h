#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// A synchronous publish-subscribe channel between the editor's components, on the message
// thread. Senders hold their listeners by weak reference, so a listener may be destroyed
// without unregistering.
namespace gui
{

class Message
{
public:
    Message() = default;
    Message (int messageId, const juce::String& messageText) : id (messageId), text (messageText) {}
    virtual ~Message() = default;

    virtual juce::String getText() const { return text; }

    int id = 0;
    juce::String text;
};

class MessageListener
{
public:
    // Every sender's weak reference to this listener reads as empty from here on.
    virtual ~MessageListener() { masterReference.clear(); }

    virtual void handleMessage (const Message& message) = 0;

private:
    juce::WeakReference<MessageListener>::Master masterReference;
    friend class juce::WeakReference<MessageListener>;
};

class MessageSender
{
public:
    // Appends the listener, also when it is listed already (it then hears each message
    // once per registration). There is no removing: a destroyed listener is passed over.
    void addListener (MessageListener* listener);

    // Calls every listener still alive, in registration order. Listeners added while the
    // message goes round first hear the next one.
    void sendMessage (const Message& message);

    // Registrations, destroyed listeners included.
    size_t getNumRegistrations() const noexcept { return listeners.size(); }

private:
    std::vector<juce::WeakReference<MessageListener>> listeners;
};

// Relays every message it hears to its own listeners, unchanged.
class MessageThrough : public MessageListener,
                       public MessageSender
{
public:
    void handleMessage (const Message& message) override { sendMessage (message); }
};

} // namespace gui
