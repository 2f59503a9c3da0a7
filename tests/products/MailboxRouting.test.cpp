/*
 * Writes host outbox files by hand and lets the link process them, then checks what reached the
 * product and what changed on disk. The product is made by the manager's registry and logs into a
 * list owned by the test.
 */
#include "comm/Comm.h"
#include "comm/MailboxFiles.h"
#include "products/ProductMgr.h"
#include "support/TempProgramTree.h"

#include <gtest/gtest.h>

namespace
{
class CountingProduct final : public products::Product
{
public:
    explicit CountingProduct (juce::StringArray& log) : delivered (log) {}

    juce::String getCode() const override { return "REC"; }
    juce::String getId() const override { return "Recording"; }
    juce::String getName() const override { return "Recording"; }

    void processHostMessageStr (juce::StringRef methodId, juce::StringRef payload) override
    {
        delivered.add (juce::String (methodId) + "|" + juce::String (payload));
    }

private:
    juce::StringArray& delivered;
};
} // namespace

// Host lines addressed to a product reach it through the product manager; a code without
// a product is accepted and changes nothing else.
TEST (MailboxRouting, ProductLinesReachTheProductManager)
{
    tsl::test::TempProgramTree tree;
    comm::getMailboxFolder().createDirectory();

    juce::StringArray delivered;
    // The factory captures the list by reference, so the list is declared before the registry and
    // the manager.
    const products::ProductRegistry registry { { "REC", [&delivered] { return std::make_unique<CountingProduct> (delivered); } } };
    products::ProductMgr products (registry);
    comm::Comm link (juce::ValueTree ("APP_STATE"), products);

    const juce::String guestLines = "G1:A|\r\nG2:B|\r\n";
    ASSERT_TRUE (comm::getGuestOutboxFile().replaceWithText (guestLines));
    ASSERT_TRUE (comm::getHostOutboxFile().replaceWithText ("H1:ZZZ.Apply|x\r\n"));
    // Counted after both outboxes exist, so that the one extra file found later comes from the
    // processing.
    const auto filesBefore = comm::getMailboxFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories);

    EXPECT_EQ (link.processHostOutbox(), 1);
    EXPECT_EQ (link.getLastReceived(), 1);
    EXPECT_EQ (products.findProduct ("ZZZ"), nullptr);
    EXPECT_TRUE (delivered.isEmpty());
    EXPECT_EQ (comm::getGuestOutboxFile().loadFileAsString(), guestLines);
    EXPECT_EQ (link.getCurrentMessageId(), 0);
    EXPECT_EQ (comm::getMailboxFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), filesBefore + 1)
        << "only the guest comm state is new";

    // H1 stands in the file again but was already received, so the result is 1, for H2 alone. The
    // product code ends at the first dot: "REC" picks the product, and the remaining dots and bars
    // arrive intact.
    ASSERT_TRUE (comm::getHostOutboxFile().replaceWithText ("H1:ZZZ.Apply|x\r\nH2:REC.Apply.Now|p|q\r\n"));
    EXPECT_EQ (link.processHostOutbox(), 1);
    EXPECT_EQ (delivered, juce::StringArray ({ "Apply.Now|p|q" }));
}
