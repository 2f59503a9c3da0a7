/*
 * Times one end of a mailbox made of files: taking in host lines, appending guest lines, and the
 * scanning and compacting of the guest outbox. The benchmarks that touch files first point the
 * program's paths at a scratch tree and then write outbox and state files into it. Where a link is
 * used, it is built after those files are in place, so that it meets them from its start. The
 * plain reads and the in-memory scan give costs to set against those of the sends and of the whole
 * compaction step.
 */
#include "comm/Comm.h"
#include "comm/MailboxFiles.h"
#include "platform/Paths.h"

#include <benchmark/benchmark.h>

namespace
{
// A throw-away program tree whose mailbox folder the link uses.
class ScratchMailbox
{
public:
    // The paths in force are saved in the initialiser, before the body replaces them, so that the
    // destructor can put them back.
    ScratchMailbox()
        : previous (platform::getPaths())
    {
        // TemporaryFile only picks an unused name and creates nothing, so the name can serve as a
        // folder. createDirectory makes the missing parents too.
        root.getFile().getChildFile ("bin").getChildFile ("temp").createDirectory();
        platform::setPaths (platform::Paths (root.getFile().getChildFile ("bin")));
    }

    ~ScratchMailbox()
    {
        platform::setPaths (previous);
        // TemporaryFile's own destructor can delete a file or an empty folder but not a filled
        // one, so the tree is removed here first.
        root.getFile().deleteRecursively();
    }

private:
    juce::TemporaryFile root;
    platform::Paths previous;
};

// Does nothing with a message, so the timings hold the link's work and no product's.
class NullProductHandler final : public IProductMessageHandler
{
public:
    void processHostMessageStr (const juce::String&, const juce::String&, const juce::String&) override {}
};

// Ids run from G1 to G<count>, each line ending in CR LF; a count of 0 gives an empty text.
juce::String guestLines (int count)
{
    juce::MemoryOutputStream out;
    for (auto id = 1; id <= count; ++id)
        out << "G" << id << ":NOTE_VEL|12,0,3,100;13,0,3,90;\r\n";
    return out.toUTF8();
}

// Replaces the file with the text's UTF-8 bytes, with no header and no change of line ends. For an
// empty text replaceWithData deletes the file instead of leaving an empty one.
void writeExactly (const juce::File& file, const juce::String& text)
{
    file.replaceWithData (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

void prefillGuestOutbox (int lines)
{
    writeExactly (comm::getGuestOutboxFile(), guestLines (lines));
    // The state agrees with the outbox: after 1,000 lines it names G1000 as the current id, and H0
    // as the last host line received.
    writeExactly (comm::getGuestCommStateFile(), "currentMessageId=G" + juce::String (lines) + "\r\nlastReceived=H0");
    comm::getHostCommStateFile().deleteFile();
}
} // namespace

// A host outbox of 10,000 new lines, each addressed to a product, processed in one batch.
static void BM_ProcessHostOutbox10000Lines (benchmark::State& state)
{
    ScratchMailbox mailbox;
    NullProductHandler products;

    juce::MemoryOutputStream outbox;
    for (auto id = 1; id <= 10000; ++id)
        outbox << "H" << id << ":PDM.Apply|pedals:D-C#B-E#F-G-A#|staff:3|bar:12\r\n";
    writeExactly (comm::getHostOutboxFile(), outbox.toUTF8());

    for (auto _ : state)
    {
        state.PauseTiming();
        // The state must go before the link is built: a record of received lines from the previous
        // iteration would turn this run into one of skipping.
        comm::getGuestCommStateFile().deleteFile();
        auto link = std::make_unique<comm::Comm> (juce::ValueTree ("APP_STATE"), products);
        state.ResumeTiming();

        benchmark::DoNotOptimize (link->processHostOutbox());

        state.PauseTiming();
        link.reset();
        state.ResumeTiming();
    }

    // Counts lines, not batches, so the reported rate is host lines per second.
    state.SetItemsProcessed (state.iterations() * 10000);
}
BENCHMARK (BM_ProcessHostOutbox10000Lines)->Unit (benchmark::kMillisecond);

// The same outbox once every line was handled: reading and skipping only.
static void BM_ProcessHostOutbox10000HandledLines (benchmark::State& state)
{
    ScratchMailbox mailbox;
    NullProductHandler products;

    juce::MemoryOutputStream outbox;
    for (auto id = 1; id <= 10000; ++id)
        outbox << "H" << id << ":PDM.Apply|pedals:D-C#B-E#F-G-A#|staff:3|bar:12\r\n";
    writeExactly (comm::getHostOutboxFile(), outbox.toUTF8());
    // H10000 is the last id in the outbox, so no line is new and one link can serve all
    // iterations.
    writeExactly (comm::getGuestCommStateFile(), "currentMessageId=G0\r\nlastReceived=H10000");
    comm::Comm link (juce::ValueTree ("APP_STATE"), products);

    for (auto _ : state)
        benchmark::DoNotOptimize (link.processHostOutbox());

    state.SetItemsProcessed (state.iterations() * 10000);
}
BENCHMARK (BM_ProcessHostOutbox10000HandledLines)->Unit (benchmark::kMillisecond);

// 1,000 sends in a row against a host that never compacts (no host comm state).
static void BM_SendGuestText1000 (benchmark::State& state)
{
    ScratchMailbox mailbox;
    NullProductHandler products;

    for (auto _ : state)
    {
        state.PauseTiming();
        // Starts each iteration without an outbox, so that the lines of earlier iterations don't
        // add to the cost of this one.
        prefillGuestOutbox (0);
        comm::Comm link (juce::ValueTree ("APP_STATE"), products);
        state.ResumeTiming();

        for (auto i = 0; i < 1000; ++i)
            link.sendGuestText ("NOTE_VEL|12,0,3,100;13,0,3,90;");
    }

    state.SetItemsProcessed (state.iterations() * 1000);
}
BENCHMARK (BM_SendGuestText1000)->Unit (benchmark::kMillisecond);

// One send with the given number of lines already in the outbox...
static void BM_SendGuestTextWithOutboxLines (benchmark::State& state)
{
    ScratchMailbox mailbox;
    NullProductHandler products;
    prefillGuestOutbox (static_cast<int> (state.range (0)));
    comm::Comm link (juce::ValueTree ("APP_STATE"), products);

    for (auto _ : state)
        link.sendGuestText ("NOTE_VEL|12,0,3,100;13,0,3,90;");
}
// The fixed 200 iterations bound the growth of the outbox, as each send adds to it: a run that
// starts at 1,000 lines ends near 1,200.
BENCHMARK (BM_SendGuestTextWithOutboxLines)->Arg (0)->Arg (1000)->Arg (10000)->Arg (100000)->Iterations (200)->Unit (benchmark::kMicrosecond);

// ...against the read of that outbox alone.
static void BM_ReadGuestOutboxLines (benchmark::State& state)
{
    ScratchMailbox mailbox;
    prefillGuestOutbox (static_cast<int> (state.range (0)));

    for (auto _ : state)
    {
        // loadFileAsData appends to the block, so each iteration needs a new one; its allocation
        // is part of the time. For 0 lines there is no file, and the call returns false.
        juce::MemoryBlock bytes;
        benchmark::DoNotOptimize (comm::getGuestOutboxFile().loadFileAsData (bytes));
    }
}
BENCHMARK (BM_ReadGuestOutboxLines)->Arg (0)->Arg (1000)->Arg (10000)->Arg (100000)->Iterations (200)->Unit (benchmark::kMicrosecond);

// ...and against reading it as text, the usual way of reading a whole file.
static void BM_ReadGuestOutboxLinesAsText (benchmark::State& state)
{
    ScratchMailbox mailbox;
    prefillGuestOutbox (static_cast<int> (state.range (0)));

    for (auto _ : state)
        benchmark::DoNotOptimize (comm::getGuestOutboxFile().loadFileAsString());
}
BENCHMARK (BM_ReadGuestOutboxLinesAsText)->Arg (0)->Arg (1000)->Arg (10000)->Arg (100000)->Iterations (200)->Unit (benchmark::kMicrosecond);

// The scan that every send makes over the outbox, alone.
static void BM_CompactionScanLines (benchmark::State& state)
{
    // Text and byte count are prepared once, outside the loop, and no file is involved.
    const auto text = guestLines (static_cast<int> (state.range (0)));
    const auto numBytes = text.getNumBytesAsUTF8();
    for (auto _ : state)
        benchmark::DoNotOptimize (comm::compactedGuestOutbox (text.toRawUTF8(), numBytes, -1));
}
BENCHMARK (BM_CompactionScanLines)->Arg (1000)->Arg (10000)->Arg (100000)->Unit (benchmark::kMicrosecond);

// The link's whole compaction step (host state, read, scan) at the same sizes.
static void BM_CompactGuestOutboxLines (benchmark::State& state)
{
    ScratchMailbox mailbox;
    NullProductHandler products;
    prefillGuestOutbox (static_cast<int> (state.range (0)));
    comm::Comm link (juce::ValueTree ("APP_STATE"), products);

    for (auto _ : state)
        link.compactGuestOutbox();
}
// The prefill leaves no host state file, so successive iterations meet the same outbox.
BENCHMARK (BM_CompactGuestOutboxLines)->Arg (0)->Arg (1000)->Arg (10000)->Arg (100000)->Iterations (200)->Unit (benchmark::kMicrosecond);
