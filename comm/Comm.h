#pragma once

#include "comm/AppMsg.h"
#include "comm/GuestMessage.h"
#include "comm/IComm.h"
#include "comm/IEditorProduct.h"
#include "comm/IHostTrigger.h"
#include "comm/IProductMessageHandler.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace comm
{

// The host link: owns the exchange of messages with the host plug-in through the mailbox
// files, the consume mode (manual, or polling while the host plays back) and the host
// version. Lives for the whole run; everything here runs on the message thread.
class Comm : public IComm
{
public:
    // Finds the editor product when a host message name has to be delivered; it may give
    // null (the message is then accepted and dropped).
    using EditorLocator = std::function<IEditorProduct*()>;
    using Clock = std::function<juce::int64()>;

    static constexpr int manualConsume = 1;
    static constexpr int automaticConsume = 2;
    static constexpr int automConsumePeriodMs = 50;
    static constexpr int autoConsumeNextMessagePeriodMs = 40;
    static constexpr int autoConsumeNextMessageLimitMs = 1000;
    static constexpr int sibeliusConnectMinHostVersion = 20240300;

    // The application-state tree ("APP_STATE") receives "hostVersion". The handler gets
    // the host messages addressed to products.
    Comm (juce::ValueTree appState, IProductMessageHandler& productMessageHandler, EditorLocator editorLocator = {});
    ~Comm() override;

    Comm (const Comm&) = delete;
    Comm& operator= (const Comm&) = delete;

    // Wiring that the application does after construction.
    void setEditorLocator (EditorLocator locator) { editorLocator = std::move (locator); }
    void setHostTrigger (std::unique_ptr<IHostTrigger> trigger) { hostTrigger = std::move (trigger); }
    void setPluginInvoker (std::unique_ptr<IPluginInvoker> invoker) { pluginInvoker = std::move (invoker); }
    // Called with "[Trigger plugin]" before a guest message wakes the host.
    void setGuestCommLog (std::function<void (const juce::String&)> log) { guestCommLog = std::move (log); }
    // Milliseconds since 1970; the automatic consumption measures the age of the host's
    // play state with it.
    void setClock (Clock newClock) { clock = std::move (newClock); }

    // IComm
    int processHostOutbox() override;
    bool setPluginKey (const juce::String& keyName) override;
    juce::String readGuestOutbox() override;
    void writeGuestOutbox (const juce::String& text) override;

    // Appends a ready message text (method id, "|" and arguments) to the guest outbox as
    // the next message, wakes the host in manual mode and compacts the outbox.
    void sendGuestText (const juce::String& text);
    // The same for a guest message; the message learns the id it was sent with.
    void sendGuestMessage (guestMessages::GuestMessage& message);

    // Sibelius Connect requests; dropped while no invoker is wired.
    void invokePlugin (const juce::String& pluginName, const juce::String& methodName, const juce::var& args, IPluginInvoker::Reply reply);
    void sendConnectRequest (IPluginInvoker::Reply reply);

    // Wakes the host plug-in.
    void triggerHost();

    // 2 (Sibelius Connect) when the application state's "hostVersion" is at least
    // 20240300, otherwise 1 (keystroke and files).
    int getConnectionMode() const;
    // Stores the first line of "hostVersion.txt" as "hostVersion"; false (nothing stored)
    // when the file has no line.
    bool readHostVersion();

    // On "START_COMM": both ids back to 0 and an empty guest outbox.
    void resetMailbox();

    // Automatic consumption: polls the host outbox every 50 ms while the host plays back.
    void startAutoConsume();
    void stopAutoConsume();
    // Polls the host outbox every 40 ms until a host line is accepted or about a second has
    // passed.
    void startAutoConsumeNextMessage();

    // One tick of each consume timer.
    void automConsumeTick();
    void autoConsumeNextMessageTick();

    bool processHostLine (const juce::String& line);

    void readGuestCommState();
    void writeGuestCommState();
    // The id of the last guest message the host handled; -1 when unknown.
    int readHostLastReceived() const;
    void appendGuestOutboxLine (const juce::String& line);
    void compactGuestOutbox();

    int getPluginKeyCode() const noexcept { return pluginKeyCode; }
    int getConsumeMode() const noexcept { return consumeMode; }
    int getCurrentMessageId() const noexcept { return currentMessageId; }
    int getLastReceived() const noexcept { return lastReceived; }
    bool isAutoConsuming() const;
    bool isWaitingForHostMessage() const;

    static constexpr juce::int64 playStateStaleMillis = 5000;

private:
    class AutomConsumeTimer final : public juce::Timer
    {
    public:
        std::function<void()> onTick;
        void timerCallback() override
        {
            if (onTick)
                onTick();
        }
    };

    class AutoConsumeNextMessageTimer final : public juce::Timer
    {
    public:
        explicit AutoConsumeNextMessageTimer (Comm& c) : comm (c) {}
        void timerCallback() override { comm.autoConsumeNextMessageTick(); }

    private:
        Comm& comm;
    };

    void init();
    int nextMessageId();
    void sendLine (const juce::String& text, guestMessages::GuestMessage* message);
    IEditorProduct* findEditor() const;

    int pluginKeyCode = -1;
    int consumeMode = manualConsume;
    AutomConsumeTimer automConsumeTimer;
    int currentMessageId = 0;
    int lastReceived = 0;
    // Set by a reset until the comm state is written: the ids in memory then hold even
    // where the file still has older, larger ones.
    bool resetNotYetWritten = false;
    juce::ValueTree appState;
    IProductMessageHandler& productMessageHandler;
    EditorLocator editorLocator;
    std::unique_ptr<IHostTrigger> hostTrigger;
    std::unique_ptr<IPluginInvoker> pluginInvoker;
    std::function<void (const juce::String&)> guestCommLog;
    Clock clock;
    AutoConsumeNextMessageTimer autoConsumeNextMessageTimer { *this };
    // Periods counted by the 40 ms wait since it last stopped.
    int autoConsumeNextMessageElapsedMs = 0;
};

} // namespace comm
