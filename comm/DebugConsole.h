#pragma once

#include <juce_core/juce_core.h>

#include <mutex>

namespace comm::debug
{

// The lines the host link reports while it talks to the host plug-in ("[Trigger plugin]"
// before each guest message that wakes the host). Kept for the whole run.
class GuestCommLog
{
public:
    void addLine (const juce::String& line);

    // A copy of every line so far, oldest first.
    juce::StringArray getLines() const;

private:
    mutable std::mutex mutex;
    juce::StringArray lines;
};

// The developer console of the host link. It shows nothing: it keeps the guest comm log
// and the lines the host link writes for the developer (what it dropped and why) for the
// run; those lines also go to the debugger's output.
class Console
{
public:
    // Created on the first call, never deleted before the process ends.
    static Console& getInstance();

    GuestCommLog& getGuestCommLog() noexcept { return guestCommLog; }

    void writeLine (const juce::String& line);
    // A copy of every line written so far, oldest first.
    juce::StringArray getLines() const { return consoleLines.getLines(); }

private:
    Console() = default;

    GuestCommLog guestCommLog;
    GuestCommLog consoleLines;
};

} // namespace comm::debug
