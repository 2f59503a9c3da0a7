// Input: the bytes a later start sends to the running instance over its socket (anyone who
// can reach the socket can send them).

#include "FuzzSupport.h"

#include "platform/SingleInstance.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static const bool installed = (AbortOnAssertionLogger::install(), true);
    (void) installed;

    const auto commandLine = platform::SingleInstance::decodeCommandLine (data, size);
    (void) commandLine.containsIgnoreCase ("--from-installer");
    return 0;
}
