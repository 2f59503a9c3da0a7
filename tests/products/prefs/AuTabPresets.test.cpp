/*
 * Checks how the list of automation tabs is read from and written to the [tabs] section of
 * automation.txt in a temporary program tree. Key tabN becomes the preset with id N + 1, and a key
 * without a usable controller or label yields none. A missing file gives the six defaults, while a
 * file without usable keys gives an empty list. The fixture's helpers write the section and load
 * it through a PreferencesStore; the later tests cover saving, the text form, the size limit and
 * the fixed tables.
 */
#include "model/settings/PreferencesStore.h"
#include "products/prefs/AuTabPresets.h"
#include "support/TempProgramTree.h"

#include <gtest/gtest.h>

namespace tsl::test
{
namespace
{

class AuTabPresetsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }

    // A failed ASSERT in a helper leaves the helper and not the calling test, which then goes on
    // with the old file.
    void writeTabs (const juce::StringArray& lines)
    {
        ASSERT_TRUE (file.replaceWithText ("[tabs]\r\n" + lines.joinIntoString ("\r\n") + "\r\n"));
    }

    products::AuTabPresets load()
    {
        products::AuTabPresets presets;
        products::loadAuTabPresets (presets, &store);
        return presets;
    }

    static juce::StringArray labelsOf (const products::AuTabPresets& presets, bool shownOnly)
    {
        juce::StringArray labels;
        for (const auto& preset : presets)
            if (preset.show || !shownOnly)
                labels.add (preset.tabLabel + "#" + juce::String (preset.id));
        return labels;
    }

    TempProgramTree tree;
    model::PreferencesStore store;
    // Member order matters here: folder is built from tree, and file from folder.
    juce::File folder = tree.getRoot().getChildFile ("Preferences");
    juce::File file = folder.getChildFile ("automation.txt");
};

TEST_F (AuTabPresetsTest, WithoutTheFileTheSixDefaultsAreLoaded)
{
    products::AuTabPresets presets;
    // The active tab is set before there are any presets, so loading must leave the id alone even
    // though it replaces the list.
    presets.setActiveTabId (4);
    products::loadAuTabPresets (presets, &store);

    EXPECT_EQ (presets.size(), 6);
    EXPECT_EQ (labelsOf (presets, true).joinIntoString (" "), "MOD#1 EXP#2 VOL#3 PAN#4");
    EXPECT_EQ (labelsOf (presets, false).joinIntoString (" "), "MOD#1 EXP#2 VOL#3 PAN#4 SUS#5 BND#6");
    EXPECT_EQ (presets[5].controlId, -2);
    EXPECT_EQ (presets[4].controlId, 64);
    EXPECT_EQ (presets[0].tabColour, juce::Colour (0xffff4848));
    EXPECT_EQ (presets[0].curveColour, juce::Colour (0xffe5141f));
    EXPECT_EQ (presets.getActiveTabId(), 4) << "a reload keeps the active tab";
    EXPECT_FALSE (file.exists()) << "loading writes nothing";
}

// Of the seven keys, tab0 lacks a label, tab4 has controller -1 and tab6 has no controller, so
// four presets remain with ids 2, 3, 4 and 6. In tab5 the comma inside the quotes belongs to the
// label and does not end the field.
TEST_F (AuTabPresetsTest, KeysAreReadAsTheirFieldsSay)
{
    writeTabs ({ "tab0={show:true, controlId:1}",
                 "tab1={show:true, controlId:11, tabLabel:\"EXP\", colorPreset:\"Yellow\"}",
                 "tab2={show:false, controlId:B, tabLabel:\"BND\", colorPreset:\"Violet\"}",
                 "tab3={show:False, controlId:200, tabLabel:\"X\", colorPreset:\"violet\"}",
                 "tab4={show:true, controlId:-1, tabLabel:\"N\"}",
                 "tab5={controlId:7, tabLabel:\"V, 1\"}",
                 "tab6={show:false, tabLabel:\"NC\"}" });
    const auto presets = load();

    ASSERT_EQ (presets.size(), 4);
    EXPECT_EQ (presets[0].id, 2) << "tab0 has no label: no preset, and its id is not reused";
    EXPECT_EQ (presets[0].tabColour, juce::Colour (0xfff0e21b));

    const auto& bend = presets[1];
    EXPECT_EQ (bend.id, 3);
    EXPECT_EQ (bend.controlId, -2);
    EXPECT_FALSE (bend.show);
    EXPECT_EQ (bend.colorPreset, "Violet");
    EXPECT_EQ (bend.curveColour, juce::Colour (0xffa146ce));

    const auto& wrapped = presets[2];
    EXPECT_EQ (wrapped.id, 4);
    EXPECT_EQ (wrapped.controlId, -2) << "200 is -56 in 8 bits, not a controller: pitch bend";
    EXPECT_TRUE (wrapped.show) << "only the exact text false hides a tab";
    EXPECT_EQ (wrapped.tabColour, juce::Colour (0xff999999)) << "colour names are case-sensitive";
    EXPECT_EQ (wrapped.curveColour, juce::Colour (0xff666666));

    EXPECT_EQ (presets[3].id, 6) << "controlId -1 gives no preset";
    EXPECT_TRUE (presets[3].show) << "no show field shows the tab";
    EXPECT_EQ (presets[3].tabLabel, "V, 1");
    EXPECT_EQ (presets[3].colorPreset, "");
}

TEST_F (AuTabPresetsTest, AFileWithoutUsableKeysGivesAnEmptyList)
{
    // The last text has a well-formed entry, but tab12 is past the end: twelve tabs use the keys
    // tab0 to tab11.
    for (const auto& text : { juce::String(), juce::String ("[other]\r\nx=1\r\n"), juce::String ("[tabs]\r\ntab12={controlId:1, tabLabel:\"M\"}\r\n") })
    {
        SCOPED_TRACE (text);
        ASSERT_TRUE (file.replaceWithText (text));
        // The file changes beneath the store on each round, so the store has to read it again
        // before the presets are taken from it.
        ASSERT_TRUE (store.load ("automation"));
        EXPECT_TRUE (load().isEmpty());
    }
}

TEST_F (AuTabPresetsTest, SavingTheDefaultsWritesTab0ToTab5AndReadsBackTheSame)
{
    // The old content has a key beyond the six to be saved and a second section, to show that
    // saving replaces single keys and not the whole file.
    ASSERT_TRUE (file.replaceWithText ("[tabs]\r\ntab9={controlId:3, tabLabel:\"OLD\"}\r\n[other]\r\nkeep=1\r\n"));
    products::AuTabPresets presets;
    presets.resetToDefaults();
    ASSERT_TRUE (products::saveAuTabPresets (presets, &store));

    // A second store has to get its values from the disk, so it shows what was really written.
    model::PreferencesStore fresh;
    EXPECT_EQ (fresh.getValue ("automation", "tabs", "tab0"), "{show:true, controlId:1, tabLabel:\"MOD\", colorPreset:\"Red\"}");
    EXPECT_EQ (fresh.getValue ("automation", "tabs", "tab2"), "{show:true, controlId:7, tabLabel:\"VOL\", colorPreset:\"Green\"}");
    EXPECT_EQ (fresh.getValue ("automation", "tabs", "tab5"), "{show:false, controlId:B, tabLabel:\"BND\", colorPreset:\"Violet\"}");
    EXPECT_EQ (fresh.getValue ("automation", "tabs", "tab6"), "");
    EXPECT_EQ (fresh.getValue ("automation", "tabs", "tab9"), "{controlId:3, tabLabel:\"OLD\"}") << "higher keys stay";
    EXPECT_EQ (fresh.getValue ("automation", "other", "keep"), "1");

    products::AuTabPresets reread;
    products::loadAuTabPresets (reread, &fresh);
    // The six saved presets are joined by the old tab9, which comes back with id 9 + 1 = 10.
    ASSERT_EQ (reread.size(), 7);
    for (auto i = 0; i < 6; ++i)
        EXPECT_EQ (reread[i], presets[i]) << "preset " << i;
    EXPECT_EQ (reread[6].id, 10);
}

// Controller -1, an empty label and an empty colour are left out, but controller 0 is a real one
// and is written. Quotes, braces and line breaks are dropped from labels, as they would end the
// field or the line early. The id is not in the text, because the key carries it.
TEST_F (AuTabPresetsTest, TextFormLeavesOutWhatIsNotSetAndLabelsCannotBreakTheLine)
{
    struct Case
    {
        products::AuTabPreset preset;
        const char* text;
    };
    const Case cases[] = {
        { { 3, 7, "VOL", "Green", true }, "{show:true, controlId:7, tabLabel:\"VOL\", colorPreset:\"Green\"}" },
        { { 1, -1, "", "", false }, "{show:false}" },
        { { 1, -2, "A\"}", "Nope", true }, "{show:true, controlId:B, tabLabel:\"A\", colorPreset:\"Nope\"}" },
        { { 1, 0, "x\ny", "", true }, "{show:true, controlId:0, tabLabel:\"xy\"}" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (c.preset.toText(), c.text);
    }
}

TEST_F (AuTabPresetsTest, TheListKeepsAtMostTwelve)
{
    products::AuTabPresets presets;
    for (auto i = 1; i <= 14; ++i)
        presets.add ({ i, i, "T" + juce::String (i), "Red", true });
    EXPECT_EQ (presets.size(), products::maxAuTabs);
    // The first twelve stay and the last two are refused, so the list never drops an older preset
    // for a newer one.
    EXPECT_EQ (presets[11].id, 12);

    // The second argument is a limit on the list's size. A limit of 3 does not shorten a list that
    // already has twelve, and a limit of 0 refuses the preset even when the list is empty.
    presets.add ({ 1, 1, "A", "Red", true }, 3);
    EXPECT_EQ (presets.size(), products::maxAuTabs);
    presets.clear();
    presets.add ({ 1, 1, "A", "Red", true }, 0);
    EXPECT_TRUE (presets.isEmpty());
}

TEST_F (AuTabPresetsTest, ColourPresetsAndControllers)
{
    const auto& table = products::getColorPresets();
    ASSERT_EQ (table.size(), 9u);
    EXPECT_EQ (table.at (8).name, "Light Blue");
    EXPECT_EQ (table.at (8).tabColour, juce::Colour (0xff50c1ea));
    EXPECT_EQ (products::findColorPresetId ("Orange"), 7);
    EXPECT_EQ (products::findColorPresetId ("orange"), -1);
    EXPECT_FALSE (products::findColorPreset ("").has_value());
    EXPECT_EQ (products::findColorPreset ("Brown")->curveColour, juce::Colour (0xff8e6926));

    const auto& controllers = products::getAutomationControllerLabels();
    // Controllers 0 to 127 plus pitch bend make 128 + 1 = 129. Pitch bend sorts first with -2, and
    // -1 stays out because it stands for no controller.
    EXPECT_EQ (controllers.size(), 129u);
    EXPECT_EQ (controllers.begin()->first, -2);
    EXPECT_EQ (controllers.begin()->second, "B (Pitch Bend)");
    EXPECT_FALSE (controllers.contains (-1));
    EXPECT_TRUE (controllers.contains (127));
}

} // namespace
} // namespace tsl::test
