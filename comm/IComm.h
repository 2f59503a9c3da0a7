#pragma once

#include <juce_core/juce_core.h>

namespace comm
{

// The mailbox side of the host link.
class IComm
{
public:
    // Processes the new lines of the host outbox; returns how many were accepted.
    virtual int processHostOutbox() = 0;
    // Keeps the virtual-key code of the plug-in key named. Always true.
    virtual bool setPluginKey (const juce::String& keyName) = 0;
    // The whole text of "guestOutbox.txt".
    virtual juce::String readGuestOutbox() = 0;
    // Replaces "guestOutbox.txt" with the text.
    virtual void writeGuestOutbox (const juce::String& text) = 0;

    virtual ~IComm() = default;
};

// Told of host messages; nothing calls it at present.
class MessageListener
{
public:
    virtual ~MessageListener() = default;
    virtual void onHostMessage (const juce::String& name, const juce::String& payload) = 0;
};

} // namespace comm
