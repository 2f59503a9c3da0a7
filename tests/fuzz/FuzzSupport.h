#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>
#include <cstdlib>

// A fresh folder for the files a target reads, in memory where the system offers a memory
// file system (/dev/shm): these targets write their input to files for every run.
inline juce::File createFuzzFolder (const juce::String& name)
{
    const juce::File shm ("/dev/shm");
    auto folder = shm.isDirectory() && shm.hasWriteAccess() ? shm.getNonexistentChildFile (name, {}, false)
                                                            : juce::File::createTempFile (name);
    folder.createDirectory();

    // Removed when the run ends (libFuzzer ends with exit()).
    static juce::Array<juce::File> made;
    if (made.isEmpty())
        std::atexit ([] { for (auto& f : made) f.deleteRecursively(); });
    made.add (folder);
    return folder;
}

// A JUCE assertion is a finding: the logger that JUCE reports it to aborts the run.
class AbortOnAssertionLogger final : public juce::Logger
{
public:
    void logMessage (const juce::String& message) override
    {
        if (message.contains ("JUCE Assertion failure") && ! isTolerated (message))
        {
            std::fprintf (stderr, "%s\n", message.toRawUTF8());
            std::abort();
        }
    }

    // Assertions raised in this JUCE source file are logged, not findings. JUCE's XML reader
    // asserts on element and attribute names that XML does not allow and then keeps them as
    // they are: a damaged file is this reader's input, and reading it goes on safely.
    static void tolerateAssertionsIn (const char* juceSourceFile)
    {
        toleratedFiles().add (juceSourceFile);
    }

    // The logger stays installed, and alive, until the process ends: JUCE checks at
    // destruction that a logger is no longer in use.
    static void install()
    {
        static auto* const logger = new AbortOnAssertionLogger();
        juce::Logger::setCurrentLogger (logger);
    }

private:
    static juce::StringArray& toleratedFiles()
    {
        static juce::StringArray files;
        return files;
    }

    static bool isTolerated (const juce::String& message)
    {
        for (const auto& file : toleratedFiles())
            if (message.contains (file + ":"))
                return true;
        return false;
    }
};
