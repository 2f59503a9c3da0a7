#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The mailbox: small text files in the "temp" folder beside the executable, through which
// the program and the host plug-in exchange messages. Every locator asks the process-wide
// paths again, so nothing here caches a folder.
namespace comm
{

juce::File getMailboxFolder();

juce::File getHostOutboxFile();
juce::File getGuestOutboxFile();
juce::File getGuestCommStateFile();
juce::File getHostCommStateFile();
juce::File getPlayStateFile();
juce::File getHostVersionFile();
juce::File getVirtualStrokeFlagFile();

// The guest outbox once compacted against the id of the last guest message the host
// handled (-1 when unknown): lines before the first message line whose id is above it are
// dropped, empty lines are dropped everywhere, and every kept line, its bytes unchanged,
// ends with CR LF. A message line does not begin with "!" and contains ":"; its id is read
// after its tag letter. Gives nothing when the bytes are already exactly their compacted
// form.
std::optional<juce::MemoryBlock> compactedGuestOutbox (const void* data, size_t numBytes, int hostLastReceived);

} // namespace comm
