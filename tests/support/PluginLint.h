#pragma once

#include <juce_core/juce_core.h>

namespace tsl::test
{

// One entry of a host plug-in text: a method's name, its parameter list (without the
// parentheses) and its body (with its braces).
struct PluginMethod
{
    juce::String name;
    juce::StringArray parameters;
    juce::String body;
};

// The problems found in a host plug-in text (ManuScript), one line each; empty when it
// passes. Checked: the container (an opening "{", entries of a name and a double-quoted
// method, a closing "}"), each method's parameter list and body (balanced braces,
// parentheses and brackets, closed single-quoted strings, no double quote inside), every
// call of a method of the plug-in itself defined in it, and every "TSE." call one that the
// fixed host plug-in offers.
juce::StringArray lintHostPlugin (const juce::String& text);

// The methods of a plug-in text, in order; the parse stops at the first container problem.
juce::Array<PluginMethod> parseHostPluginMethods (const juce::String& text);

// The script methods of the fixed host plug-in "TSE".
const juce::StringArray& getFixedHostPluginMethods();

} // namespace tsl::test
