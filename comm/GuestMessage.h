#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace comm::guestMessages
{

// A mailbox message carrying an edit already applied to the local model: the host plug-in
// dispatches on its name and repeats the edit from its payload. Messages are values.
class GuestMessage
{
public:
    GuestMessage() = default;
    virtual ~GuestMessage() = default;

    GuestMessage (const GuestMessage&) = default;
    GuestMessage& operator= (const GuestMessage&) = default;
    GuestMessage (GuestMessage&&) = default;
    GuestMessage& operator= (GuestMessage&&) = default;

    virtual int getType() const = 0;
    virtual juce::String getName() const = 0;
    // Built from the model when asked, unless a message keeps its text.
    virtual juce::String getPayload() const { return {}; }

    // The id of the guest outbox line that carried the message; 0 until it was sent.
    int getMessageId() const noexcept { return messageId; }
    void setMessageId (int id) noexcept { messageId = id; }

    int getState() const noexcept { return state; }

    const std::function<void (const juce::String&)>& getReplyHandler() const noexcept { return replyHandler; }

protected:
    std::function<void()> callback;
    std::function<void (const juce::String&)> replyHandler;

private:
    int state = 0;
    int messageId = 0;
};

} // namespace comm::guestMessages
