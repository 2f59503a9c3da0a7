// Bowchart's panel: the fingerboard editor, the library with its filter tabs,
// the size selector and the bass-note and library buttons.

#include "products/gadget/GadgetTestSupport.h"
#include "support/Screenshots.h"

#include "tools/bowchart/BwcGadget.h"

#include <gtest/gtest.h>

namespace
{
using tsl::test::clickAt;

// Builds a single right click by hand. The position is local to the component, which serves as
// both event component and originator, and the same position and time are passed as the mouse-down
// values, so the event reads as a press without a drag.
juce::MouseEvent rightButtonEventAt (juce::Component& component,
                                     juce::Point<float> at)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (
        juce::Desktop::getInstance().getMainMouseSource(), at,
        juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier),
        juce::MouseInputSource::defaultPressure,
        juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation,
        juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &component, &component, now, at,
        now, 1, false);
}

// Calls the mouse handlers directly, so no hit testing takes place: the component gets the event
// whatever covers it or wherever it stands in its parent. Left clicks in these tests go through
// clickAt with a position in the parent instead.
void rightClick (juce::Component& component)
{
    // A fixed local point, not derived from the size; it lies inside the 30 by 30 spots that the
    // tests pass in.
    const juce::Point<float> centre { 5.0f, 5.0f };
    component.mouseDown (rightButtonEventAt (component, centre));
    component.mouseUp (rightButtonEventAt (component, centre));
}

// The editor tells its listeners about a change on the message loop.
void type (juce::TextEditor& editor, const juce::String& text)
{
    // The second argument asks for a change message, without which the listeners would hear
    // nothing. The dispatch loop then has to run before the caller checks the state, because the
    // message is delivered later.
    editor.setText (text, true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

// Converts the widget's whole area through all parents in between, so expected bounds and click
// positions can be given in panel coordinates even for nested widgets, where getBounds would be
// relative to the direct parent.
juce::Rectangle<int> inPanel (juce::Component& panel, juce::Component& widget)
{
    return panel.getLocalArea (&widget, widget.getLocalBounds());
}

juce::Point<int> centreInPanel (juce::Component& panel,
                                juce::Component& widget)
{
    return inPanel (panel, widget).getCentre();
}

// Names a copy of the fingering, so one diagram can be stored under several names without changing
// the caller's object. The default argument gives an empty diagram for tests that only care about
// the name.
juce::ValueTree item (const juce::String& name,
                      const BwcFingering& fingering = {})
{
    auto copy = fingering;
    copy.setChordName (name);
    return BwcLibraryState::makeItem (copy);
}

// Holds the two models that the widgets work on. Derived fixtures and test bodies create their
// widgets after these members, so the widgets are destroyed first and never outlive the state they
// refer to.
class BowchartPanel : public tsl::test::GadgetTest
{
protected:
    BwcFingering fingering() const { return state.getFingering(); }
    // The fingering as it is stored in the tree. Comparing this text before and after an action
    // reveals a change in any stored part, not just in the spot being looked at.
    juce::String fingeringText() const
    {
        return state.getTree()["fingering"].toString();
    }

    BwcState state;
    BwcLibraryState library;
};

class BowchartBuilder : public BowchartPanel
{
protected:
    // JUCE components start out invisible, and an invisible one is passed over when a component is
    // looked up by position, so clicks by position need this.
    BowchartBuilder() { builder.setVisible (true); }

    BwcDiagramBuilder builder { state };
};

class BowchartLibrary : public BowchartPanel
{
protected:
    BowchartLibrary()
    {
        // The size matches the one the library has inside the full panel, 140 by 200, so the row
        // and tab positions tested here apply there too.
        widget.setBounds (0, 0, 140, 200);
        widget.setVisible (true);
    }

    // Reads the names from the row widgets rather than from the list, so the result reflects the
    // filter as well as the order of the rows.
    juce::StringArray shownNames()
    {
        juce::StringArray names;
        for (int i = 0; i < widget.getNumItemWidgets(); ++i)
            names.add (widget.getItemWidget (i).getItem()["storeName"].toString());
        return names;
    }

    BwcLibraryWidget widget { library };
};
} // namespace

TEST_F (BowchartBuilder, ChildrenStandWhereTheGridPutsThem)
{
    EXPECT_EQ (builder.getWidth(), 210);
    EXPECT_EQ (builder.getHeight(), 520);
    // Opposite corners of the grid fix the steps. From string 4 to string 1 x grows by 120 over
    // three steps, and from fret 1 to fret 10 y grows by 360 over nine, which is 40 pixels each
    // way. String numbers run from right to left.
    EXPECT_EQ (builder.getSpot (4, 1).getBounds(),
               juce::Rectangle<int> (45, 105, 30, 30));
    EXPECT_EQ (builder.getSpot (1, 10).getBounds(),
               juce::Rectangle<int> (165, 465, 30, 30));
    EXPECT_EQ (builder.getStringModeComp (4).getBounds(),
               juce::Rectangle<int> (48, 48, 25, 25));
    EXPECT_EQ (builder.getStringModeComp (1).getBounds(),
               juce::Rectangle<int> (168, 48, 25, 25));
    EXPECT_EQ (builder.getChordNameEditor().getBounds(),
               juce::Rectangle<int> (25, 10, 190, 40));
    EXPECT_FALSE (builder.getBassNoteEditor().isVisible()) << "no bass note";

    struct Case
    {
        int fret;
        juce::Rectangle<int> bounds;
    };
    // The lowest and highest frets of the board. The editor's y is 55 + 40 * fret, so fret 10
    // gives 455.
    for (const auto& c : { Case { 0, { 5, 55, 35, 40 } }, Case { 10, { 5, 455, 35, 40 } } })
    {
        SCOPED_TRACE (c.fret);
        // fingering() returns a copy; the widgets learn of the bass note only when the copy goes
        // back through setFingering.
        auto withBass = fingering();
        withBass.setBassNote ({ "G", c.fret });
        state.setFingering (withBass);
        EXPECT_TRUE (builder.getBassNoteEditor().isVisible());
        EXPECT_EQ (builder.getBassNoteEditor().getBounds(), c.bounds);
        EXPECT_EQ (builder.getBassNoteEditor().getText(), "G");
    }
    state.setFingering ({});
    EXPECT_FALSE (builder.getBassNoteEditor().isVisible());
}

TEST_F (BowchartBuilder, LeftClicksCycleTheFingerAndRightClicksRemove)
{
    // An empty finger number is not the same as an empty spot: Spot { 2, 3, none } is a marked
    // spot without a finger, while std::nullopt in the table below means that nothing is stored at
    // that place.
    const std::optional<int> none;
    struct Step
    {
        const char* name;
        bool right;
        std::optional<BwcFingering::Spot> expected;
    };
    // The steps build on each other and must stay in this order. Five clicks go through fingers 1
    // to 4 and then no finger, the sixth removes the spot, and the seventh starts again at 1,
    // which leaves a finger for the right click to remove in one go.
    const Step steps[] {
        { "1st", false, BwcFingering::Spot { 2, 3, 1 } },
        { "2nd", false, BwcFingering::Spot { 2, 3, 2 } },
        { "3rd", false, BwcFingering::Spot { 2, 3, 3 } },
        { "4th", false, BwcFingering::Spot { 2, 3, 4 } },
        { "5th", false, BwcFingering::Spot { 2, 3, none } },
        { "6th", false, std::nullopt },
        { "left again", false, BwcFingering::Spot { 2, 3, 1 } },
        { "right on finger 1", true, std::nullopt },
    };
    auto& spot = builder.getSpot (2, 3);
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        const auto before = fingeringText();
        if (step.right)
            rightClick (spot);
        else
            clickAt (builder, spot.getBounds().getCentre());
        EXPECT_NE (fingeringText(), before) << "every click changes the fingering";
        EXPECT_EQ (fingering().findSpot (2, 3), step.expected);
        EXPECT_EQ (spot.isActive(), step.expected.has_value());
    }

    // The last step left the spot removed, so this right click meets an inactive spot that was
    // once active, and the next one a spot that was never set.
    const auto before = fingeringText();
    rightClick (spot);
    rightClick (builder.getSpot (1, 1));
    EXPECT_EQ (fingeringText(), before)
        << "a right click on an inactive spot changes nothing";
}

TEST_F (BowchartBuilder, ATogglesCyclesMutedOpenNone)
{
    // A string starts without a mode, so the first click gives muted and the third returns to the
    // start.
    const std::pair<BwcFingering::StringMode, const char*> expected[] {
        { BwcFingering::muted, "Muted" },
        { BwcFingering::open, "Open" },
        { BwcFingering::none, "" }
    };
    for (const auto& [mode, text] : expected)
    {
        SCOPED_TRACE (text);
        clickAt (builder, builder.getStringModeComp (3).getBounds().getCentre());
        EXPECT_EQ (fingering().getStringMode (3), mode);
        EXPECT_EQ (builder.getStringModeComp (3).getMode(), mode);
    }
    // Going back to none drops the string's entry instead of storing a "none" mode, so a full
    // cycle leaves the fingering as it began.
    EXPECT_TRUE (fingering().getStringModes().empty());
}

TEST_F (BowchartBuilder, TypingNamesTheChordAndTheBassNoteOnlyWhenThereIsOne)
{
    type (builder.getChordNameEditor(), "Dm");
    EXPECT_EQ (fingering().getChordName(), "Dm");

    // The editor is hidden at this point, but setting its text still notifies the listener, which
    // must not create a bass note from it.
    type (builder.getBassNoteEditor(), "F");
    EXPECT_FALSE (fingering().getBassNote().has_value())
        << "no bass note to rename";

    auto withBass = fingering();
    withBass.setBassNote ({ "A", 3 });
    withBass.setChordName ("F7");
    state.setFingering (withBass);
    EXPECT_EQ (builder.getChordNameEditor().getText(), "F7");
    type (builder.getBassNoteEditor(), "Eb");
    // Only the text changes; the bass note keeps fret 3.
    EXPECT_EQ (fingering().getBassNote(), (BwcFingering::BassNote { "Eb", 3 }));
}

TEST_F (BowchartBuilder, OffTheBoardSpotsShowNothingButStay)
{
    // The board has strings 1 to 4 and frets 1 to 10. These spots miss it by string 5, fret 11 and
    // fret -3. None may light up a spot or fail, and all three must survive in the fingering so
    // that showing it loses no data.
    BwcFingering odd;
    odd.setSpot (5, 2, 1);
    odd.setSpot (1, 11, 1);
    odd.setSpot (1, -3, std::nullopt);
    state.setFingering (odd);
    for (int s = 1; s <= 4; ++s)
        for (int f = 1; f <= 10; ++f)
            EXPECT_FALSE (builder.getSpot (s, f).isActive());
    EXPECT_EQ (fingering().getSpots().size(), 3u);
}

TEST_F (BowchartBuilder, TheEmptyBuilderPaintsNutAndPositionLines)
{
    // The canvas has exactly the builder's size, so pixel positions equal builder coordinates. The
    // inner block closes the graphics context before any pixel is read.
    auto canvas = tsl::test::makeCanvas (210, 520);
    {
        juce::Graphics g (canvas);
        builder.paintEntireComponent (g, true);
    }
    EXPECT_EQ (tsl::test::pixelText (canvas, 57, 77), "ff666666") << "the nut";
    EXPECT_EQ (tsl::test::pixelText (canvas, 100, 160), "ff000000")
        << "the thick 2nd position line";
    // A point of plain board above the first row of spots, which starts at y 105. It shows that
    // the dark samples come from lines and not from a fill.
    EXPECT_EQ (tsl::test::pixelText (canvas, 110, 100), "ffffffff");
}

TEST_F (BowchartLibrary, TabsFiltersAndItems)
{
    auto& tabs = widget.getTabBar();
    EXPECT_EQ (tabs.getBounds(), juce::Rectangle<int> (0, 10, 25, 170));
    // Tab 0 stands for the whole library and is selected at first. The seven tabs of 24 pixels
    // take up 168 of the bar's 170.
    for (int i = 0; i < 7; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (tabs.getTab (i).getBounds(),
                   juce::Rectangle<int> (0, i * 24, 25, 24));
        EXPECT_FALSE (tabs.getTab (i).hasItems());
        EXPECT_EQ (tabs.getTab (i).isSelected(), i == 0);
        EXPECT_EQ (tabs.getTab (i).getFillColour (false),
                   juce::Colour (i == 0 ? 0xfff7bd77 : 0xff111111));
    }

    struct Case
    {
        const char* name;
        const char* filter;
    };
    // Appending an item moves the filter to that item's tab. Names whose first character has no
    // tab, such as "Bb", an empty name or a lower-case "c7", fall back to the empty filter, which
    // shows everything. The match is therefore case-sensitive.
    auto list = library.getItemList();
    for (const auto& c :
         { Case { "Am", "A" }, Case { "Bb", "" }, Case { "", "" }, Case { "c7", "" },
           Case { "Cm7", "C" }, Case { "Dm", "D" }, Case { "C", "C" }, Case { "c", "" } })
    {
        SCOPED_TRACE (c.name);
        list.appendChild (item (c.name), nullptr);
        EXPECT_EQ (library.getFilterLetter(), c.filter);
    }
    // All eight rows show, in the order they were added, because the last case, "c", left the
    // filter empty. A last case with a tab of its own would hide the others.
    EXPECT_EQ (shownNames(),
               (juce::StringArray { "Am", "Bb", "", "c7", "Cm7", "Dm", "C", "c" }));

    clickAt (widget, centreInPanel (widget, tabs.getTab (1)));
    EXPECT_EQ (library.getFilterLetter(), "C");
    EXPECT_EQ (shownNames(), (juce::StringArray { "Cm7", "C" }));
    // The colour depends on selection first and on content second: the selected tab is orange, and
    // an unselected one is grey if it has items. The flag brightens D, which holds "Dm", but
    // leaves the empty E dark.
    EXPECT_EQ (tabs.getTab (1).getFillColour (false), juce::Colour (0xfff7bd77));
    EXPECT_EQ (tabs.getTab (2).getFillColour (false), juce::Colour (0xff666666));
    EXPECT_EQ (tabs.getTab (2).getFillColour (true), juce::Colour (0xff999999));
    EXPECT_EQ (tabs.getTab (3).getFillColour (true), juce::Colour (0xff111111))
        << "E has no items";

    for (int i = 0; i < widget.getNumItemWidgets(); ++i)
    {
        auto& row = widget.getItemWidget (i);
        // Rows are 20 high with a gap of 3, so the second starts at 5 + 23 = 28. The remove
        // button's bounds are relative to its row.
        EXPECT_EQ (row.getBounds(), juce::Rectangle<int> (5, 5 + i * 23, 90, 20));
        EXPECT_EQ (row.getRemoveButton().getBounds(),
                   juce::Rectangle<int> (75, 5, 10, 10));
    }
}

TEST_F (BowchartLibrary, EqualItemsAreBothKeptAndRemovingTwiceDoesNothingMore)
{
    auto list = library.getItemList();
    list.appendChild (item ("G"), nullptr);
    list.appendChild (item ("G"), nullptr);
    EXPECT_EQ (shownNames(), (juce::StringArray { "G", "G" }));

    // Both presses come before the message loop runs, and the button is used again after the
    // first, so a row must not be destroyed inside its own mouse handler. The second press must
    // not take the other "G" either, although its content is equal: one item has to remain.
    auto& first = widget.getItemWidget (0);
    auto& cross = first.getRemoveButton();
    cross.mouseDown (tsl::test::mouseEventAt (cross, { 5.0f, 5.0f }, { 5.0f, 5.0f }));
    cross.mouseDown (tsl::test::mouseEventAt (cross, { 5.0f, 5.0f }, { 5.0f, 5.0f }));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (list.getNumChildren(), 1);
    EXPECT_EQ (shownNames(), (juce::StringArray { "G" }));
    EXPECT_EQ (library.getFilterLetter(), "G") << "the tab stays";
}

TEST_F (BowchartLibrary, AChildThatIsNoItemStillGetsARowUnderAll)
{
    // The tree has neither the item type nor a storeName, so it counts as nameless and selects the
    // empty filter.
    library.getItemList().appendChild (juce::ValueTree ("SOMETHING"), nullptr);
    EXPECT_EQ (library.getFilterLetter(), "");
    EXPECT_EQ (widget.getNumItemWidgets(), 1);
}

TEST_F (BowchartLibrary, HugeLibrariesScrollOnlyVertically)
{
    // The names "Am0" to "Am199" all belong to the A tab, so no row is filtered out. The last row
    // ends at 5 + 199 * 23 + 20 = 4602, far below the visible area, while the row width of 90
    // still fits beside the vertical bar.
    auto list = library.getItemList();
    for (int i = 0; i < 200; ++i)
        list.appendChild (item ("Am" + juce::String (i)), nullptr);
    EXPECT_EQ (widget.getNumItemWidgets(), 200);
    EXPECT_TRUE (widget.getViewport().getVerticalScrollBar().isVisible());
    EXPECT_FALSE (widget.getViewport().getHorizontalScrollBar().isVisible());
}

TEST_F (BowchartPanel, EverythingStandsInPlace)
{
    BwcGadget panel (state, library);
    panel.setVisible (true);
    EXPECT_EQ (panel.getWidth(), 420);
    EXPECT_EQ (panel.getHeight(), 630);
    EXPECT_FALSE (panel.isShowingHead());
    // This offset of (30, 76) is what turns builder coordinates into panel coordinates, and the
    // screenshot test below relies on it.
    EXPECT_EQ (inPanel (panel, panel.getBuilder()),
               juce::Rectangle<int> (30, 76, 210, 520));
    EXPECT_EQ (inPanel (panel, panel.getInsertDiagramButton()),
               juce::Rectangle<int> (260, 116, 140, 80));
    EXPECT_EQ (inPanel (panel, panel.getSizeWidget()),
               juce::Rectangle<int> (260, 216, 140, 30));
    EXPECT_EQ (inPanel (panel, panel.getAddBassNoteButton()),
               juce::Rectangle<int> (260, 266, 140, 30));
    EXPECT_EQ (inPanel (panel, panel.getAddToLibraryButton()),
               juce::Rectangle<int> (260, 336, 140, 30));
    EXPECT_EQ (inPanel (panel, panel.getLibraryWidget()),
               juce::Rectangle<int> (260, 400, 140, 200));
    const char* names[] { "Small", "Mid", "Big" };
    for (int size = 0; size < 3; ++size)
    {
        SCOPED_TRACE (names[size]);
        EXPECT_EQ (panel.getSizeWidget().getButton (size).getText(), names[size]);
        // Three buttons of 46 take up 138 of the selector's 140 pixels. The bounds are relative to
        // the selector.
        EXPECT_EQ (panel.getSizeWidget().getButton (size).getBounds(),
                   juce::Rectangle<int> (size * 46, 0, 46, 30));
    }
}

TEST_F (BowchartPanel, TheSizeSelectorShowsAndWritesTheSize)
{
    BwcGadget panel (state, library);
    panel.setVisible (true);
    auto& sizes = panel.getSizeWidget();
    // Mid is shown although nothing has chosen a size yet.
    EXPECT_TRUE (sizes.getButton (1).isOn()) << "Mid without a size";
    EXPECT_FALSE (sizes.getButton (0).isOn());
    EXPECT_FALSE (sizes.getButton (2).isOn());

    // Each click must both write the name into the state and leave exactly one button on, so the
    // checks look at the tree and at the buttons.
    clickAt (panel, centreInPanel (panel, sizes.getButton (0)));
    EXPECT_EQ (state.getTree()["diagramSize"].toString(), "Small");
    EXPECT_TRUE (sizes.getButton (0).isOn());
    EXPECT_FALSE (sizes.getButton (1).isOn());
    EXPECT_FALSE (sizes.getButton (2).isOn());

    clickAt (panel, centreInPanel (panel, sizes.getButton (2)));
    EXPECT_EQ (state.getTree()["diagramSize"].toString(), "Big");
    EXPECT_TRUE (sizes.getButton (2).isOn());
    EXPECT_FALSE (sizes.getButton (0).isOn());
}

TEST_F (BowchartPanel, AddBassNoteTogglesTheFoundBassNote)
{
    BwcGadget panel (state, library);
    panel.setVisible (true);
    auto& button = panel.getAddBassNoteButton();
    const auto buttonCentre = centreInPanel (panel, button);

    // Without any fingering the search finds C at fret 0, and the editor appears in the row for
    // fret 0.
    clickAt (panel, buttonCentre);
    EXPECT_EQ (fingering().getBassNote(), (BwcFingering::BassNote { "C", 0 }));
    EXPECT_TRUE (button.isOn());
    EXPECT_TRUE (panel.getBuilder().getBassNoteEditor().isVisible());
    EXPECT_EQ (panel.getBuilder().getBassNoteEditor().getBounds(),
               juce::Rectangle<int> (5, 55, 35, 40));

    type (panel.getBuilder().getChordNameEditor(), "Bb");
    EXPECT_EQ (fingering().getBassNote(), (BwcFingering::BassNote { "C", 0 }))
        << "typing leaves the bass note";

    clickAt (panel, buttonCentre);
    EXPECT_FALSE (fingering().getBassNote().has_value());
    EXPECT_FALSE (button.isOn());
    EXPECT_FALSE (panel.getBuilder().getBassNoteEditor().isVisible());

    // One click on each string mode mutes all four strings. The found bass note then moves from
    // fret 0 to fret 4, so the search depends on the fingering. It is still a C, although the
    // chord is now named "Bb".
    for (int s = 1; s <= 4; ++s)
        clickAt (panel,
                 centreInPanel (panel, panel.getBuilder().getStringModeComp (s)));
    clickAt (panel, buttonCentre);
    EXPECT_EQ (fingering().getBassNote(), (BwcFingering::BassNote { "C", 4 }));
}

TEST_F (BowchartPanel, AddingAndChoosingLibraryItems)
{
    BwcGadget panel (state, library);
    panel.setVisible (true);
    auto& builder = panel.getBuilder();
    clickAt (panel, centreInPanel (panel, builder.getSpot (1, 2)));
    type (builder.getChordNameEditor(), "Am");
    clickAt (panel, centreInPanel (panel, panel.getAddBassNoteButton()));
    // A copy to compare with later, holding a spot, a name and a bass note, so that the round trip
    // through the library covers all three.
    const auto kept = fingering();

    // Adding the same fingering twice gives two items; the library does not merge duplicates.
    clickAt (panel, centreInPanel (panel, panel.getAddToLibraryButton()));
    clickAt (panel, centreInPanel (panel, panel.getAddToLibraryButton()));
    auto list = library.getItemList();
    ASSERT_EQ (list.getNumChildren(), 2);
    EXPECT_EQ (list.getChild (0)["storeName"].toString(), "Am");
    EXPECT_EQ (
        BwcFingering::fromJsonText (list.getChild (0)["fingering"].toString()),
        kept);
    EXPECT_EQ (library.getFilterLetter(), "A");

    // Empties the builder first, so that what shows after the click can only have come from the
    // item.
    state.setFingering ({});
    EXPECT_FALSE (panel.getAddBassNoteButton().isOn());
    // Filter "A" shows both "Am" items, so index 1 is the second one. The click at (20, 10) falls
    // in the 90 by 20 row well to the left of the remove button, which starts at x 75.
    auto& row = panel.getLibraryWidget().getItemWidget (1);
    clickAt (panel, inPanel (panel, row).getTopLeft() + juce::Point<int> (20, 10));
    EXPECT_EQ (fingering(), kept);
    EXPECT_TRUE (builder.getSpot (1, 2).isActive());
    EXPECT_EQ (builder.getChordNameEditor().getText(), "Am");
    EXPECT_TRUE (panel.getAddBassNoteButton().isOn())
        << "the button follows the item's bass note";

    // "Ab" also belongs to the A tab, so its row is the third one shown. Its unreadable fingering
    // loads as an empty one and replaces the current diagram rather than leaving it in place.
    list.appendChild (juce::ValueTree ("ITEM")
                          .setProperty ("storeName", "Ab", nullptr)
                          .setProperty ("fingering", "not json", nullptr),
                      nullptr);
    auto& broken = panel.getLibraryWidget().getItemWidget (2);
    clickAt (panel,
             inPanel (panel, broken).getTopLeft() + juce::Point<int> (20, 10));
    EXPECT_EQ (fingering(), BwcFingering());
}

TEST_F (BowchartPanel, PaintsAFinishedPanel)
{
    auto fingering = BwcFingering::fromJsonText (R"({"chordName":"Am7","bassNote":{"text":"A","fretNumber":0},"stringModes":[{"stringNumber":1,"stringMode":"Open"},{"stringNumber":4,"stringMode":"Muted"}],"spots":[{"fretNumber":2,"stringNumber":2,"fingerNumber":1},{"fretNumber":4,"stringNumber":3,"fingerNumber":3},{"fretNumber":5,"stringNumber":2}]})");
    // Set before the panel exists, so the panel has to pick up the current state when it is built
    // and cannot rely on a later change.
    state.setFingering (fingering);
    auto list = library.getItemList();
    // All three names start with A, so every row stays visible under the A tab and appears in the
    // picture.
    for (const auto* name : { "Am7", "Am", "A7" })
        list.appendChild (item (name, fingering), nullptr);

    BwcGadget panel (state, library);
    auto canvas = tsl::test::makeCanvas (panel.getWidth(), panel.getHeight());
    {
        juce::Graphics g (canvas);
        g.fillAll (juce::Colour (0xff2b2b2b));
        panel.paintEntireComponent (g, true);
    }
    EXPECT_TRUE (tsl::test::saveScreenshotPng (canvas, "Bowchart.png"));
    // The builder stands at (30, 76) in the panel. The spot at string 2, fret 2 covers x 125 to
    // 155 and y 145 to 175 there, so (132, 160) is 7 pixels in from its left edge and halfway
    // down.
    EXPECT_EQ (tsl::test::pixelText (canvas, 30 + 132, 76 + 160), "ff000000") << "the active spot of string 2 at position 2";
}
