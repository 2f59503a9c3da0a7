/*
 * Collects text lines in memory under a mutex, so that threads can add and read at once, and gives
 * readers a copy.
 */
#include "comm/DebugConsole.h"

namespace comm::debug
{

void GuestCommLog::addLine (const juce::String& line)
{
    std::scoped_lock lock (mutex);
    lines.add (line);
}

juce::StringArray GuestCommLog::getLines() const
{
    std::scoped_lock lock (mutex);
    return lines;
}

Console& Console::getInstance()
{
    static Console console;
    return console;
}

void Console::writeLine (const juce::String& line)
{
    DBG (line);
    consoleLines.addLine (line);
}

} // namespace comm::debug
