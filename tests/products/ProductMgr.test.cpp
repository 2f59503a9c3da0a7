/*
 * Checks how the product manager finds, creates, starts and removes products by code, and how it
 * writes their host plug-in files. Some tests use the built-in registry and compare it with a
 * table of expected values. Others pass in a small registry whose product notes each event in a
 * Journal. The test owns that Journal, so it can still be read, and its stored completion called,
 * after the product has been removed.
 */
#include "products/ProductMgr.h"
#include "support/TempProgramTree.h"

#include <gtest/gtest.h>

namespace
{
struct ProductInfo
{
    const char* code;
    const char* id;
    const char* name;
    const char* pluginFile;
};

// Has to match the built-in registry one for one: the number of rows is compared with the
// registry's size and each code is looked up there. A new product therefore needs a row here. The
// last field is the bare file name, without a folder.
const ProductInfo allProducts[] = {
    { "TSL", "Tessarel", "Tessarel", "TSL.plg" },
    { "STW", "StickwiseTool", "Stickwise Tool", "TSL_StickwiseTool.plg" },
    { "BWC", "Bowchart", "Bowchart Tool", "TSL_Bowchart.plg" },
    { "LSM", "Loopsmith", "Loopsmith Tool", "TSL_Loopsmith.plg" },
    { "TVB", "TavrinBar", "Tavrin Bar", "TSL_TavrinBar.plg" },
    { "OKB", "OskerBar", "Osker Bar", "TSL_OskerBar.plg" },
    { "RCL", "Reelcast", "Reelcast", "TSL_Reelcast.plg" },
    { "CDW", "Cedarwind", "Cedarwind Tool", "TSL_Cedarwind.plg" },
    { "VNT", "VennickTool", "Vennick Tool", "TSL_VennickTool.plg" },
    { "SPW", "Splitwave", "Splitwave", "TSL_Splitwave.plg" },
    { "PGW", "Pagewright", "Pagewright", "TSL_Pagewright.plg" },
    { "PDM", "Pedalmap", "Pedalmap", "TSL_Pedalmap.plg" },
    { "KSH", "Keyshift", "Keyshift", "TSL_Keyshift.plg" },
    { "SDL", "Strideline", "Strideline", "TSL_Strideline.plg" },
    { "OVL", "Ovrelle", "Ovrelle", "TSL_Ovrelle.plg" },
};

// A product that records what happens to it. Its start-up either completes at once or
// waits until the test completes it.
struct Journal
{
    int created = 0;
    int startUps = 0;
    juce::StringArray delivered;
    // Filled only by a deferred start-up. Calling it does not clear it, so a test can call it
    // twice, or call it after the product has been removed.
    std::function<void()> pendingCompletion;
};

class RecordingProduct final : public products::Product
{
public:
    RecordingProduct (Journal& j, bool deferStartUp) : journal (j), defer (deferStartUp) { ++journal.created; }

    juce::String getCode() const override { return "REC"; }
    juce::String getId() const override { return "Recording"; }
    juce::String getName() const override { return "Recording"; }

    void startUp (std::function<void()> completion) override
    {
        ++journal.startUps;
        // Without deferral the completion runs inside startUp() itself, so the first message has
        // been delivered before the manager's processHostMessageStr() returns to the test.
        if (defer)
            journal.pendingCompletion = std::move (completion);
        else
            completion();
    }

    void processHostMessageStr (juce::StringRef methodId, juce::StringRef payload) override
    {
        // isStarted() is read at the moment of delivery, so an entry also shows whether the
        // message came before or after the change of state: "Apply" with "two" gives "Apply|two
        // started".
        journal.delivered.add (juce::String (methodId) + "|" + juce::String (payload) + (isStarted() ? " started" : " starting"));
    }

private:
    Journal& journal;
    bool defer;
};

// The REC factory keeps a reference to the journal, so the journal has to outlive the registry and
// the products made from it; the tests declare it first. NUL is a registered code whose factory
// makes nothing, which is a different case from an unregistered code.
products::ProductRegistry recordingRegistry (Journal& journal, bool deferStartUp)
{
    return { { "REC", [&journal, deferStartUp] { return std::make_unique<RecordingProduct> (journal, deferStartUp); } },
             { "NUL", [] { return std::unique_ptr<products::Product>(); } } };
}

juce::StringArray allCodes()
{
    juce::StringArray codes;
    for (const auto& p : allProducts)
        codes.add (p.code);
    return codes;
}
} // namespace

TEST (ProductRegistry, HoldsEveryProductWithItsIdAndName)
{
    // Tools build their (hidden) panels when they are made.
    juce::ScopedJuceInitialiser_GUI juceGui;
    products::ProductMgr mgr;
    // The listed codes all differ, so equal sizes together with a successful lookup of each row
    // rule out a registry entry that the table lacks.
    EXPECT_EQ (products::getProductRegistry().size(), std::size (allProducts));

    for (const auto& expected : allProducts)
    {
        SCOPED_TRACE (expected.code);
        auto* product = mgr.getProduct (expected.code);
        ASSERT_NE (product, nullptr);
        EXPECT_EQ (product->getCode(), expected.code);
        EXPECT_EQ (product->getId(), expected.id);
        EXPECT_EQ (product->getName(), expected.name);
        EXPECT_EQ (product->getHostPluginFile().getFileName(), expected.pluginFile);
    }
}

TEST (ProductMgr, CreatesOnFirstUseOnlyAndFindNeverCreates)
{
    products::ProductMgr mgr;
    EXPECT_EQ (mgr.findProduct ("PDM"), nullptr);

    auto* first = mgr.getProduct ("PDM");
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (mgr.getProduct ("PDM"), first);
    EXPECT_EQ (mgr.findProduct ("PDM"), first);

    mgr.removeProduct ("PDM");
    EXPECT_EQ (mgr.findProduct ("PDM"), nullptr);
}

TEST (ProductMgr, UnknownCodesMakeNothing)
{
    Journal journal;
    const auto registry = recordingRegistry (journal, false);
    products::ProductMgr mgr (registry);

    // Matching is exact: a change of case, an empty code and a trailing space all miss. NUL is
    // registered, but its null result has to look the same to callers as an unknown code, for
    // messages as well as for lookups.
    for (const auto* code : { "rec", "ABC", "", "NUL", "REC " })
    {
        SCOPED_TRACE (code);
        EXPECT_EQ (mgr.getProduct (code), nullptr);
        mgr.processHostMessageStr (code, "x", "p");
        EXPECT_EQ (mgr.findProduct (code), nullptr);
    }
    EXPECT_EQ (journal.created, 0);
    // Shows that the registry does work for the exact code, so the zero count above is not the
    // result of a bad set-up.
    EXPECT_NE (mgr.getProduct ("REC"), nullptr);
}

TEST (ProductMgr, FirstHostMessageCreatesStartsThenDelivers)
{
    Journal journal;
    const auto registry = recordingRegistry (journal, false);
    products::ProductMgr mgr (registry);

    mgr.processHostMessageStr ("REC", "USER_TRIGGER", "one");
    mgr.processHostMessageStr ("REC", "Apply", "two");

    EXPECT_EQ (journal.created, 1);
    EXPECT_EQ (journal.startUps, 1);
    // The first message is delivered before the product counts as started. The second finds it
    // started and goes straight through, without another start-up.
    EXPECT_EQ (journal.delivered, juce::StringArray ({ "USER_TRIGGER|one starting", "Apply|two started" }));
    EXPECT_TRUE (mgr.findProduct ("REC")->isStarted());
}

TEST (ProductMgr, MessagesDuringAStartUpInProgressAreDropped)
{
    Journal journal;
    const auto registry = recordingRegistry (journal, true);
    products::ProductMgr mgr (registry);

    // The start-up stays open here. "first" caused it and is kept with its empty payload until the
    // completion runs, while "second" arrives in between and is lost.
    mgr.processHostMessageStr ("REC", "first", "");
    mgr.processHostMessageStr ("REC", "second", "");
    EXPECT_TRUE (journal.delivered.isEmpty());
    EXPECT_TRUE (mgr.findProduct ("REC")->isStarting());

    ASSERT_TRUE (journal.pendingCompletion);
    journal.pendingCompletion();
    journal.pendingCompletion(); // a second completion must not deliver again

    mgr.processHostMessageStr ("REC", "third", "");
    EXPECT_EQ (journal.startUps, 1);
    EXPECT_EQ (journal.delivered, juce::StringArray ({ "first| starting", "third| started" }));
}

TEST (ProductMgr, CompletionAfterTheProductIsGoneDoesNothing)
{
    Journal journal;
    const auto registry = recordingRegistry (journal, true);
    products::ProductMgr mgr (registry);

    mgr.processHostMessageStr ("REC", "first", "");
    mgr.removeProduct ("REC");
    // The journal still holds the completion although the manager has let the product go, so the
    // call must neither reach for that product nor deliver the waiting message.
    journal.pendingCompletion();
    EXPECT_TRUE (journal.delivered.isEmpty());
}

TEST (ProductMgr, PedalmapIsCreatedAndStartedOnceByItsFirstHostMessage)
{
    products::ProductMgr mgr;
    mgr.processHostMessageStr ("PDM", "x", "p");
    auto* pedalmap = mgr.findProduct ("PDM");
    ASSERT_NE (pedalmap, nullptr);
    EXPECT_TRUE (pedalmap->isStarted());

    mgr.processHostMessageStr ("PDM", "x", "p");
    EXPECT_EQ (mgr.findProduct ("PDM"), pedalmap);

    // Real messages, not just lookups: a code that does not match exactly must not create a
    // product by this route either.
    mgr.processHostMessageStr ("pdm", "x", "p");
    mgr.processHostMessageStr ("ABC", "x", "p");
    EXPECT_EQ (mgr.findProduct ("pdm"), nullptr);
    EXPECT_EQ (mgr.findProduct ("ABC"), nullptr);
}

TEST (ProductMgr, InstallsEveryHostPluginFileBesideTheProgramFolder)
{
    juce::ScopedJuceInitialiser_GUI juceGui;
    tsl::test::TempProgramTree tree;
    products::ProductMgr mgr;

    auto codes = allCodes();
    // Moves TSL from first to last, so the result must not depend on its file being written before
    // the others.
    codes.removeString ("TSL");
    codes.add ("TSL");
    EXPECT_TRUE (mgr.installHostPlugins (codes));

    for (const auto& expected : allProducts)
    {
        SCOPED_TRACE (expected.code);
        const auto file = tree.getRoot().getChildFile (expected.pluginFile);
        EXPECT_TRUE (file.existsAsFile());
        // The source has plain \n line ends and the file has \r\n. A source that already held \r\n
        // would become \r\r\n here and no longer match.
        EXPECT_EQ (file.loadFileAsString(), mgr.getProduct (expected.code)->getHostPluginSource().replace ("\n", "\r\n"));
    }

    // Nothing but the plug-in files and the program folder.
    EXPECT_EQ (tree.getRoot().getNumberOfChildFiles (juce::File::findFiles), static_cast<int> (std::size (allProducts)));
}

TEST (ProductMgr, ReportsAHostPluginFileThatCouldNotBeWritten)
{
    tsl::test::TempProgramTree tree;
    products::ProductMgr mgr;

    // A program folder whose parent does not exist: no plug-in file can be written there.
    platform::setPaths (platform::Paths (tree.getRoot().getChildFile ("missing/bin")));

    EXPECT_FALSE (mgr.installHostPlugin ("PDM"));
    EXPECT_FALSE (mgr.installHostPlugins ({ "PDM", "TSL" }));
    // Fails for a different reason than the folder: the code is not registered.
    EXPECT_FALSE (mgr.installHostPlugin ("ABC"));
    // A failed installation must not create the absent parent folder as a side effect.
    EXPECT_FALSE (tree.getRoot().getChildFile ("missing").exists());
}
