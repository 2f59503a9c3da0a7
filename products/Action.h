#pragma once

#include <juce_core/juce_core.h>

namespace products
{

// One request to the host plug-in through the mailbox: a method id and an argument text,
// sent as one guest outbox line ("<method id>|<arguments>").
//
// An editing action changes the local model first and then asks the host to do the same:
//     construct; begin(); adjust it while isRunning(); perform()  (or cancel())
// A transport action is sent at once: construct; applyAndSend().
//
// Without a running application (products::getComm() null) nothing is sent; the local steps
// still run.
class Action
{
public:
    Action() = default;
    virtual ~Action() = default;

    Action (const Action&) = default;
    Action& operator= (const Action&) = default;

    virtual juce::String getMethodId() const = 0;

    // Captures or resets state when an edit begins.
    virtual void prepare() {}
    // The edit's local effect; may cancel() when there is nothing to do.
    virtual void execute() {}
    // After perform() sent the message.
    virtual void onAfterCommit() {}
    virtual void onCancelled() {}
    // The argument text; may cancel() when it finds nothing to send.
    virtual juce::String getArgs() { return {}; }
    // A transport action's local effect, before it is sent.
    virtual void applyLocally() {}
    // After applyAndSend() sent the message.
    virtual void afterSend() {}

    // Starts a use: running, not cancelled; then prepare().
    void begin();
    // Ends the use without sending: cancelled, onCancelled(), then not running.
    void cancel();

    bool isRunning() const noexcept { return running == 1; }
    bool isCancelled() const noexcept { return cancelled; }

    // The arguments are produced first, then the method id: "<method id>|<arguments>".
    juce::String getMessageText();

    // execute(); unless cancelled meanwhile, send the message, end the use and
    // onAfterCommit(). An action cancelled before it does nothing at all; one cancelled
    // during it (by execute() or getArgs()) sends nothing.
    void perform();

    // applyLocally(), send the message, afterSend().
    void applyAndSend();

private:
    static void send (const juce::String& messageText);

    int running = 0;
    bool cancelled = false;
};

// Named arguments: every property in the object's order as "<name>:<value>", joined by "|".
juce::String formatNamedArgs (juce::DynamicObject object);

} // namespace products
