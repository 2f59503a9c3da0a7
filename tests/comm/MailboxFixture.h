/*
 * Sets up a comm::Comm link in a temporary program tree, with fakes in place of the editor, the
 * product handler, the host trigger and the clock. The fakes record what the link sends them, and
 * the editor also passes the mailbox messages back to the link, so a test can drive a whole
 * exchange through files. Time and trigger counts are plain fixture members that the link reaches
 * through references. Calling makeComm again gives a second link on the same state.
 */
#pragma once

#include "comm/Comm.h"
#include "comm/MailboxFiles.h"
#include "model/Exception.h"
#include "support/TempProgramTree.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <vector>

namespace tsl::test
{

// The editor product as the host link sees it. Like the real editor it hands the mailbox
// messages back to the link.
class FakeEditor final : public comm::IEditorProduct
{
public:
    // Not owned. While it is null, messages are recorded but not passed back.
    comm::Comm* comm = nullptr;
    std::vector<comm::AppMsg> messages;
    std::vector<bool> syncCalls;
    bool playing = false;
    // Works once: handleAppMessage clears it before throwing, so the message after the failing one
    // is handled normally.
    bool throwOnNextMessage = false;

    void handleAppMessage (const comm::AppMsg& message) override
    {
        // Recorded before the throw, so a test also sees the message that failed.
        messages.push_back (message);

        if (std::exchange (throwOnNextMessage, false))
            throw model::Exception ("unreadable host text");

        if (comm == nullptr)
            return;
        if (message.id == comm::appMsgIds::startComm)
            comm->resetMailbox();
        else if (message.id == comm::appMsgIds::startAutomConsume)
            comm->startAutoConsume();
        else if (message.id == comm::appMsgIds::stopAutomConsume)
            comm->stopAutoConsume();
    }

    void syncTransport (bool syncPlayStatus) override { syncCalls.push_back (syncPlayStatus); }
    bool isTransportPlaying() const override { return playing; }
};

struct ProductMessage
{
    juce::String code, methodId, payload;
    bool operator== (const ProductMessage&) const = default;
};

class FakeProductHandler final : public IProductMessageHandler
{
public:
    std::vector<ProductMessage> messages;

    void processHostMessageStr (const juce::String& code, const juce::String& methodId, const juce::String& payload) override
    {
        messages.push_back ({ code, methodId, payload });
    }
};

// The link owns its trigger, so the count lives outside as a reference and can still be read after
// the link is gone.
class CountingTrigger final : public comm::IHostTrigger
{
public:
    explicit CountingTrigger (int& count) : triggers (count) {}
    void triggerHostPlugin() override { ++triggers; }

private:
    int& triggers;
};

// A temporary program tree with an empty mailbox folder, and a host link wired to fakes.
class MailboxTest : public ::testing::Test
{
protected:
    // The members are built by now, so the temporary tree exists before the folder is created in
    // it.
    MailboxTest()
    {
        mailbox().createDirectory();
        comm = makeComm();
    }

    std::unique_ptr<comm::Comm> makeComm()
    {
        auto c = std::make_unique<comm::Comm> (appState, products, [this] { return &editor; });
        c->setHostTrigger (std::make_unique<CountingTrigger> (triggers));
        c->setClock ([this] { return now; });
        // The editor follows the link made last. In an assignment to comm this runs before the old
        // link is destroyed, so the pointer already leads to the new one.
        editor.comm = c.get();
        return c;
    }

    static juce::File mailbox() { return comm::getMailboxFolder(); }
    static juce::File file (const char* name) { return mailbox().getChildFile (name); }

    // Exact bytes in and out: no line-end conversion.
    static void writeBytes (const char* name, const juce::String& bytes)
    {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE (file (name).replaceWithData (bytes.toRawUTF8(), bytes.getNumBytesAsUTF8()));
    }

    static void writeRaw (const char* name, const void* data, size_t size)
    {
        ASSERT_TRUE (file (name).replaceWithData (data, size));
    }

    static juce::String readBytes (const char* name)
    {
        // Stays empty when the file cannot be read, so a missing file and an empty one both give
        // "".
        juce::MemoryBlock block;
        file (name).loadFileAsData (block);
        return block.toString();
    }

    // The order of these members matters: comm comes last and is destroyed first, while the state,
    // the editor, the handler and the counter it refers to still exist.
    juce::ScopedJuceInitialiser_GUI juce;
    TempProgramTree tree;
    juce::ValueTree appState { "APP_STATE" };
    FakeEditor editor;
    FakeProductHandler products;
    int triggers = 0;
    // The time the link sees. It moves only when a test changes it.
    juce::int64 now = 0;
    std::unique_ptr<comm::Comm> comm;
};

} // namespace tsl::test
