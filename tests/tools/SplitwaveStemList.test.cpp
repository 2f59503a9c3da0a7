/*
 * Tests the stem list view on top of SpwScoreState: the list builds one row per stem, and a row's
 * name, tick and light read or write that stem. Mouse and key events go straight to the
 * components, and the outcome is read back with findStem or from the rows. Stems are added and
 * removed in the state, and the list has to follow by itself. The remove button is the exception
 * to direct editing: it reports the stem's id through onRemove and leaves the state as it is.
 */
#include "products/gadget/GadgetTestSupport.h"
#include "tools/splitwave/SpwStemListView.h"

#include "support/SibeliusConnectFakes.h"

#include <gtest/gtest.h>

using Status = SpwScoreState::Stem::ExportStatus;
using tsl::test::mouseEventAt;
using tsl::test::pumpUntil;

namespace
{
// Presses and releases at one spot, in the component's own coordinates. The handlers are called
// directly, so no window or hit test takes part.
void pressAt (juce::Component& component, juce::Point<float> where)
{
    component.mouseDown (mouseEventAt (component, where, where));
    component.mouseUp (mouseEventAt (component, where, where));
}

class SplitwaveStemList : public tsl::test::GuiTest
{
protected:
    // The ids run from 1 to 3 in row order, so a row's index is its stem's id minus one:
    // getRows()[1] shows stem 2. The tests count on this.
    SplitwaveStemList()
    {
        for (const auto& [id, name] : { std::pair { 1, "Fl" }, std::pair { 2, "Ob" }, std::pair { 3, "Vc" } })
            state.addStem (SpwScoreState::Stem (id, name));
    }

    // The list as the panel holds it: 280 wide, 140 high.
    std::unique_ptr<SpwStemListView> makeList (int height = 140)
    {
        // The offset of 110, 106 does not enter the expected row bounds, which are relative to the
        // list. Three rows of 25 take 75 of the 140 pixels, so nothing scrolls until a test adds
        // more stems.
        auto list = std::make_unique<SpwStemListView> (state);
        list->setBounds (110, 106, 280, height);
        return list;
    }

    // Outlives the lists, which the tests hold as locals and which follow this state.
    SpwScoreState state;
};
} // namespace

TEST_F (SplitwaveStemList, ARowOfThePanelsListLaysOutItsParts)
{
    auto list = makeList();
    ASSERT_EQ (list->getRows().size(), 3u);
    auto& row = *list->getRows()[1];
    // The width is 280 less 20 for the scroll bar, whose strip stays reserved even when three rows
    // leave nothing to scroll.
    EXPECT_EQ (row.getBounds(), juce::Rectangle<int> (0, 25, 260, 25));
    EXPECT_EQ (row.getNameArea(), juce::Rectangle<int> (5, 5, 190, 15));
    EXPECT_EQ (row.getTickBox().getBounds(), juce::Rectangle<int> (204, 6, 12, 12));
    EXPECT_EQ (row.getStatusLight().getBounds(), juce::Rectangle<int> (220, 2, 20, 20));
    EXPECT_EQ (row.getRemoveButton().getBounds(), juce::Rectangle<int> (242, 5, 15, 15));
    EXPECT_EQ (list->getScrollBar().getBounds(), juce::Rectangle<int> (260, 0, 20, 140));
    EXPECT_EQ (row.getTickBox().getState(), ui::CheckBox::ticked) << "absent counts as selected";
}

TEST_F (SplitwaveStemList, APressOnTheNameEditsItInPlace)
{
    auto list = makeList();
    auto& row = *list->getRows()[0];

    // The name area covers x 5 to 194, since 5 + 190 = 195 is its exclusive right edge. So 195 is
    // the first miss and 194 the last hit.
    pressAt (row, { 195.0f, 10.0f });
    EXPECT_FALSE (row.getNameEditor().isVisible()) << "right of the name area";
    pressAt (row, { 194.0f, 10.0f });
    ASSERT_TRUE (row.getNameEditor().isVisible());
    EXPECT_EQ (row.getNameEditor().getText(), "Fl");

    // Escape keeps the name.
    row.getNameEditor().setText ("Flute");
    row.getNameEditor().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    // The editor may be hidden only after the key handler has returned, so the loop is pumped
    // instead of checking at once.
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! row.getNameEditor().isVisible(); },
                            2000));
    EXPECT_EQ (state.findStem (1)->getName(), "Fl");

    // Return stores the text as typed, also when empty.
    for (const auto* typed : { "Fl. 1|2 \"solo\"", "" })
    {
        SCOPED_TRACE (typed);
        // The row reference was taken once at the top and is used again after each rename. A new
        // name therefore has to update the row in place; rebuilding the rows would leave the
        // reference dangling.
        pressAt (row, { 5.0f, 5.0f });
        ASSERT_TRUE (row.getNameEditor().isVisible());
        row.getNameEditor().setText (typed);
        row.getNameEditor().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        ASSERT_TRUE (pumpUntil ([&]
                                { return ! row.getNameEditor().isVisible(); },
                                2000));
        EXPECT_EQ (state.findStem (1)->getName(), juce::String (typed));
    }

    // Losing the focus (a click elsewhere) stores too.
    pressAt (row, { 5.0f, 5.0f });
    row.getNameEditor().setText ("Piccolo");
    // Calls the handler directly, as no real focus changes hands here. Storing and hiding must
    // both be done when it returns, without a message loop.
    row.getNameEditor().onFocusLost();
    EXPECT_FALSE (row.getNameEditor().isVisible());
    EXPECT_EQ (state.findStem (1)->getName(), "Piccolo");
}

TEST_F (SplitwaveStemList, EightStemsScrollInAListOf140Pixels)
{
    // Five more stems make eight: 8 x 25 = 200 pixels of content, less 140 visible, leaves 60 to
    // scroll.
    for (int id = 4; id <= 8; ++id)
        state.addStem (SpwScoreState::Stem (id, "Stem " + juce::String (id)));
    auto list = makeList();
    auto& scroll = list->getScrollModel();
    EXPECT_EQ (scroll.getContentLength(), 200.0f);
    EXPECT_EQ (scroll.getMaxPosition(), 60.0f);

    // Far past the end, so the position is clamped to 60. The last row then starts at 7 x 25 - 60
    // = 115 and ends at 140, flush with the bottom of the list.
    scroll.setPosition (1000.0f);
    EXPECT_EQ (scroll.getPosition(), 60.0f);
    EXPECT_EQ (list->getRows()[0]->getY(), -60);
    EXPECT_EQ (list->getRows()[7]->getY(), 115);
    EXPECT_EQ (list->getScrollBar().position, 60.0f);

    // At 210 pixels the 200 of content fit. The old position of 60 has to be pulled back to 0, or
    // the rows would stay shifted up with a gap below.
    list->setSize (280, 210);
    EXPECT_EQ (scroll.getMaxPosition(), 0.0f);
    EXPECT_EQ (list->getRows()[0]->getY(), 0);

    // Empties the tree directly, not through eraseStem, so the list must react to the tree's own
    // changes.
    state.getStemList().removeAllChildren (nullptr);
    EXPECT_TRUE (list->getRows().empty());
    EXPECT_EQ (scroll.getContentLength(), 0.0f);
    EXPECT_EQ (scroll.getPosition(), 0.0f);
}

TEST_F (SplitwaveStemList, TheLightShowsTheExportStatus)
{
    auto list = makeList();
    auto& row = *list->getRows()[2];
    // This is a copy of the stem object, yet what is written through it reaches the row's light,
    // because the copy refers to the same tree node.
    auto stem = *state.findStem (3);
    auto& light = row.getStatusLight();
    EXPECT_EQ (light.getState(), products::GadgetLed::off);
    EXPECT_EQ (light.getCurrentColour(), juce::Colour (0xff555555));

    // Cued and Processing share the yellow mode and differ in the blinking. The last case has the
    // wrong letter case and must fall back to off, like Idle.
    const struct
    {
        const char* status;
        int mode;
        bool blinking;
        juce::uint32 colour;
    } cases[] {
        { "Cued", products::GadgetLed::yellow, false, 0xffffff00 },
        { "Processing", products::GadgetLed::yellow, true, 0xffffff00 },
        { "Exported", products::GadgetLed::lit, false, 0xff00dd37 },
        { "Failed", products::GadgetLed::red, false, 0xffff0000 },
        { "Idle", products::GadgetLed::off, false, 0xff555555 },
        { "exported", products::GadgetLed::off, false, 0xff555555 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.status);
        // Writes the raw text, since the enum could not express a value the light does not know.
        stem.getTree().setProperty ("exportStatus", c.status, nullptr);
        EXPECT_EQ (light.getState(), c.mode);
        EXPECT_EQ (light.isBlinking(), c.blinking);
        EXPECT_EQ (light.getCurrentColour(), juce::Colour (c.colour));
    }

    stem.setExportStatus (Status::Processing);
    // Runs one timer step by hand instead of waiting for it; the first step after blinking starts
    // gives the dimmed half.
    light.timerCallback();
    EXPECT_NE (light.getCurrentColour(), juce::Colour (0xffffff00)) << "dimmed every other 500 ms";
    // The status changes during the dimmed half, so the new colour must appear at full strength
    // and not inherit the dimming.
    stem.setExportStatus (Status::Exported);
    EXPECT_FALSE (light.isBlinking());
    EXPECT_EQ (light.getCurrentColour(), juce::Colour (0xff00dd37));
}

TEST_F (SplitwaveStemList, TheTickFollowsAndSetsSelected)
{
    auto list = makeList();
    auto& box = list->getRows()[0]->getTickBox();
    // The point is the middle of the 12 x 12 box. The stem has no stored flag yet and counts as
    // selected, so the first press clears the tick.
    pressAt (box, { 6.0f, 6.0f });
    EXPECT_FALSE (state.findStem (1)->isSelected());
    EXPECT_EQ (box.getState(), ui::CheckBox::empty);
    pressAt (box, { 6.0f, 6.0f });
    EXPECT_TRUE (state.findStem (1)->isSelected());
    EXPECT_EQ (box.getState(), ui::CheckBox::ticked);
}

TEST_F (SplitwaveStemList, ReleasingTheXAnywhereAsksForTheRemoval)
{
    auto list = makeList();
    juce::Array<int> asked;
    list->onRemove = [&asked] (int id)
    { asked.add (id); };
    auto& button = list->getRows()[1]->getRemoveButton();

    const juce::Point<float> inside { 7.0f, 7.0f };
    // Well outside the 15 x 15 button. The usual rule drops a click that is released outside; here
    // the release must still report id 2.
    const juce::Point<float> away { 300.0f, 90.0f };
    button.mouseEnter (mouseEventAt (button, inside, inside));
    EXPECT_EQ (button.getVisualState(), SpwRemoveStemButton::hovered);
    button.mouseDown (mouseEventAt (button, inside, inside));
    EXPECT_EQ (button.getVisualState(), SpwRemoveStemButton::pressed);
    button.mouseExit (mouseEventAt (button, away, inside));
    button.mouseUp (mouseEventAt (button, away, inside));

    EXPECT_EQ (asked, juce::Array<int> { 2 });
    EXPECT_EQ (list->getRows().size(), 3u) << "the row stays until the host answers";
    // Plays the host's answer: the row goes when its stem leaves the state.
    state.eraseStem (*state.findStem (2));
    EXPECT_EQ (list->getRows().size(), 2u);
}

TEST_F (SplitwaveStemList, ManyAndOddStemsLayOutWithoutOverlap)
{
    // Clears the fixture's three stems so that the ids 1 to 1000 give exactly 1000 rows.
    state.getStemList().removeAllChildren (nullptr);
    state.addStem (SpwScoreState::Stem (1, juce::String::repeatedString ("Very long name ", 40)));
    state.addStem (SpwScoreState::Stem (2, "two\nlines\r\nand a | bar \"quoted\""));
    for (int id = 3; id <= 1000; ++id)
        state.addStem (SpwScoreState::Stem (id, juce::String (id)));

    auto list = makeList();
    ASSERT_EQ (list->getRows().size(), 1000u);
    EXPECT_EQ (list->getScrollModel().getMaxPosition(), 1000.0f * 25.0f - 140.0f);
    // Not a multiple of 25, so a row is cut at the top edge. Rows must still touch exactly at such
    // an offset, which would fail if tops and bottoms were rounded differently.
    list->getScrollModel().setPosition (12345.0f);
    for (size_t i = 1; i < list->getRows().size(); ++i)
        ASSERT_EQ (list->getRows()[i]->getY(), list->getRows()[i - 1]->getBottom());

    // Nothing is compared after painting; the point is that a 600-character name and one with line
    // breaks can be laid out and drawn.
    auto canvas = tsl::test::makeCanvas (280, 140);
    juce::Graphics g (canvas);
    list->paintEntireComponent (g, true);
}

TEST_F (SplitwaveStemList, ARowRemovedWhileItsNameIsEditedGoesQuietly)
{
    auto list = makeList();
    pressAt (*list->getRows()[0], { 10.0f, 10.0f });
    ASSERT_TRUE (list->getRows()[0]->getNameEditor().isVisible());
    // Removes the stem while its editor is open, so the row is destroyed together with the active
    // editor.
    state.eraseStem (*state.findStem (1));
    EXPECT_EQ (list->getRows().size(), 2u);
    // Lets callbacks still queued for the removed row run now, where touching a deleted component
    // would show.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    // A whole new score state, as the next start of the tool brings: the rows follow.
    state.getTree().removeAllChildren (nullptr);
    // This STEM_LIST is a different node from the one the list was built on, so the view has to
    // notice the exchange of the whole child.
    state.getTree().appendChild (juce::ValueTree::fromXml (R"(<STEM_LIST><STEM id="7" name="Hp"/></STEM_LIST>)"), nullptr);
    ASSERT_EQ (list->getRows().size(), 1u);
    EXPECT_EQ (list->getRows()[0]->getNameArea().getWidth(), 190);
}
