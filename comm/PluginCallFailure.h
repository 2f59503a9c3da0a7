#pragma once

#include <juce_core/juce_core.h>

namespace comm
{
/** Why a host plug-in call got no result. */
enum class PluginCallFailureKind
{
    pluginsNotLoaded, // the host answered "result": false
    processingError,  // the host answered "messageProcessingError"
    noAnswer,         // no answer within the reply time-out
    hostBusy,         // "busyError" on every attempt (a modal dialog stayed open)
    refusedByUser,    // the user refused the connection in Sibelius
    connectionFailed  // the connection ended before the call was answered
};

/**
    What a reply function receives instead of the method's result when the call failed.
    The object also carries the reason as its "error" property, so that code that only
    reads properties sees no method result in it.

    It can only be made here: nothing read from the host is ever one.
*/
class PluginCallFailure final : public juce::DynamicObject
{
public:
    explicit PluginCallFailure (PluginCallFailureKind failureKind)
        : kind (failureKind)
    {
        setProperty ("error", describe (failureKind));
    }

    PluginCallFailureKind getKind() const noexcept { return kind; }

    static juce::var make (PluginCallFailureKind failureKind) { return juce::var (new PluginCallFailure (failureKind)); }

    /** The failure a reply function received; null for a real result. */
    static const PluginCallFailure* find (const juce::var& result)
    {
        return dynamic_cast<const PluginCallFailure*> (result.getDynamicObject());
    }

    static juce::String describe (PluginCallFailureKind failureKind)
    {
        switch (failureKind)
        {
            case PluginCallFailureKind::pluginsNotLoaded:
                return "the host plug-in is not loaded";
            case PluginCallFailureKind::processingError:
                return "the host could not process the request";
            case PluginCallFailureKind::noAnswer:
                return "no answer from the host in time";
            case PluginCallFailureKind::hostBusy:
                return "the host stayed busy";
            case PluginCallFailureKind::refusedByUser:
                return "the connection was refused in Sibelius";
            case PluginCallFailureKind::connectionFailed:
                return "the connection to the host ended";
        }
        return {};
    }

private:
    const PluginCallFailureKind kind;
};

} // namespace comm
