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

    static void install()
    {
        static AbortOnAssertionLogger logger;
        juce::Logger::setCurrentLogger (&logger);
    }
};
