#pragma once

#include <juce_core/juce_core.h>

// What a bar button asks the bar's host plug-in to do: run a ManuScript plug-in method, a
// Sibelius command or a message. Every action key of the definition file stores its text;
// the mode says which of them is sent.
struct PowerAction
{
    enum Mode
    {
        Plugin = 0,
        Command = 1,
        Message = 2
    };

    juce::String pluginName;
    juce::String pluginMethod;
    juce::String commandId;
    juce::String message;
    int mode = Plugin;
};
