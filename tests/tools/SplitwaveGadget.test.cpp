/*
 * Drives the panel with synthetic mouse events over a real options state and score state, then
 * checks its geometry, its callbacks, the stored state and some painted pixels. The fixture
 * replaces the desktop opener and the folder chooser maker with recorders, so a click leaves a
 * trace in openedInDesktop or chooser instead of opening a window. A test answers a folder request
 * itself by calling the recorded done. The last test saves a picture of the panel and its drawer.
 */
#include "products/gadget/GadgetTestSupport.h"
#include "support/Screenshots.h"
#include "tools/splitwave/SpwGadget.h"

#include "gui/FolderChooser.h"
#include "platform/DesktopOpen.h"
#include "products/gadget/GadgetDrawer.h"
#include "support/TempProgramTree.h"

#include <gtest/gtest.h>

using tsl::test::mouseEventAt;

namespace
{
// Presses and releases at one point, so the gesture is a click and not a drag. Small targets need
// their own point: the toggle box is 12 by 12, and { 6, 6 } is its middle.
void click (juce::Component& component, juce::Point<float> where = { 10.0f, 10.0f })
{
    component.mouseDown (mouseEventAt (component, where, where));
    component.mouseUp (mouseEventAt (component, where, where));
}

// Lives in the fixture and not in the chooser, because the maker builds a new chooser whenever it
// is called and the test still needs the request afterwards.
struct ChooserRecord
{
    juce::String title;
    juce::File start;
    gui::FolderChooser::Done done;
    int asked = 0;
};

struct RecordingFolderChooser final : gui::FolderChooser
{
    explicit RecordingFolderChooser (ChooserRecord& r)
        : record (r)
    {
    }

    void chooseFolder (const juce::String& title, const juce::File& startFolder, Done done) override
    {
        record.title = title;
        record.start = startFolder;
        // The callback is kept and not called, so the request stays open until the test answers
        // it. A second request replaces the first one's callback.
        record.done = std::move (done);
        ++record.asked;
    }

    ChooserRecord& record;
};

class SplitwaveGadget : public tsl::test::GadgetTest
{
protected:
    SplitwaveGadget()
    {
        // Setting an opener hands back the one it replaces, which is kept for the destructor. The
        // true returned by the lambda reports a successful open to the panel.
        previousOpener = platform::setDesktopOpener ([this] (const juce::File& opened)
                                                     {
                                                         openedInDesktop.add (opened.getFullPathName());
                                                         return true; });
        previousChooser = gui::setFolderChooserMaker ([this]
                                                      { return std::make_unique<RecordingFolderChooser> (chooser); });
    }

    // Both replacements capture this, so they must be gone before the fixture's members are
    // destroyed.
    ~SplitwaveGadget() override
    {
        gui::setFolderChooserMaker (std::move (previousChooser));
        platform::setDesktopOpener (std::move (previousOpener));
    }

    // Numbers the stems on from the list's current length, so an empty list gives "Fl" and "Ob"
    // the ids 1 and 2. The increment comes first because a stem with id 0 is not added. The length
    // equals the highest id only while no stem has been erased, so call this before erasing.
    void addStems (std::initializer_list<const char*> names)
    {
        auto id = scoreState.getStemList().getNumChildren();
        for (const auto* name : names)
            scoreState.addStem (SpwScoreState::Stem (++id, name));
    }

    tsl::test::TempProgramTree tree;
    SpwState options;
    SpwScoreState scoreState;
    juce::StringArray openedInDesktop;
    ChooserRecord chooser;

private:
    platform::DesktopOpener previousOpener;
    gui::FolderChooserMaker previousChooser;
};
} // namespace

TEST_F (SplitwaveGadget, LaysOutTheWorkedExample)
{
    SpwGadget panel (options, scoreState);
    EXPECT_EQ (panel.getBounds().withZeroOrigin(), juce::Rectangle<int> (0, 0, 610, 286));
    EXPECT_EQ (panel.getBodyBounds(), juce::Rectangle<int> (0, 70, 600, 206));
    EXPECT_EQ (panel.getHeadBounds(), juce::Rectangle<int> (7, 0, 586, 70));
    // The content area is the body inset by 10 at the left, right and bottom and by 16 at the top:
    // 600 - 20 = 580 wide and 206 - 26 = 180 high.
    EXPECT_EQ (panel.getContentArea(), juce::Rectangle<float> (10.0f, 86.0f, 580.0f, 180.0f));

    // The rows depend on one another, so moving one part usually means changing others: Select
    // Folder ends where Show begins, 398 + 80 = 478, and the toggle box starts 4 after its label,
    // 250 + 60 + 4 = 314.
    const struct
    {
        const char* name;
        juce::Rectangle<int> actual, expected;
    } cases[] {
        { "stem list", panel.getStemList().getBounds(), { 110, 106, 280, 140 } },
        { "toggle all", panel.getToggleAllBox().getBounds(), { 314, 256, 12, 12 } },
        { "TOGGLE ALL", panel.getToggleAllLabelArea(), { 250, 256, 60, 12 } },
        { "Add", panel.getAddButton().getBounds(), { 20, 146, 60, 80 } },
        { "ADD FROM SELECTION", panel.getAddLabelArea(), { 20, 101, 60, 40 } },
        { "export", panel.getExportButton().getBounds(), { 430, 126, 200, 200 } },
        { "Options >", panel.getOptionsButton().getBounds(), { 530, 246, 60, 20 } },
        { "Select Folder", panel.getSelectFolderButton().getBounds(), { 398, 15, 80, 30 } },
        { "Show", panel.getShowButton().getBounds(), { 478, 15, 60, 30 } },
        { "EXPORT FOLDER", panel.getFolderLabelArea(), { 32, 15, 400, 20 } },
        { "folder", panel.getFolderArea(), { 32, 35, 400, 20 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.actual, c.expected);
    }

    EXPECT_EQ (panel.getAddButton().getText(), "Add");
    EXPECT_EQ (panel.getSelectFolderButton().getText(), "Select Folder");
    EXPECT_EQ (panel.getShowButton().getText(), "Show");
    EXPECT_EQ (panel.getOptionsButton().getText(), "Options >");
    EXPECT_EQ (panel.getAccentColour(), juce::Colour (0xfffde15a));
    EXPECT_EQ (panel.getShadeColour(), juce::Colour (0xfff69220));
    EXPECT_EQ (panel.getLabelColour(), juce::Colour (0xff333333));
    // Compared by address: the drawer has to show the panel's own options component, not an equal
    // copy.
    EXPECT_EQ (panel.getDrawerContent(), &panel.getOptionsPanel());
}

TEST_F (SplitwaveGadget, TheToggleAllBoxSummarisesAndSetsTheTicks)
{
    // The panel is built before any stem exists, so the checks below also prove that the box
    // follows later changes to the score state.
    SpwGadget panel (options, scoreState);
    auto& box = panel.getToggleAllBox();
    EXPECT_EQ (box.getState(), ui::CheckBox::empty) << "no stems";

    addStems ({ "Fl", "Ob" });
    EXPECT_EQ (box.getState(), ui::CheckBox::ticked) << "all ticked";
    scoreState.findStem (2)->setSelected (false);
    EXPECT_EQ (box.getState(), ui::CheckBox::partlyTicked) << "one of two";

    // A click on a partly ticked box ticks all stems; only a click on a fully ticked one clears
    // them.
    click (box, { 6.0f, 6.0f });
    EXPECT_TRUE (scoreState.findStem (1)->isSelected());
    EXPECT_TRUE (scoreState.findStem (2)->isSelected());
    EXPECT_EQ (box.getState(), ui::CheckBox::ticked);

    click (box, { 6.0f, 6.0f });
    EXPECT_FALSE (scoreState.findStem (1)->isSelected());
    EXPECT_FALSE (scoreState.findStem (2)->isSelected());
    EXPECT_EQ (box.getState(), ui::CheckBox::empty);

    // With stem 1 erased, ticking stem 2 alone must read as fully ticked, so an erased stem may no
    // longer count.
    scoreState.eraseStem (*scoreState.findStem (1));
    scoreState.findStem (2)->setSelected (true);
    EXPECT_EQ (box.getState(), ui::CheckBox::ticked);
}

TEST_F (SplitwaveGadget, ItsButtonsCallTheProduct)
{
    addStems ({ "Fl", "Ob", "Vc" });
    SpwGadget panel (options, scoreState);
    juce::StringArray calls;
    panel.onAddFromSelection = [&calls]
    { calls.add ("add"); };
    panel.onExport = [&calls]
    { calls.add ("export"); };
    panel.onRemoveStem = [&calls] (int id)
    { calls.add ("remove " + juce::String (id)); };

    click (panel.getAddButton());
    click (panel.getExportButton(), { 60.0f, 60.0f });
    // Rows count from 0 and ids from 1, so row 2 holds stem 3. Expecting "remove 3" proves that
    // the id is passed and not the row index.
    click (panel.getStemList().getRows()[2]->getRemoveButton(), { 7.0f, 7.0f });
    EXPECT_EQ (calls, (juce::StringArray { "add", "export", "remove 3" }));

    // No callbacks are assigned here. There is nothing to compare: the clicks just have to get
    // through without calling an empty function.
    SpwGadget unbound (options, scoreState);
    click (unbound.getAddButton());
    click (unbound.getExportButton(), { 60.0f, 60.0f });
    click (unbound.getStemList().getRows()[0]->getRemoveButton(), { 7.0f, 7.0f });
}

TEST_F (SplitwaveGadget, SelectFolderStoresTheChosenFolder)
{
    const auto chosen = tree.getRoot().getChildFile ("Chosen");
    ASSERT_TRUE (chosen.createDirectory());
    scoreState.setExportFolder (tree.getRoot().getFullPathName());
    SpwGadget panel (options, scoreState);

    click (panel.getSelectFolderButton());
    ASSERT_EQ (chooser.asked, 1);
    EXPECT_EQ (chooser.title, "Select output folder...");
    EXPECT_EQ (chooser.start, tree.getRoot());
    // An empty File stands for a cancelled dialog. The recorded callback can be called repeatedly,
    // so the refused answers are tried one after the other on the same request.
    chooser.done (juce::File());
    EXPECT_EQ (scoreState.getExportFolder(), tree.getRoot().getFullPathName()) << "cancelled";
    // This folder is never created, and a choice that does not exist must leave the stored one
    // alone.
    chooser.done (tree.getRoot().getChildFile ("Vanished"));
    EXPECT_EQ (scoreState.getExportFolder(), tree.getRoot().getFullPathName());

    click (panel.getSelectFolderButton());
    ASSERT_EQ (chooser.asked, 2);
    chooser.done (chosen);
    EXPECT_EQ (scoreState.getExportFolder(), chosen.getFullPathName());

    // The head shows the new folder at once.
    auto canvas = tsl::test::makeCanvas (610, 286);
    {
        juce::Graphics g (canvas);
        panel.paintEntireComponent (g, true);
    }
    // Looks for dark text in the first 100 pixels of the folder line, 100 by 20 = 2000 pixels.
    // More than 20 must be darker than 0.4, a loose bound that shows something is drawn without
    // tying the test to a font or checking the wording.
    auto dark = 0;
    const auto area = panel.getFolderArea();
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getX() + 100; ++x)
            dark += canvas.getPixelAt (x, y).getBrightness() < 0.4f ? 1 : 0;
    EXPECT_GT (dark, 20);
}

TEST_F (SplitwaveGadget, ShowOpensOnlyAnExistingFolder)
{
    SpwGadget panel (options, scoreState);
    // An empty, a missing and a relative path must open nothing; only the last, the existing root,
    // reaches the opener.
    for (const auto& folder : { juce::String(), tree.getRoot().getChildFile ("Vanished").getFullPathName(), juce::String ("relative/Stems"), tree.getRoot().getFullPathName() })
    {
        SCOPED_TRACE (folder);
        // Cleared each round, so that an earlier opening cannot pass for this one's.
        openedInDesktop.clear();
        scoreState.setExportFolder (folder);
        click (panel.getShowButton());
        EXPECT_EQ (openedInDesktop, folder == tree.getRoot().getFullPathName() ? juce::StringArray { folder } : juce::StringArray {});
    }
}

TEST_F (SplitwaveGadget, PicturedWithThreeStemsAndTheOptionsDrawer)
{
    addStems ({ "Vln-I_Vln-II", "Vla", "Vc-Cb" });
    // Gives each row a different look: exported, processing, and unticked with no status set.
    scoreState.findStem (1)->setExportStatus (SpwScoreState::Stem::ExportStatus::Exported);
    scoreState.findStem (2)->setExportStatus (SpwScoreState::Stem::ExportStatus::Processing);
    scoreState.findStem (3)->setSelected (false);
    scoreState.setExportFolder ("/home/user/Scores/Symphony No. 1/Stems");
    options.setAudioFormat ("Aiff");
    SpwGadget panel (options, scoreState);
    EXPECT_EQ (panel.getToggleAllBox().getState(), ui::CheckBox::partlyTicked);

    panel.toggleDrawer();
    auto* drawer = panel.getDrawer();
    ASSERT_NE (drawer, nullptr);
    // The slide advances only while messages are dispatched, so the loop runs before the drawer is
    // measured and drawn.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (800); // the drawer slides out
    const auto drawerBounds = juce::Rectangle<int> (610, 5, drawer->getWidth(), drawer->getHeight());

    // The panel takes 610 of the 830 pixels, which leaves 220 for the drawer; a wider one would be
    // cut off at the right.
    juce::Image picture (juce::Image::ARGB, 830, 286, true);
    {
        juce::Graphics g (picture);
        g.fillAll (juce::Colour (0xff202020));
        g.drawImageAt (panel.createComponentSnapshot (panel.getLocalBounds()), 0, 0);
        g.drawImageAt (drawer->createComponentSnapshot (drawer->getLocalBounds()), drawerBounds.getX(), drawerBounds.getY());
    }
    EXPECT_TRUE (tsl::test::saveScreenshotPng (picture, "SplitwavePanel.png"));
    panel.toggleDrawer();
}
