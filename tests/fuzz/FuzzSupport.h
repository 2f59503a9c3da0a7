#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>
#include <cstdlib>

// A JUCE assertion is a finding: the logger that JUCE reports it to aborts the run.
class AbortOnAssertionLogger final : public juce::Logger
{
public:
    void logMessage (const juce::String& message) override
    {
        if (message.contains ("JUCE Assertion failure"))
        {
            std::fprintf (stderr, "%s\n", message.toRawUTF8());
            std::abort();
        }
    }

    // The logger stays installed, and alive, until the process ends: JUCE checks at
    // destruction that a logger is no longer in use.
    static void install()
    {
        static auto* const logger = new AbortOnAssertionLogger();
        juce::Logger::setCurrentLogger (logger);
    }
};
