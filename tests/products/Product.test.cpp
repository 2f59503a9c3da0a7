/*
 * Checks the folders and plug-in file names that products derive from a temporary program tree,
 * and the unpacking of gzip-compressed text.
 */
#include "products/ProductMgr.h"
#include "support/TempProgramTree.h"

#include <gtest/gtest.h>

namespace
{
products::EmbeddedResource keep (const juce::MemoryBlock& block)
{
    return { block.getData(), block.getSize() };
}

juce::MemoryBlock gzip (const juce::String& text)
{
    // The compressor needs a scope of its own: its destructor writes the last bytes, so the block
    // may be read only after that.
    juce::MemoryOutputStream compressed;
    {
        juce::GZIPCompressorOutputStream gz (compressed, 9, 15 + 16); // gzip header, not zlib
        gz.writeText (text, false, false, nullptr);
    }
    return compressed.getMemoryBlock();
}
} // namespace

TEST (Product, FoldersDeriveFromTheProgramFolder)
{
    tsl::test::TempProgramTree tree;
    products::ProductMgr mgr;

    auto* pedalmap = mgr.getProduct ("PDM");
    ASSERT_NE (pedalmap, nullptr);
    EXPECT_EQ (pedalmap->getPreferencesFolder(), tree.getRoot().getChildFile ("Preferences/Pedalmap"));
    EXPECT_EQ (pedalmap->getTempFolder(), tree.getProgramFolder().getChildFile ("temp/Pedalmap"));
    EXPECT_EQ (pedalmap->getHostPluginFile(), tree.getRoot().getChildFile ("TSL_Pedalmap.plg"));
    // This product's file is plain "TSL.plg", without the "TSL_" and id that the other one has.
    EXPECT_EQ (mgr.getProduct ("TSL")->getHostPluginFile(), tree.getRoot().getChildFile ("TSL.plg"));

    EXPECT_FALSE (pedalmap->getPreferencesFolder().exists());
    EXPECT_TRUE (pedalmap->ensurePreferencesFolder().isDirectory());
    EXPECT_FALSE (pedalmap->getTempFolder().exists());
}

TEST (Product, DecompressEmbeddedKeepsTheTextAndItsLineEnds)
{
    // Mixes both kinds of line end with a character beyond ASCII, so that a conversion of either
    // would show.
    const juce::String text = juce::String::fromUTF8 ("{\n\tInitialize \"()\" {}\r\n\tRun \"() { x = \xe2\x99\xaf; }\"\n}\r\n");
    const auto compressed = gzip (text);

    EXPECT_EQ (products::Product::decompressEmbedded (keep (compressed)), text);
    EXPECT_EQ (products::Product::decompressEmbedded ({}), juce::String());
}
