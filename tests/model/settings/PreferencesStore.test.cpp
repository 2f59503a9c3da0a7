/*
 * Checks the store that hands out one settings file per name from the Preferences folder and
 * passes reads and writes on to it. Calls name the file first, then section and key. getValue goes
 * back to disk each time, while getMap answers from memory once something is loaded, so the two
 * can disagree after the file changes outside the store.
 */
#include "model/settings/PreferencesStore.h"
#include "support/TempProgramTree.h"

#include <gtest/gtest.h>

namespace
{
// The folder is initialised from the tree's root, so the tree has to stay declared above it.
class PreferencesStoreTest : public ::testing::Test
{
protected:
    tsl::test::TempProgramTree tree;
    model::PreferencesStore store;
    juce::File folder = tree.getRoot().getChildFile ("Preferences");

    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
};
} // namespace

TEST_F (PreferencesStoreTest, KeepsOneFilePerNameInThePreferencesFolder)
{
    auto* general = store.getFile ("general");
    ASSERT_NE (general, nullptr);
    // The same pointer comes back for the same name, so values put through one call are there for
    // a later save.
    EXPECT_EQ (store.getFile ("general"), general);
    EXPECT_NE (store.getFile ("automation"), general);
    EXPECT_EQ (general->getFile(), folder.getChildFile ("general.txt"));
}

TEST_F (PreferencesStoreTest, ValuesGoThroughToTheFile)
{
    EXPECT_TRUE (store.setValue ("general", "general", "pluginKey", "F5"));
    EXPECT_TRUE (store.setBool ("general", "general", "pluginKeyValidated", true));

    EXPECT_EQ (folder.getChildFile ("general.txt").loadFileAsString(), "[general]\r\npluginKey=F5\r\npluginKeyValidated=true\r\n");
    EXPECT_EQ (store.getValue ("general", "general", "pluginKey"), "F5");
    EXPECT_TRUE (store.getBool ("general", "general", "pluginKeyValidated"));

    EXPECT_TRUE (store.putValue ("general", "general", "pluginKey", "F6"));
    // This read reloads the file and thereby discards F6.
    EXPECT_EQ (store.getValue ("general", "general", "pluginKey"), "F5") << "put is memory only";

    // The value has to be put again, and save must follow before the next getValue, or the reload
    // would drop F7 too.
    EXPECT_TRUE (store.putValue ("general", "general", "pluginKey", "F7"));
    EXPECT_TRUE (store.save ("general"));
    EXPECT_EQ (store.getValue ("general", "general", "pluginKey"), "F7");
}

TEST_F (PreferencesStoreTest, GetMapLoadsOnlyWhenNothingIsInMemory)
{
    ASSERT_TRUE (folder.getChildFile ("automation.txt").replaceWithText ("[tabs]\ntab0={show:\"1\",tabLabel:\"Mod\"}\n"));

    EXPECT_EQ (store.getMap ("automation", "tabs", "tab0").at ("tabLabel"), "Mod");

    ASSERT_TRUE (folder.getChildFile ("automation.txt").replaceWithText ("[tabs]\ntab0={tabLabel:\"Changed\"}\n"));
    // The map still shows "Mod" although the file has changed; only the explicit load below brings
    // in the new label.
    EXPECT_EQ (store.getMap ("automation", "tabs", "tab0").at ("tabLabel"), "Mod");

    EXPECT_TRUE (store.load ("automation"));
    EXPECT_EQ (store.getMap ("automation", "tabs", "tab0").at ("tabLabel"), "Changed");
}

TEST_F (PreferencesStoreTest, FileExistsOnlyForARegularFile)
{
    EXPECT_FALSE (store.fileExists ("general"));
    // A folder that happens to bear the file's name must not count as an existing settings file.
    ASSERT_TRUE (folder.getChildFile ("automation.txt").createDirectory());
    EXPECT_FALSE (store.fileExists ("automation"));
    ASSERT_TRUE (store.setValue ("general", "general", "k", "v"));
    EXPECT_TRUE (store.fileExists ("general"));
}

TEST_F (PreferencesStoreTest, PluginKeyValidatedFlagLivesInMemory)
{
    EXPECT_FALSE (store.getPluginKeyValidatedFlag());
    store.setPluginKeyValidatedFlag (true);
    EXPECT_TRUE (store.getPluginKeyValidatedFlag());
    // Setting the flag must not write the general file, unlike setBool with the pluginKeyValidated
    // key.
    EXPECT_FALSE (store.fileExists ("general"));
}

// The process-wide store cannot come back once deleted, so this is the only test that
// touches it.
TEST (PreferencesStoreInstance, IsCreatedOncePerRun)
{
    auto* first = model::PreferencesStore::getInstance();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (model::PreferencesStore::getInstance(), first);

    model::PreferencesStore::deleteInstance();
    EXPECT_EQ (model::PreferencesStore::getInstance(), nullptr);
}
