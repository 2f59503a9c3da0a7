/*
 * Checks how a track row ties its two halves together: a helmet in the left column and a pane in
 * the doc pane. Each test first fills a score through the harness, then calls buildRows, which
 * reads the track list once, so a track added later has no row until it is called again. The
 * checks then go through the rows to both parents, comparing bounds, visibility and the lookup of
 * panes by track id. Destroying a row must take both halves out of their parents, and several
 * tests rely on that to change the scene.
 */
#include "TrackRowsHarness.h"

#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace tsl::test
{
namespace
{

// The test framework makes a new fixture for each test, so the score, columns and rows never carry
// over from one test to the next.
class TrackRowsTest : public GuiTest
{
protected:
    TrackRowsHarness harness;
};

// Keeps the order of getTrackPanes, so comparing the result checks both which panes are registered
// and how they are ordered.
std::vector<int> paneTrackIds (const DocPane& docPane)
{
    std::vector<int> idsInOrder;
    for (auto* pane : docPane.getTrackPanes())
        idsInOrder.push_back (model::Track (pane->getTrack()).getId());
    return idsInOrder;
}

TEST_F (TrackRowsTest, OneRowPerTrackChildStackedInBothColumns)
{
    harness.addTrack (0, "Flute");
    harness.addTrack (1, "Oboe");
    // The foreign child sits between Oboe and Viola. buildRows skips it without moving y on, so
    // Viola lands at 240 and not at 360.
    harness.score.getOrCreateTrackList().appendChild (juce::ValueTree ("NOT_A_TRACK"), nullptr);
    harness.addTrack (2, "Viola");
    harness.buildRows();

    ASSERT_EQ (harness.rows.size(), 3u);
    EXPECT_EQ (harness.helmetsArea.getNumChildComponents(), 3);
    EXPECT_EQ (harness.docPane.getNumChildComponents(), 3);
    EXPECT_EQ (paneTrackIds (harness.docPane), (std::vector<int> { 0, 1, 2 }));

    for (size_t i = 0; i < harness.rows.size(); ++i)
    {
        SCOPED_TRACE ("row " + std::to_string (i));
        auto& row = *harness.rows[i];
        // Tops are 0, 120 and 240. The widths of 100 and 500 below are those the harness gives the
        // two columns.
        const auto top = static_cast<int> (i) * TrackRowsHarness::rowHeight;

        EXPECT_EQ (row.getHelmet().getParentComponent(), &harness.helmetsArea);
        EXPECT_EQ (row.getPane().getParentComponent(), &harness.docPane);
        EXPECT_TRUE (row.getHelmet().isVisible());
        EXPECT_TRUE (row.getPane().isVisible());
        EXPECT_EQ (row.getHelmet().getBounds(), juce::Rectangle<int> (0, top, 100, 120));
        EXPECT_EQ (row.getPane().getBounds(), juce::Rectangle<int> (0, top, 500, 120));
        EXPECT_EQ (row.getHelmet().getTrack(), row.getTrack());
        EXPECT_EQ (row.getPane().getTrack(), row.getTrack());

        // The row's keyboard sits in the helmet's right strip.
        auto& keyboard = row.getPane().getRollPort().getKeyboard();
        EXPECT_EQ (row.getHelmet().getContent(), &keyboard);
        // Bounds are relative to the helmet: 100 wide less a strip of 30 gives x = 70, over the
        // full row height.
        EXPECT_EQ (keyboard.getBounds(), juce::Rectangle<int> (70, 0, 30, 120));

        // A new pane shows the roll only.
        EXPECT_TRUE (row.getPane().getRollPort().isVisible());
        EXPECT_FALSE (row.getPane().getAuCon().isVisible());
        EXPECT_FALSE (row.getPane().getVelCon().isVisible());
    }
}

TEST_F (TrackRowsTest, FindTrackPaneFollowsTheIdAndForgetsDestroyedRows)
{
    auto flute = harness.addTrack (0, "Flute");
    auto oboe = harness.addTrack (1, "Oboe");
    auto viola = harness.addTrack (2, "Viola");
    auto cello = harness.addTrack (3, "Cello");
    harness.buildRows();

    // Found by "id", not by tree identity.
    juce::ValueTree sameIdAsViola (ids::TRACK, { { ids::id, 2 } });
    EXPECT_EQ (harness.docPane.findTrackPane (sameIdAsViola), &harness.rows[2]->getPane());
    EXPECT_EQ (harness.docPane.findTrackPane (oboe.getTree()), &harness.rows[1]->getPane());
    // An id that no pane carries gives null, so callers have to check the result.
    EXPECT_EQ (harness.docPane.findTrackPane (juce::ValueTree (ids::TRACK, { { ids::id, 9 } })), nullptr);

    // Erasing destroys the third row while its track stays in the score, so the lookup must search
    // the live panes and not the track list. Cello's row moves down to index 2, which is why it is
    // read from there below.
    harness.rows.erase (harness.rows.begin() + 2);
    EXPECT_EQ (harness.docPane.findTrackPane (viola.getTree()), nullptr);
    EXPECT_EQ (paneTrackIds (harness.docPane), (std::vector<int> { 0, 1, 3 })) << "the others keep their order";
    EXPECT_EQ (harness.docPane.findTrackPane (cello.getTree()), &harness.rows[2]->getPane());
    EXPECT_EQ (harness.docPane.getNumChildComponents(), 3);
    EXPECT_EQ (harness.helmetsArea.getNumChildComponents(), 3) << "the helmet left the column too";

    harness.rows.clear();
    EXPECT_EQ (harness.docPane.findTrackPane (flute.getTree()), nullptr);
    // The pane list must be empty as well, or it would hold pointers to destroyed panes.
    EXPECT_TRUE (harness.docPane.getTrackPanes().empty());
}

TEST_F (TrackRowsTest, TwoTracksWithTheSameIdResolveToTheFirstPaneAdded)
{
    harness.addTrack (4, "Violin I");
    harness.addTrack (4, "Violin II");
    harness.buildRows();

    // Asks with the second row's track and still gets the first row's pane: the id is all that
    // counts, and the earliest pane wins. Code that needs the second pane can't reach it through
    // this lookup.
    auto* found = harness.docPane.findTrackPane (harness.rows[1]->getTrack());
    EXPECT_EQ (found, &harness.rows[0]->getPane());
    EXPECT_EQ (model::Track (found->getTrack()).getName(), "Violin I");
}

TEST_F (TrackRowsTest, LowerLanesCoverTheLowerHalfAndLeaveTheScrollBar)
{
    harness.addTrack (0, "Flute");
    harness.buildRows();
    auto& pane = harness.rows[0]->getPane();

    // The lanes start at half the height rounded up and take the rest: 101 gives top 51 and height
    // 50, and 1 gives top 1 and height 0. Their width is the pane's less 20 for the scroll bar,
    // held at 0 when the pane is narrower, as with 15.
    const struct
    {
        int width, height;
        juce::Rectangle<int> lanes;
    } cases[] {
        { 300, 100, { 0, 50, 280, 50 } },
        { 300, 101, { 0, 51, 280, 50 } },
        { 15, 100, { 0, 50, 0, 50 } },
        { 20, 1, { 0, 1, 0, 0 } },
        { 300, 0, { 0, 0, 280, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        pane.setSize (c.width, c.height);
        // The roll keeps the whole pane; the lower lanes lie over it and don't shrink it.
        EXPECT_EQ (pane.getRollPort().getBounds(), juce::Rectangle<int> (0, 0, c.width, c.height));
        EXPECT_EQ (pane.getVelCon().getBounds(), c.lanes);
        EXPECT_EQ (pane.getAuCon().getBounds(), c.lanes);
    }
}

TEST_F (TrackRowsTest, RowsMoveTogetherAndNeverGetANegativeHeight)
{
    harness.addTrack (0, "Flute");
    harness.buildRows();
    auto& row = *harness.rows[0];

    row.setY (45);
    EXPECT_EQ (row.getY(), 45);
    EXPECT_EQ (row.getHelmet().getBounds(), juce::Rectangle<int> (0, 45, 100, 120)) << "size kept";
    EXPECT_EQ (row.getPane().getBounds(), juce::Rectangle<int> (0, 45, 500, 120));

    // Both columns change width first, so the next setHeight has to give each half the present
    // width of its own column, 110 and 640, and not the one it was built with.
    harness.helmetsArea.setSize (110, 300);
    harness.docPane.setSize (640, 300);
    row.setHeight (60);
    EXPECT_EQ (row.getHelmet().getBounds(), juce::Rectangle<int> (0, 45, 110, 60));
    EXPECT_EQ (row.getPane().getBounds(), juce::Rectangle<int> (0, 45, 640, 60));

    // A negative height is held at 0 for the row and both halves. The y of 45 stays, and the lanes
    // keep their width of 640 - 20 = 620.
    row.setHeight (-30);
    EXPECT_EQ (row.getHeight(), 0);
    EXPECT_EQ (row.getHelmet().getBounds(), juce::Rectangle<int> (0, 45, 110, 0));
    EXPECT_EQ (row.getPane().getBounds(), juce::Rectangle<int> (0, 45, 640, 0));
    EXPECT_EQ (row.getPane().getVelCon().getBounds(), juce::Rectangle<int> (0, 0, 620, 0));
}

TEST_F (TrackRowsTest, ShowAuLaneShowsThatLaneOnlyInPlaceOfTheVelocities)
{
    harness.addTrack (0, "Flute");
    harness.buildRows();
    auto& row = *harness.rows[0];
    auto& auCon = row.getPane().getAuCon();
    auto& lane1 = auCon.addLane (1);
    auto& lane7 = auCon.addLane (7);
    // A new pane hides its velocities, so they are shown by hand here; otherwise the check that
    // showAuLane hides them would pass without it doing anything.
    row.getPane().getVelCon().setVisible (true);

    row.showAuLane (7);
    EXPECT_TRUE (auCon.isVisible());
    EXPECT_TRUE (lane7.isVisible());
    EXPECT_FALSE (lane1.isVisible());
    EXPECT_FALSE (row.getPane().getVelCon().isVisible());
    EXPECT_TRUE (row.isAuLaneShown (7));
    EXPECT_FALSE (row.isAuLaneShown (1));

    // Switching straight from lane 7 to lane 1, with no hide in between, must still leave just one
    // lane visible.
    row.showAuLane (1);
    EXPECT_TRUE (lane1.isVisible());
    EXPECT_FALSE (lane7.isVisible());
    EXPECT_TRUE (row.isAuLaneShown (1));

    row.hideAuLanes();
    EXPECT_FALSE (auCon.isVisible());
    // A lane counts as shown only while its container is visible too, so hiding the container is
    // enough to change the answer.
    EXPECT_FALSE (row.isAuLaneShown (1)) << "the container is hidden";
}

TEST_F (TrackRowsTest, ATrayHelmetKeepsOneSideComponentInItsRightStrip)
{
    TrayHelmet helmet;
    // Declared after the helmet, so both are destroyed before it, and the helmet has to cope with
    // content that goes first.
    juce::Component first, second;
    helmet.setContent (&first);
    helmet.setContent (&second);
    EXPECT_EQ (first.getParentComponent(), nullptr) << "the old side component leaves";
    EXPECT_EQ (second.getParentComponent(), &helmet);
    // A JUCE component starts out invisible, so setContent must also show it.
    EXPECT_TRUE (second.isVisible());

    helmet.setSize (100, 80);
    EXPECT_EQ (second.getBounds(), juce::Rectangle<int> (70, 0, 30, 80));

    {
        auto temporary = std::make_unique<juce::Component>();
        // The component dies at the end of this block while still set as content. The helmet must
        // notice, since a plain pointer would dangle in the next resize.
        helmet.setContent (temporary.get());
    }
    EXPECT_EQ (helmet.getContent(), nullptr);
    helmet.setSize (90, 50); // a destroyed side component is skipped

    // A component that was replaced earlier can be set again; at a width of 90 the strip starts at
    // 60.
    helmet.setContent (&first);
    helmet.setSize (90, 40);
    EXPECT_EQ (first.getBounds(), juce::Rectangle<int> (60, 0, 30, 40));
}

TEST_F (TrackRowsTest, DocPanePaintsWhatTheToolInstallsOverItsPanesAndTheColumnIsViolet)
{
    harness.addTrack (0, "Flute");
    harness.buildRows();
    // Pixel (5, 5) lies inside the first row's pane, so this colour appears in the snapshot only
    // if the callback paints after the child components.
    harness.docPane.paintOver = [] (juce::Graphics& g)
    {
        g.setColour (juce::Colour (0xff123456));
        g.fillRect (0, 0, 10, 10);
    };
    const auto pane = harness.docPane.createComponentSnapshot (harness.docPane.getLocalBounds());
    EXPECT_EQ (pixelText (pane, 5, 5), "ff123456");

    // The helmet would cover pixel (50, 50), so the rows go first to bare the column's own
    // background.
    harness.rows.clear();
    const auto column = harness.helmetsArea.createComponentSnapshot (harness.helmetsArea.getLocalBounds());
    EXPECT_EQ (pixelText (column, 50, 50), "ffee82ee");
    // Returning false leaves the key unused, so JUCE can offer it to other components.
    EXPECT_FALSE (harness.docPane.keyPressed (juce::KeyPress ('a'), &harness.docPane));
}

} // namespace
} // namespace tsl::test
