// Input: the three mailbox files the host writes, one after the other, separated by the
// byte 0x1e: hostOutbox.txt, guestCommState.txt (our own, but a crash can leave any bytes)
// and hostCommState.txt. The host link reads them as one batch, twice (the second run finds
// the ids already handled), and then compacts the guest outbox.

#include "FuzzSupport.h"

#include "comm/Comm.h"
#include "comm/IEditorProduct.h"
#include "comm/IProductMessageHandler.h"
#include "comm/MailboxFiles.h"
#include "platform/Paths.h"

#include <cstddef>
#include <cstdint>

namespace
{
class QuietEditor final : public comm::IEditorProduct
{
public:
    void handleAppMessage (const comm::AppMsg&) override { }
    void syncTransport (bool) override { }
    bool isTransportPlaying() const override { return false; }
};

class QuietProducts final : public IProductMessageHandler
{
public:
    void processHostMessageStr (const juce::String&, const juce::String&, const juce::String&) override { }
};

void writePart (const juce::File& file, const std::uint8_t* begin, const std::uint8_t* end)
{
    file.replaceWithData (begin, static_cast<size_t> (end - begin));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static const juce::File root = []
    {
        AbortOnAssertionLogger::install();
        auto folder = createFuzzFolder ("fuzz-host-outbox");
        folder.getChildFile ("bin/temp").createDirectory();
        platform::setPaths (platform::Paths (folder.getChildFile ("bin")));
        return folder;
    }();
    (void) root;

    const auto* end = data + size;
    const std::uint8_t* parts[4] = { data, end, end, end };
    for (int i = 1; i < 4; ++i)
    {
        parts[i] = std::find (parts[i - 1], end, std::uint8_t { 0x1e });
        if (parts[i] != end && i < 3)
            ++parts[i];
    }

    writePart (comm::getHostOutboxFile(), parts[0], parts[1] == end ? end : parts[1] - 1);
    writePart (comm::getGuestCommStateFile(), parts[1], parts[2] == end ? end : parts[2] - 1);
    writePart (comm::getHostCommStateFile(), parts[2], end);
    comm::getGuestOutboxFile().replaceWithText ("G1:A|\r\nG2:B|\r\n");

    QuietEditor editor;
    QuietProducts products;
    comm::Comm comm (juce::ValueTree ("APP_STATE"), products, [&editor]
                     { return &editor; });
    comm.processHostOutbox();
    comm.processHostOutbox();
    comm.readHostLastReceived();
    return 0;
}
