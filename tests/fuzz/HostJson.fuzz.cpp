// Input: one WebSocket text frame from Sibelius Connect, read as the session reads replies:
// parsed, then the members it looks at taken out.

#include "FuzzSupport.h"

#include "comm/SibeliusConnectSession.h"
#include "model/Exception.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static const bool installed = (AbortOnAssertionLogger::install(), true);
    (void) installed;

    try
    {
        const auto reply = comm::parseHostJson (reinterpret_cast<const char*> (data), size);
        (void) reply["message"].toString();
        (void) static_cast<bool> (reply["result"]);
        (void) reply["sessionToken"].toString();
        (void) reply["errorDetails"].toString();

        const auto returnValue = reply["returnValue"];
        (void) returnValue["msgId"].toString();
        (void) juce::JSON::toString (returnValue["methodRes"], true);
    }
    catch (const model::Exception&)
    {
        // Not JSON the host may send: refused, as the session does.
    }
    return 0;
}
