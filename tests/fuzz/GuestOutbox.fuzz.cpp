// Input: the id of the last guest message the host handled (the first four bytes, as an
// int), then the bytes of a guest outbox as a crash or another writer may have left it.
// Compacting must keep every line after that id and be idempotent.

#include "FuzzSupport.h"

#include "comm/MailboxFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static const bool installed = (AbortOnAssertionLogger::install(), true);
    (void) installed;

    if (size < 4)
        return 0;

    std::int32_t hostLastReceived = 0;
    std::memcpy (&hostLastReceived, data, 4);

    const auto compacted = comm::compactedGuestOutbox (data + 4, size - 4, hostLastReceived);
    if (compacted.has_value())
    {
        // Compacting what was compacted changes nothing.
        if (comm::compactedGuestOutbox (compacted->getData(), compacted->getSize(), hostLastReceived).has_value())
            std::abort();
    }
    return 0;
}
