// The host plug-in texts the program writes, run in the ManuScript interpreter beside the
// fixed host plug-in "TSE", against a fake Sibelius.

#include "hostsim/manuscript/FakeSibelius.h"
#include "hostsim/manuscript/Interpreter.h"
#include "products/ProductMgr.h"
#include "support/TempProgramTree.h"

#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
std::string fileText (const juce::File& file) { return file.loadFileAsString().toStdString(); }

juce::File tseSource() { return juce::File (TSL_PLUGIN_TEXTS_DIR).getChildFile ("TSE.plg"); }
} // namespace

using InterpretedHostPlugins = tsl::test::GuiTest;

// Each registered product whose host plug-in text isn't empty has that text installed, loaded
// after TSE, initialised and, where the table gives a payload, run. A script error counts against
// that tool alone and the loop goes on, while a failed ASSERT ends the whole test.
TEST_F (InterpretedHostPlugins, EveryWrittenTextParsesAndItsRunTriggersItsProduct)
{
    tsl::test::TempProgramTree tree;
    products::ProductMgr products;
    // TSE.plg is copied into the tree's root once, and each round loads it again from there.
    ASSERT_TRUE (tseSource().copyFileTo (tree.getRoot().getChildFile ("TSE.plg")));
    tree.getProgramFolder().getChildFile ("temp").createDirectory();

    // The payload each tool's Run sends with the drum score's first bar selected; null: its
    // Run needs more of Sibelius than the fake offers, so it is only parsed and initialised.
    const std::map<juce::String, const char*> payloads {
        { "STW", "" },
        { "BWC", "" },
        { "LSM", "" },
        { "CDW", "" },
        { "VNT", "" },
        { "PGW", R"({"pageCount":1})" },
        { "PDM", R"({"name":"C","isMajor":1})" },
        { "SDL", R"({"bars":[{ "n":1, "length":1024}],"staves":[{"n":1,"bars":[{"n":1,"chordSymbols":[]}]}]})" },
        { "SPW", nullptr },
        { "KSH", nullptr },
        { "TSL", nullptr },
    };

    // Counts the tools that really had a text, so the test can't pass by skipping them all.
    auto checked = 0;
    for (const auto& entry : products::getProductRegistry())
    {
        SCOPED_TRACE (entry.code);
        auto* product = products.getProduct (entry.code);
        ASSERT_NE (product, nullptr);
        if (product->getHostPluginSource().isEmpty())
            continue;
        ++checked;
        ASSERT_TRUE (products.installHostPlugin (entry.code));
        const auto file = product->getHostPluginFile();
        const auto pluginName = file.getFileNameWithoutExtension().toStdString();

        // A new interpreter and a new fake for each tool keep one tool's menu entries and launches
        // out of the next tool's counts, which must be exactly one.
        manuscript::Interpreter interpreter;
        auto sibelius = std::make_shared<manuscript::FakeSibelius>();
        sibelius->activeScore = manuscript::makeDrumScore();
        sibelius->launcher = [] (const std::string&)
        { return true; };
        interpreter.setSibelius (sibelius);
        try
        {
            interpreter.load ("TSE", fileText (tree.getRoot().getChildFile ("TSE.plg")), tree.getRoot().getChildFile ("TSE.plg").getFullPathName().toStdString());
            interpreter.load (pluginName, fileText (file), file.getFullPathName().toStdString());
            interpreter.call (pluginName, "Initialize");
        }
        catch (const manuscript::ScriptError& error)
        {
            ADD_FAILURE() << error.what();
            continue;
        }
        ASSERT_EQ (interpreter.getMenuEntries().size(), 1u);
        EXPECT_EQ (interpreter.getMenuEntries()[0].plugin, pluginName);
        EXPECT_EQ (interpreter.getMenuEntries()[0].method, "Run");

        const auto expected = payloads.find (entry.code);
        // A tool with a plug-in text but no row in the table fails here. An empty payload still
        // means a run; only null stops after the menu checks.
        ASSERT_NE (expected, payloads.end()) << "no expectation for this tool";
        if (expected->second == nullptr)
            continue;

        const auto outbox = tree.getProgramFolder().getChildFile ("temp").getChildFile ("hostOutbox.txt");
        // The tools share one program tree, so a line left by the tool before would otherwise
        // still be in the file when this one is compared.
        outbox.deleteFile();
        try
        {
            interpreter.call (pluginName, "Run");
        }
        catch (const manuscript::ScriptError& error)
        {
            ADD_FAILURE() << error.what();
            continue;
        }
        // The whole file is compared, so a second message fails too. For PGW it must read
        // H1:PGW.USER_TRIGGER|{"pageCount":1} and end in CR LF.
        EXPECT_EQ (fileText (outbox), "H1:" + entry.code.toStdString() + ".USER_TRIGGER|" + expected->second + "\r\n");
        ASSERT_EQ (sibelius->launched.size(), 1u);
        EXPECT_EQ (sibelius->launched[0], tree.getProgramFolder().getChildFile ("Tessarel").getFullPathName().toStdString());
    }
    EXPECT_GE (checked, 10);
}
