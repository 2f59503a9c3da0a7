/*
 * Checks how value trees are kept as XML files in the program's temp folder, and what happens to
 * tree and file when the XML is damaged. NamedValueTree pairs a tree with a file name; save writes
 * it, creating the folder, and load takes over the file's content only if the whole text parses.
 * Otherwise both the tree in memory and the file stay as they were. The UI state functions follow
 * the same rule for damaged files but leave a missing folder alone.
 */
#include "model/settings/NamedValueTree.h"
#include "model/Identifiers.h"
#include "support/TempProgramTree.h"

#include <gtest/gtest.h>

namespace
{
const juce::Identifier STATE_TYPE { "APP_STATE" };

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

// Counts property changes alone; the other listener callbacks keep their empty defaults, so a
// redirected tree or an added child is not counted.
struct CountingListener : juce::ValueTree::Listener
{
    int changes = 0;
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++changes; }
};
} // namespace

TEST (NamedValueTree, SavesAndLoadsInTheTempFolderCreatingIt)
{
    tsl::test::TempProgramTree programTree;
    model::NamedValueTree saved { juce::ValueTree (STATE_TYPE), "AppState.xml" };
    saved.tree.setProperty (ids::hostVersion, 7, nullptr);
    // The line break inside the value has to be escaped in the XML. Written raw, it would show up
    // as a bare LF in the check below.
    saved.tree.appendChild (juce::ValueTree ("CHILD").setProperty ("name", "a\nb", nullptr), nullptr);

    // Without this check the test could not show that save itself creates the folder.
    ASSERT_FALSE (programTree.getProgramFolder().getChildFile ("temp").exists());
    ASSERT_TRUE (saved.save());

    const auto file = programTree.getProgramFolder().getChildFile ("temp/AppState.xml");
    EXPECT_EQ (saved.getFile(), file);
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<APP_STATE")) << text;
    // Removing the CR LF pairs leaves an LF behind only where it stood without a CR.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')) << "every line ends with CR LF";

    model::NamedValueTree loaded { juce::ValueTree (STATE_TYPE), "AppState.xml" };
    ASSERT_TRUE (loaded.load());
    // isEquivalentTo compares type, properties and children by content, whereas == asks whether
    // two handles share the same data.
    EXPECT_TRUE (loaded.tree.isEquivalentTo (saved.tree));
}

TEST (NamedValueTree, CopiesShareTheTreeAndListenersSurviveALoad)
{
    tsl::test::TempProgramTree programTree;
    model::NamedValueTree original { juce::ValueTree (STATE_TYPE), "AppState.xml" };
    original.tree.setProperty (ids::hostVersion, 3, nullptr);
    ASSERT_TRUE (original.save());

    model::NamedValueTree state { juce::ValueTree (STATE_TYPE), "AppState.xml" };
    const auto copy = state;
    // Copying the struct copies a handle, not the data, so both refer to one shared tree.
    EXPECT_EQ (copy.tree, state.tree);

    CountingListener listener;
    state.tree.addListener (&listener);
    ASSERT_TRUE (state.load());
    EXPECT_EQ (static_cast<int> (state.tree[ids::hostVersion]), 3);
    state.tree.setProperty (ids::hostVersion, 4, nullptr);
    // The single change is the step from 3 to 4. Loading brought in the 3 without a property
    // callback, yet the listener stayed attached and heard the later change.
    EXPECT_EQ (listener.changes, 1);
    // The listener is destroyed before the tree, as it is declared later, so it has to be detached
    // while both exist.
    state.tree.removeListener (&listener);
}

TEST (NamedValueTree, DamagedOrMissingFileLeavesTreeAndFileAsTheyWere)
{
    tsl::test::TempProgramTree programTree;
    const auto temp = programTree.getProgramFolder().getChildFile ("temp");
    ASSERT_TRUE (temp.createDirectory());

    std::string binary;
    // 91 is odd, so all 256 byte values occur, each 8 times in 2048 steps. They include NUL, which
    // is why the rows hold std::string and are written with their size.
    for (int i = 0; i < 2048; ++i)
        binary += static_cast<char> ((i * 91) & 0xff);

    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        { "empty file", "" },
        { "not XML", "hostVersion=3\r\n" },
        { "unmatched tags", "<?xml version=\"1.0\"?><APP_STATE hostVersion=\"3\"><A></APP_STATE>" },
        { "binary bytes", binary },
        { "binary after a good start", "<APP_STATE hostVersion=\"3\">" + binary },
        { "a 10 MB line", std::string (10 * 1024 * 1024, 'x') },
        // The XML reader would spin for ever on a processing instruction among content.
        { "processing instruction before text", "<APP_STATE><?pi?>text</APP_STATE>" },
        { "processing instruction found by the fuzzer", "<0><?><0><0?>\xac><0" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = temp.getChildFile ("AppState.xml");
        ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size()));

        model::NamedValueTree state { juce::ValueTree (STATE_TYPE), "AppState.xml" };
        // Memory holds 1 while some damaged files say 3, so a load that took over part of a file
        // before failing would be caught by the value.
        state.tree.setProperty (ids::hostVersion, 1, nullptr);
        EXPECT_FALSE (state.load());
        EXPECT_EQ (state.tree.getType(), STATE_TYPE);
        EXPECT_EQ (static_cast<int> (state.tree[ids::hostVersion]), 1);
        EXPECT_EQ (bytesOf (file), juce::MemoryBlock (c.bytes.data(), c.bytes.size()));
    }

    // A missing file counts as a failed load and adds nothing to the tree.
    model::NamedValueTree missing { juce::ValueTree (STATE_TYPE), "missing.xml" };
    EXPECT_FALSE (missing.load());
    EXPECT_EQ (missing.tree.getNumProperties(), 0);
}

TEST (NamedValueTree, LeadingDeclarationIsTheOnlyProcessingInstructionRead)
{
    // Blank space may stand before the declaration. A processing instruction inside the root
    // element makes the whole text invalid, even though it is otherwise well formed.
    const auto tree = model::parseTreeText (" \r\n<?xml version=\"1.0\"?>\r\n<APP_STATE hostVersion=\"3\"/>");
    EXPECT_EQ (tree.getType(), STATE_TYPE);
    EXPECT_EQ (static_cast<int> (tree[ids::hostVersion]), 3);
    EXPECT_FALSE (model::parseTreeText ("<?xml version=\"1.0\"?><APP_STATE><?x?></APP_STATE>").isValid());
}

TEST (NamedValueTree, TextAmongElementsIsSkipped)
{
    // A value tree has properties and child trees but no place for loose text. "junk", "more" and
    // "tail" are dropped, and the elements around them must still load with their properties.
    const auto tree = model::parseTreeText ("<UI_STATE a=\"1\">junk<TRACK b=\"2\">more</TRACK>tail</UI_STATE>");
    EXPECT_EQ (tree.toXmlString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<UI_STATE a=\"1\"><TRACK b=\"2\"/></UI_STATE>");
}

TEST (NamedValueTree, InvalidTreeIsSavedAsEmptyText)
{
    tsl::test::TempProgramTree programTree;
    const model::NamedValueTree nothing { juce::ValueTree(), "empty.xml" };

    ASSERT_TRUE (nothing.save());
    // getSize also gives 0 for a file that does not exist, so the successful save above is what
    // shows that the file was written. Such an empty file does not load again.
    EXPECT_EQ (nothing.getFile().getSize(), 0);
}

TEST (NamedValueTree, SessionTokenAccessorReadsTheProperty)
{
    juce::ValueTree state (STATE_TYPE);
    // A missing token reads as an empty string, so the caller cannot tell it from a token that was
    // set to empty.
    EXPECT_EQ (model::getWebSocketSessionToken (state), "");
    state.setProperty (ids::webSocketSessionToken, "abc", nullptr);
    EXPECT_EQ (model::getWebSocketSessionToken (state), "abc");
}

TEST (UiStateXml, RoundTripsWithoutCreatingTheFolder)
{
    tsl::test::TempProgramTree programTree;
    juce::ValueTree saved (ids::UISTATE);
    saved.appendChild (juce::ValueTree (ids::TRACKER).setProperty (ids::verticalZoom, 1.5, nullptr), nullptr);

    // Unlike NamedValueTree::save, this leaves a missing folder missing. The second call, after
    // the folder is made, does write the file.
    model::saveUiStateXml (saved);
    EXPECT_FALSE (programTree.getProgramFolder().getChildFile ("temp").exists());

    ASSERT_TRUE (programTree.getProgramFolder().getChildFile ("temp").createDirectory());
    model::saveUiStateXml (saved);
    EXPECT_EQ (model::getUiStateXmlFile(), programTree.getProgramFolder().getChildFile ("temp/uiState.xml"));

    juce::ValueTree loaded (ids::UISTATE);
    model::loadUiStateXml (loaded);
    EXPECT_TRUE (loaded.isEquivalentTo (saved));

    // The closing tag does not match, so loading must leave the property x in place and must not
    // rewrite the file.
    ASSERT_TRUE (model::getUiStateXmlFile().replaceWithText ("<UISTATE><A></UISTATE>"));
    juce::ValueTree kept (ids::UISTATE);
    kept.setProperty ("x", 1, nullptr);
    model::loadUiStateXml (kept);
    EXPECT_EQ (static_cast<int> (kept["x"]), 1);
    EXPECT_EQ (model::getUiStateXmlFile().loadFileAsString(), "<UISTATE><A></UISTATE>");
}
