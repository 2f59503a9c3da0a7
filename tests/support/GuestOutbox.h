#pragma once

#include "comm/MailboxFiles.h"

namespace tsl::test
{

// The message texts in the guest outbox ("guestOutbox.txt" of the mailbox), in order, each
// without its "G<id>:" head.
inline juce::StringArray readGuestOutboxTexts()
{
    juce::StringArray lines;
    lines.addLines (comm::getGuestOutboxFile().loadFileAsString());
    lines.removeEmptyStrings();
    for (auto& line : lines)
        line = line.fromFirstOccurrenceOf (":", false, false);
    return lines;
}

} // namespace tsl::test
