/*
 * Exercises a product's start-up, its XML files and the installing of its host plug-in, all inside
 * a temporary program tree. Preferences and state are saved and loaded by matching pairs of
 * methods but differ in folder, in whether loading creates that folder, and in how an invalid tree
 * is saved. The file tests compare the bytes or text on disk as well as the return values, because
 * encoding, line ends and untouched old files are part of what is promised.
 */
#include "products/ProductMgr.h"
#include "support/TempProgramTree.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
juce::MemoryBlock gzip (const juce::String& text)
{
    juce::MemoryOutputStream compressed;
    {
        // Adding 16 to the window bits makes zlib write a gzip header. The inner scope ends the
        // compressor, which flushes its last bytes, before the block is read.
        juce::GZIPCompressorOutputStream gz (compressed, 9, 15 + 16);
        gz.writeText (text, false, false, nullptr);
    }
    return compressed.getMemoryBlock();
}

// A product whose host plug-in text is carried compressed, as the real ones are, and whose
// start-up the test completes.
class TestProduct final : public products::Product
{
public:
    TestProduct() = default;
    explicit TestProduct (juce::MemoryBlock compressedPlugin) : plugin (std::move (compressedPlugin)) {}

    juce::String getCode() const override { return "TST"; }
    juce::String getId() const override { return "Testbench"; }
    juce::String getName() const override { return "Test Bench"; }

    juce::String getHostPluginSource() const override
    {
        return decompressEmbedded ({ plugin.getData(), plugin.getSize() });
    }

    // Only counts the call and keeps the completion, so a test can look at the product while it is
    // still starting and finish the start-up when it chooses.
    void startUp (std::function<void()> completion) override
    {
        ++startUps;
        pendingCompletion = std::move (completion);
    }

    void processHostMessageStr (juce::StringRef, juce::StringRef) override {}

    int startUps = 0;
    std::function<void()> pendingCompletion;

private:
    juce::MemoryBlock plugin;
};

// Builds a new, equal tree on each call, so a test can alter one and compare it with another.
juce::ValueTree makeTree()
{
    juce::ValueTree tree ("PREFS");
    // The accented letter tests the encoding; the ampersand and quotes have to be escaped in XML
    // and come back unchanged.
    tree.setProperty ("name", juce::String::fromUTF8 ("Fl\xc3\xbbte & \"solo\""), nullptr);
    tree.setProperty ("count", 3, nullptr);
    juce::ValueTree child ("ITEM");
    child.setProperty ("id", 7, nullptr);
    tree.appendChild (child, nullptr);
    return tree;
}

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

struct ChangeCounter final : juce::ValueTree::Listener
{
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++changes; }
    int changes = 0;
};

// Takes out the CR LF pairs and looks for what remains: "a\r\nb\nc" becomes "ab\nc", which still
// has a line feed.
bool hasLoneLineFeed (const juce::String& text)
{
    return text.replace ("\r\n", "").containsChar ('\n');
}
} // namespace

TEST (ProductStartUp, AProductStartedTwiceRunsItsStartUpOnce)
{
    TestProduct product;
    juce::StringArray ran;

    product.startUpOnce ([&ran] { ran.add ("first"); });
    EXPECT_TRUE (product.isStarting());
    // The product is still starting, so this call neither starts it again nor queues its
    // completion. The third call, made after the start, is dropped in the same way, and "first" is
    // all that runs.
    product.startUpOnce ([&ran] { ran.add ("second"); });
    EXPECT_EQ (product.startUps, 1);

    ASSERT_TRUE (product.pendingCompletion);
    product.pendingCompletion();
    EXPECT_TRUE (product.isStarted());
    EXPECT_FALSE (product.isStarting());

    product.startUpOnce ([&ran] { ran.add ("third"); });
    EXPECT_EQ (product.startUps, 1);
    EXPECT_EQ (ran, juce::StringArray ({ "first" }));
}

TEST (ProductFiles, LoadingPreferencesCreatesTheEmptyFolderAndLeavesTheTree)
{
    tsl::test::TempProgramTree programTree;
    TestProduct product;
    auto tree = makeTree();
    const auto before = tree.toXmlString();

    ASSERT_FALSE (product.getPreferencesFolder().exists());
    EXPECT_FALSE (product.loadPreferencesXml (tree, "prefs.xml"));

    EXPECT_TRUE (product.getPreferencesFolder().isDirectory());
    EXPECT_EQ (product.getPreferencesFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_EQ (tree.toXmlString(), before);

    // Loading state does not create its folder.
    EXPECT_FALSE (product.loadStateXml (tree, "state.xml"));
    EXPECT_FALSE (product.getTempFolder().exists());
}

TEST (ProductFiles, SavedTreesComeBackIntoTheCallersTreeWithItsListeners)
{
    tsl::test::TempProgramTree programTree;
    TestProduct product;

    // Save takes a tree handle by value, while load takes a reference because it may have to point
    // the caller's handle at another tree.
    struct Case
    {
        const char* label;
        std::function<bool (juce::ValueTree)> save;
        std::function<bool (juce::ValueTree&)> load;
        juce::File file;
    };
    const Case cases[] = {
        { "preferences", [&] (juce::ValueTree t) { return product.savePreferencesXml (t, "prefs.xml"); },
          [&] (juce::ValueTree& t) { return product.loadPreferencesXml (t, "prefs.xml"); },
          programTree.getRoot().getChildFile ("Preferences/Testbench/prefs.xml") },
        { "state", [&] (juce::ValueTree t) { return product.saveStateXml (t, "state.xml"); },
          [&] (juce::ValueTree& t) { return product.loadStateXml (t, "state.xml"); },
          programTree.getProgramFolder().getChildFile ("temp/Testbench/state.xml") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        ASSERT_TRUE (c.save (makeTree())) << "the folder is created when missing";

        const auto text = c.file.loadFileAsString();
        // The declaration is followed by an empty line, and both line ends are CR LF.
        EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PREFS")) << text;
        EXPECT_FALSE (hasLoneLineFeed (text));
        // 0xef is the first byte of the UTF-8 byte-order mark.
        EXPECT_NE (static_cast<juce::uint8> (bytesOf (c.file)[0]), 0xef) << "no byte-order mark";

        // The type of a ValueTree node is fixed, so "EMPTY" can become "PREFS" only if the
        // caller's handle is given a new node. JUCE keeps listeners with the handle, and the later
        // property change proves that they moved along.
        juce::ValueTree tree ("EMPTY");
        ChangeCounter counter;
        tree.addListener (&counter);
        ASSERT_TRUE (c.load (tree));
        EXPECT_TRUE (tree.isEquivalentTo (makeTree())) << tree.toXmlString();

        tree.setProperty ("count", 4, nullptr);
        EXPECT_EQ (counter.changes, 1) << "the listener stays attached to the caller's tree";
        // The counter is destroyed before the tree, so it is taken off the list while both exist.
        tree.removeListener (&counter);
    }
}

TEST (ProductFiles, DamagedOrMissingFilesLeaveTheTreeAsItWas)
{
    tsl::test::TempProgramTree programTree;
    TestProduct product;
    const auto folder = product.ensurePreferencesFolder();

    // In order: an empty file, plain text, a closing tag alone, a declaration without a root
    // element, and a byte-order mark with nothing after it.
    const juce::String texts[] = { "", "not xml at all", "</PREFS>", "<?xml version=\"1.0\"?>",
                                   juce::String::fromUTF8 ("\xef\xbb\xbf") };
    for (const auto& text : texts)
    {
        SCOPED_TRACE (text);
        ASSERT_TRUE (folder.getChildFile ("prefs.xml").replaceWithText (text));
        auto tree = makeTree();
        EXPECT_FALSE (product.loadPreferencesXml (tree, "prefs.xml"));
        EXPECT_TRUE (tree.isEquivalentTo (makeTree()));
    }
}

TEST (ProductFiles, AnInvalidTreeEmptiesTheStateFileButLeavesThePreferencesFile)
{
    tsl::test::TempProgramTree programTree;
    TestProduct product;
    ASSERT_TRUE (product.savePreferencesXml (makeTree(), "prefs.xml"));
    ASSERT_TRUE (product.saveStateXml (makeTree(), "state.xml"));
    const auto prefsFile = product.getPreferencesFolder().getChildFile ("prefs.xml");
    const auto stateFile = product.getTempFolder().getChildFile ("state.xml");
    const auto prefsBefore = prefsFile.loadFileAsString();

    // An invalid tree is refused for preferences, which keeps the user's last good file. For state
    // the same input counts as success and leaves an empty file.
    EXPECT_FALSE (product.savePreferencesXml ({}, "prefs.xml"));
    EXPECT_EQ (prefsFile.loadFileAsString(), prefsBefore);

    EXPECT_TRUE (product.saveStateXml ({}, "state.xml"));
    EXPECT_TRUE (stateFile.existsAsFile());
    EXPECT_EQ (stateFile.getSize(), 0);
}

TEST (ProductFiles, ASaveWhoseFolderCannotBeMadeReportsFailureAndWritesNothing)
{
    tsl::test::TempProgramTree programTree;
    TestProduct product;

    // Files stand where the folders should be.
    ASSERT_TRUE (programTree.getRoot().getChildFile ("Preferences").replaceWithText ("x"));
    // The program folder must exist before a file can take the place of its "temp" folder.
    ASSERT_TRUE (programTree.getProgramFolder().createDirectory());
    ASSERT_TRUE (programTree.getProgramFolder().getChildFile ("temp").replaceWithText ("x"));

    EXPECT_FALSE (product.savePreferencesXml (makeTree(), "prefs.xml"));
    EXPECT_FALSE (product.saveStateXml (makeTree(), "state.xml"));
    EXPECT_EQ (programTree.getRoot().getChildFile ("Preferences").loadFileAsString(), "x");
    EXPECT_EQ (programTree.getProgramFolder().getChildFile ("temp").loadFileAsString(), "x");
}

TEST (ProductFiles, TheHostPluginIsWrittenAsUtf8WithCrLfThroughATemporaryFile)
{
    tsl::test::TempProgramTree programTree;

    // Line ends mixed as the stored texts have them, and a character beyond ASCII.
    const auto text = juce::String::fromUTF8 ("{\n\tRun \"() { x = \xe2\x99\xaf; }\"\r\n\tMore \"()\"\n}");
    // The factory runs when the manager needs the product and reads the text by reference, so the
    // text has to outlive the manager.
    const products::ProductRegistry registry { { "TST", [&text] { return std::make_unique<TestProduct> (gzip (text)); } } };
    products::ProductMgr mgr (registry);

    const auto pluginFile = programTree.getRoot().getChildFile ("TSL_Testbench.plg");
    ASSERT_TRUE (programTree.getRoot().createDirectory());
    ASSERT_TRUE (pluginFile.replaceWithText ("old plug-in"));

    // A second name for the old file: a write in place would change it too.
    const auto secondName = programTree.getRoot().getChildFile ("second-name.plg");
    std::filesystem::create_hard_link (pluginFile.getFullPathName().toStdString(), secondName.getFullPathName().toStdString());

    EXPECT_TRUE (mgr.installHostPlugin ("TST"));

    // The two lone line feeds gain a carriage return and the CR LF pair stays as it is, not
    // becoming CR CR LF. No line end is added after the closing brace.
    const juce::String expected = juce::String::fromUTF8 ("{\r\n\tRun \"() { x = \xe2\x99\xaf; }\"\r\n\tMore \"()\"\r\n}");
    const auto bytes = bytesOf (pluginFile);
    EXPECT_EQ (bytes.toString(), expected);
    // Compares sizes as well, because a byte-order mark would add three bytes that the text
    // comparison might not show.
    EXPECT_EQ (static_cast<int> (bytes.getSize()), expected.getNumBytesAsUTF8()) << "UTF-8, no byte-order mark";
    EXPECT_EQ (secondName.loadFileAsString(), "old plug-in") << "the file was replaced, not rewritten";
    // The two files are the new plug-in and the second name of the old one.
    EXPECT_EQ (programTree.getRoot().getNumberOfChildFiles (juce::File::findFiles, "*"), 2) << "no temporary file is left";
}
