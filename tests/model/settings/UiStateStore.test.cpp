/*
 * Checks a store of UI values grouped by owner, and the keeper base class through which components
 * put their values there and fetch them back. A keeper has a key: keep fills the map under that
 * key through saveUiState, and restore hands the map to loadUiState. The store lives in memory for
 * the run and can be written to a text file, but a new store does not read that file. Values are
 * held as text, so the rules for converting them are tested too.
 */
#include "model/settings/UiStateStore.h"
#include "support/TempProgramTree.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
juce::String visible (const juce::String& text)
{
    return text.replace ("\r", "\\r").replace ("\n", "\\n");
}

// A component that remembers a zoom factor and a flag.
class ZoomingThing : public model::UiStateKeeper
{
public:
    ZoomingThing()
        : model::UiStateKeeper ("zoomingThing")
    {
    }

    float zoom = 1.0f;
    bool snapping = false;

    // A key that is absent gives nullopt, so the field returns to its default and does not keep
    // its former value.
    void loadUiState (ValueMap& values) override
    {
        zoom = readFloat (values, "zoom").value_or (1.0f);
        snapping = readBool (values, "snapping").value_or (false);
    }

    void saveUiState (ValueMap& values) override
    {
        writeFloat (values, "zoom", zoom);
        writeBool (values, "snapping", snapping);
    }
};

class UiStateStoreTest : public ::testing::Test
{
protected:
    tsl::test::TempProgramTree tree;

    // The store is process-wide, so without this its states would leak into the next test.
    // TearDown runs before the fixture's members are destroyed, so the temporary tree still exists
    // here.
    void TearDown() override { model::UiStateStore::deleteInstance(); }
};
} // namespace

TEST_F (UiStateStoreTest, SavesEachOwnerAfterAnEmptyLine)
{
    ASSERT_TRUE (tree.getRoot().getChildFile ("App/temp").createDirectory());
    model::UiStateStore store;
    // tracker is filled before phantomTool, and verticalZoom before activeLane, to show that the
    // file is sorted by name and not by order of entry.
    store.getState ("tracker")["verticalZoom"] = "2";
    store.getState ("tracker")["activeLane"] = "7";
    store.getState ("phantomTool")["snap"] = "true";

    ASSERT_TRUE (store.save());

    const auto file = tree.getRoot().getChildFile ("App/temp/uiState.txt");
    EXPECT_EQ (store.getStoreFile().getFile(), file);
    // An empty line stands before each section, the first included, unlike the files written by
    // IniFile::setValue.
    EXPECT_EQ (visible (file.loadFileAsString()),
               visible ("\r\n[phantomTool]\r\nsnap=true\r\n"
                        "\r\n[tracker]\r\nactiveLane=7\r\nverticalZoom=2\r\n"));
}

TEST_F (UiStateStoreTest, MissingFolderIsNotCreated)
{
    model::UiStateStore store;
    store.getState ("tracker")["verticalZoom"] = "2";

    // Saving into a missing folder fails and creates neither temp nor App.
    EXPECT_FALSE (store.save());
    EXPECT_FALSE (tree.getRoot().getChildFile ("App").exists());
}

TEST_F (UiStateStoreTest, EveryRunStartsEmptyAndTheStoreComesBackAfterDeletion)
{
    ASSERT_TRUE (tree.getRoot().getChildFile ("App/temp").createDirectory());
    // The file holds a valid state on purpose: the new store must stay empty in spite of it.
    ASSERT_TRUE (tree.getRoot().getChildFile ("App/temp/uiState.txt").replaceWithText ("\r\n[tracker]\r\nverticalZoom=2\r\n"));

    auto* store = model::UiStateStore::getInstance();
    ASSERT_NE (store, nullptr);
    EXPECT_EQ (model::UiStateStore::getInstance(), store);
    EXPECT_TRUE (store->getStates().empty());

    store->getState ("tracker")["verticalZoom"] = "3";
    // Deleting discards the 3 held in memory, and the next getInstance builds a fresh store.
    // PreferencesStore behaves differently and gives null after deletion.
    model::UiStateStore::deleteInstance();

    auto* again = model::UiStateStore::getInstance();
    ASSERT_NE (again, nullptr);
    EXPECT_TRUE (again->getStates().empty());
}

TEST_F (UiStateStoreTest, KeeperKeepsAndRestoresUnderItsKey)
{
    {
        // The inner scope destroys the first component before the second is built, so the values
        // can come only from the store.
        ZoomingThing first;
        first.zoom = 2.5f;
        first.snapping = true;
        first.keep();
    }

    ZoomingThing rebuilt;
    rebuilt.restore();
    EXPECT_FLOAT_EQ (rebuilt.zoom, 2.5f);
    EXPECT_TRUE (rebuilt.snapping);
    EXPECT_EQ (model::UiStateStore::getInstance()->getState ("zoomingThing").at ("zoom"), "2.5");
    // getUiState refers to the store's own map and not to a copy, so changes made through it reach
    // the store directly.
    EXPECT_EQ (&rebuilt.getUiState(), &model::UiStateStore::getInstance()->getState ("zoomingThing"));
}

TEST (UiStateKeeper, ReadsValuesByJuceTextRules)
{
    // A missing key gives nullopt, whereas text that is present but unreadable gives 0 or false.
    // Numbers skip leading spaces and stop at the first character that does not fit: "  -42abc" is
    // -42 and " -1.5e2x" is -150. A leading plus is not understood by readInt, so "+5" is 0. For
    // readBool "1" is false, although IniFile::getBool takes it as true.
    const model::UiStateKeeper::ValueMap values {
        { "TRUE", "TRUE" }, { "one", "1" }, { "yes", "yes" }, { "int", "  -42abc" }, { "plus", "+5" },
        { "word", "abc" }, { "float", " -1.5e2x" }, { "empty", "" },
    };

    EXPECT_EQ (model::UiStateKeeper::readBool (values, "TRUE"), std::optional<bool> (true));
    EXPECT_EQ (model::UiStateKeeper::readBool (values, "one"), std::optional<bool> (false));
    EXPECT_EQ (model::UiStateKeeper::readBool (values, "yes"), std::optional<bool> (false));
    EXPECT_EQ (model::UiStateKeeper::readBool (values, "missing"), std::nullopt);

    EXPECT_EQ (model::UiStateKeeper::readInt (values, "int"), std::optional<int> (-42));
    EXPECT_EQ (model::UiStateKeeper::readInt (values, "plus"), std::optional<int> (0));
    EXPECT_EQ (model::UiStateKeeper::readInt (values, "word"), std::optional<int> (0));
    EXPECT_EQ (model::UiStateKeeper::readInt (values, "empty"), std::optional<int> (0));
    EXPECT_EQ (model::UiStateKeeper::readInt (values, "missing"), std::nullopt);

    EXPECT_EQ (model::UiStateKeeper::readFloat (values, "float"), std::optional<float> (-150.0f));
    EXPECT_EQ (model::UiStateKeeper::readFloat (values, "word"), std::optional<float> (0.0f));
    EXPECT_EQ (model::UiStateKeeper::readFloat (values, "missing"), std::nullopt);
}

TEST (UiStateKeeper, WritesValuesAsText)
{
    // Floats keep six significant digits and switch to an exponent for very large or small values.
    // The text can therefore lose precision: 123456789 is written as 1.23457e+08, which reads back
    // as about 123457000.
    const struct
    {
        float value;
        const char* text;
    } floats[] = {
        { 0.5f, "0.5" },
        { 1.0f, "1" },
        { -2.25f, "-2.25" },
        { 3.14159265f, "3.14159" },
        { 123456789.0f, "1.23457e+08" },
        { 0.0001f, "0.0001" },
        { 0.00001f, "1e-05" },
        { 100000.0f, "100000" },
    };

    model::UiStateKeeper::ValueMap values;
    for (const auto& f : floats)
    {
        SCOPED_TRACE (f.text);
        model::UiStateKeeper::writeFloat (values, "f", f.value);
        EXPECT_EQ (values["f"], juce::String (f.text));
    }

    model::UiStateKeeper::writeInt (values, "i", -17);
    // Flags must be written as words, since readBool would take "1" as false.
    model::UiStateKeeper::writeBool (values, "t", true);
    model::UiStateKeeper::writeBool (values, "n", false);
    EXPECT_EQ (values["i"], "-17");
    EXPECT_EQ (values["t"], "true");
    EXPECT_EQ (values["n"], "false");
}
