#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// A request to a product's host plug-in over Sibelius Connect: the method to call, its
// arguments and what to do with the method's result. A product sends it with
// IProduct::sendAction; subclasses name the method and fill the arguments.
class WebSocketAction
{
public:
    // Called on the message thread with the method's result; may be empty (the result is
    // then dropped).
    using Reply = std::function<void (const juce::var&)>;

    WebSocketAction() = default;
    virtual ~WebSocketAction() = default;

    // The method of the product's host plug-in ("insertDiagram", "apply" ...).
    virtual juce::String getMethodName() const = 0;

    // Void until set; a void argument goes out as JSON null.
    const juce::var& getArgs() const noexcept { return args; }
    void setArgs (const juce::var& newArgs) { args = newArgs; }

    // The arguments become a new object holding the object's properties as they are now:
    // later changes to the given object do not reach the action.
    void setArgsFromObject (const juce::DynamicObject& object) { args = new juce::DynamicObject (object); }

    const Reply& getReply() const noexcept { return reply; }
    void setReply (Reply newReply) { reply = std::move (newReply); }

private:
    Reply reply;
    juce::var args;

    JUCE_LEAK_DETECTOR (WebSocketAction)
};
