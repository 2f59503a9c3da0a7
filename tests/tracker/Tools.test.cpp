/*
 * Plays mouse gestures on a tracker shown on screen and checks which tool becomes active, which
 * notes end up selected, what is painted and what is stored. The doc pane tool chooses between the
 * roll and the expander by the mouse position, the roll passes on to its chosen child, and the
 * pointer in turn picks the lasso, the note editor or the eraser. Most checks therefore need a
 * mouse move first, since that is what routes. The fixture builds a small score, shows it and
 * holds four notes that the tests select and look up by name.
 */
#include "TrackerOnScreen.h"

#include "support/Screenshots.h"
#include "tracker/tools/RollTools.h"

#include <set>

namespace tsl::test
{
namespace
{

// Counts every change of "active" on the state trees of the tools given.
class ActivationCounter final : private juce::ValueTree::Listener
{
public:
    explicit ActivationCounter (std::initializer_list<tracker::tools::Tool*> tools)
    {
        for (auto* tool : tools)
            trees.push_back (tool->getState());
        // Listeners go on only after the vector has stopped growing. A juce::ValueTree keeps its
        // listeners in the handle itself, not in the shared data, so a handle moved by a
        // reallocation would lose them.
        for (auto& tree : trees)
            tree.addListener (this);
    }

    ~ActivationCounter() override
    {
        for (auto& tree : trees)
            tree.removeListener (this);
    }

    int changes = 0;

private:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override
    {
        // Counts switching on and switching off alike. A juce::ValueTree reports a property only
        // when its value really changes, so writing the same value again adds nothing.
        if (property == ids::active)
            ++changes;
    }

    std::vector<juce::ValueTree> trees;
};

// Hears the doc pane's mouse moves and asks the pointer tool for the note under the mouse.
class SeekProbe final : public juce::MouseListener
{
public:
    explicit SeekProbe (PointerTool1& toolToUse)
        : tool (toolToUse)
    {
    }

    // Keeps only the result of the latest move, so a test resets the hit before each move it wants
    // to judge.
    void mouseMove (const juce::MouseEvent& event) override { hit = tool.seekNote (event); }

    PointerTool1& tool;
    NoteHit hit;
};

class ToolsTest : public TrackerOnScreenTest
{
protected:
    // Notes on the flute: a at beat 2, b at beat 4 two rows lower, c at bar 3; d on the cello.
    void addNotes()
    {
        // The arguments are bar, tick within the bar, pitch and length in ticks, with 256 ticks to
        // a beat: tick 256 is beat 2 and tick 768 is beat 4. The last note, on the cello, starts
        // at beat 3 and lasts two beats, so it ends together with b.
        a = flute.addNote (1, 256, 72, 256, model::Note::phantomNote);
        b = flute.addNote (1, 768, 70, 256, model::Note::phantomNote);
        c = flute.addNote (3, 0, 74, 256, model::Note::phantomNote);
        d = cello.addNote (1, 512, 50, 512, model::Note::phantomNote);
    }

    void showWithNotes (int regionFirst = 1, int regionLast = 4)
    {
        makeScore (regionFirst, regionLast);
        // The notes need the score's tracks, and they are in place before the tracker is first
        // shown. The refresh and the pump come last, so that the bounds the tests ask for belong
        // to laid-out notes.
        addNotes();
        showTracker();
        tracker->refreshAll();
        pump();
    }

    DocPaneTool& docPaneTool() { return tracker->getDocPaneTool(); }
    tracker::tools::RollTool& rollTool() { return docPaneTool().getRollTool(); }
    PointerTool1& pointer() { return rollTool().getPointerTool(); }
    DocPane& docPane() { return tracker->getLanePane(); }

    juce::Rectangle<float> onDocPane (size_t row, const model::Note& note) { return noteBounds (row, note, docPane()); }

    // The names of the selected notes among a, b, c and d.
    juce::String selected() const
    {
        // Always listed in the order a, b, c, d, whatever order they were selected in, so tests
        // can compare against a fixed string such as "a,b,d".
        juce::StringArray names;
        const std::pair<const char*, const model::Note*> notes[] = { { "a", &a }, { "b", &b }, { "c", &c }, { "d", &d } };
        for (const auto& [name, note] : notes)
            if (note->getSelected())
                names.add (name);
        return names.joinIntoString (",");
    }

    // A real lasso gesture on the doc pane: the pointer arrives, presses, drags through the
    // points and lets go.
    void lasso (juce::Point<float> from, std::initializer_list<juce::Point<float>> through)
    {
        // Arriving from 3 pixels away makes the last move before the press a real change of
        // position, even if an earlier gesture ended at the same point. That move chooses the tool
        // which then receives the press.
        move (docPane(), from + juce::Point<float> (3.0f, 3.0f));
        move (docPane(), from);
        press (docPane(), from);
        for (const auto& p : through)
            drag (docPane(), p);
        // With no points to drag through, the release happens where the press did, which makes the
        // gesture a plain click. The size check also keeps an empty list from being read before
        // its start.
        release (docPane(), through.size() > 0 ? *(through.end() - 1) : from);
    }

    // These wrap invalid trees until addNotes assigns real notes, so selected() and onDocPane()
    // are of use only after that.
    model::Note a { juce::ValueTree() };
    model::Note b { juce::ValueTree() };
    model::Note c { juce::ValueTree() };
    model::Note d { juce::ValueTree() };
};

//==============================================================================
TEST_F (ToolsTest, AtStartThePointerIsChosenAndTheLassoServesEmptySpace)
{
    showWithNotes();
    // The remembered child is set before the mouse has been over the pane. The move below is what
    // brings the whole chain down to the lasso into action.
    EXPECT_EQ (rollTool().getLastChild(), &pointer());
    EXPECT_TRUE (docPaneTool().isActive());
    EXPECT_EQ (tracker->getTopBar().getToolboard().getPanelContainer().getShownPanel(), &pointer().getPanel());

    move (docPane(), { 400.0f, 5.0f });
    EXPECT_TRUE (docPaneTool().isActiveChild (rollTool()));
    EXPECT_TRUE (rollTool().isActiveChild (pointer()));
    EXPECT_TRUE (pointer().isActiveChild (pointer().getLassoTool()));
    EXPECT_TRUE (pointer().getLassoTool().isActive());
    EXPECT_NE (tracker->getTrackCon (0).getPane().getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor))
        << "the lasso's cross-hair";
}

TEST_F (ToolsTest, PointerRoutesToTheNoteEditorTheLassoOrTheEraser)
{
    showWithNotes();
    auto& lassoTool = pointer().getLassoTool();
    auto& editor = pointer().getEditNoteTool();
    auto& eraser = pointer().getEraserTool();
    const auto overA = onDocPane (0, a).getCentre();
    const auto empty = juce::Point<float> (400.0f, 5.0f);

    move (docPane(), empty);
    ASSERT_TRUE (pointer().isActiveChild (lassoTool));

    // Created after the first move, so the activations caused by entering the roll are not
    // counted. The two moves that follow must leave all three states untouched.
    ActivationCounter counter ({ &rollTool(), &pointer(), &lassoTool });
    move (docPane(), empty + juce::Point<float> (30.0f, 20.0f));
    move (docPane(), empty + juce::Point<float> (60.0f, 40.0f));
    EXPECT_EQ (counter.changes, 0) << "moving within the roll activates nothing again";

    move (docPane(), overA);
    EXPECT_TRUE (pointer().isActiveChild (editor));
    EXPECT_FALSE (lassoTool.isActive());
    ASSERT_NE (editor.getTarget().note.get(), nullptr);
    EXPECT_EQ (editor.getTarget().note->getNote(), a.getTree());

    move (docPane(), empty);
    EXPECT_TRUE (pointer().isActiveChild (lassoTool));

    // A right press over empty space or over a note: the eraser, for that gesture.
    for (const auto& at : { empty, overA })
    {
        SCOPED_TRACE (at.toString());
        // Moving first routes to the lasso or the note editor, so the right press has to take over
        // from a different tool in each of the two rounds.
        move (docPane(), at);
        press (docPane(), at, true);
        EXPECT_TRUE (pointer().isActiveChild (eraser));
        // Off the notes: a drag over a note would erase it (the note tools' tests).
        drag (docPane(), empty + juce::Point<float> (1.0f, 0.0f), true);
        EXPECT_TRUE (pointer().isActiveChild (eraser)) << "dragging keeps the eraser";
        release (docPane(), at);
        // The release point decides the next tool: the lasso over empty space, the editor over a.
        // The cast gives both branches of the conditional the common base type.
        EXPECT_TRUE (pointer().isActiveChild (at == empty ? static_cast<tracker::tools::Tool&> (lassoTool) : editor))
            << "the release routes again";
    }
    EXPECT_EQ (selected(), "a") << "the right press over a reached the note editor first, which selected it";
}

TEST_F (ToolsTest, TheStripAfterTheRegionActivatesTheExpanderAndComingBackRestoresTheRoll)
{
    showWithNotes (1, 2);
    auto& port = tracker->getTimePort();
    // These two values bound the strip the test relies on: the region of two bars ends at x 320
    // and the score at x 640. If the layout changes, the test stops here instead of failing at the
    // x values below.
    ASSERT_FLOAT_EQ (port.getRegionEndX(), 320.0f);
    ASSERT_FLOAT_EQ (port.getScoreEndX(), 640.0f);

    move (docPane(), { 100.0f, 5.0f });
    ASSERT_TRUE (pointer().getLassoTool().isActive());

    move (docPane(), { 400.0f, 5.0f });
    EXPECT_TRUE (docPaneTool().isActiveChild (docPaneTool().getExpanderTool()));
    EXPECT_EQ (docPaneTool().getExpanderTool().getDirection(), HorizontalDirection::right);
    for (auto* tool : std::initializer_list<tracker::tools::Tool*> { &rollTool(), &pointer(), &pointer().getLassoTool() })
        EXPECT_FALSE (tool->isActive()) << "the whole roll branch is down";
    // The lasso paints through this hook, so it has to be empty once the lasso is no longer the
    // active tool.
    EXPECT_EQ (docPane().paintOver, nullptr);

    struct Case
    {
        float x;
        bool expander;
    };
    // The strip is open at both ends: x 320 and 640 belong to the roll.
    for (const auto& k : { Case { 320.0f, false }, Case { 321.0f, true }, Case { 639.0f, true }, Case { 640.0f, false },
                           Case { 700.0f, false } })
    {
        SCOPED_TRACE (k.x);
        move (docPane(), { k.x, 5.0f });
        EXPECT_EQ (docPaneTool().isActiveChild (docPaneTool().getExpanderTool()), k.expander);
    }

    move (docPane(), { 100.0f, 5.0f });
    EXPECT_TRUE (docPaneTool().isActiveChild (rollTool()));
    EXPECT_TRUE (rollTool().isActiveChild (pointer())) << "the roll's last child again";
    EXPECT_TRUE (pointer().getLassoTool().isActive());
}

TEST_F (ToolsTest, WithTheRegionEndLeftOfTheViewTheRightStripIsNeverChosen)
{
    showWithNotes (1, 2);
    auto& port = tracker->getTimePort();
    // Scrolling moves the region's end to or past the left edge while the score's end stays in
    // view. The points 1 and 50 then lie between the two ends and would fall in the strip by
    // position alone, yet the roll must keep them.
    port.setScrollX (2048.0f, true);
    ASSERT_LE (port.getRegionEndX(), 0.0f);
    ASSERT_GT (port.getScoreEndX(), 100.0f);

    for (const auto x : { 1.0f, 50.0f, 150.0f })
    {
        SCOPED_TRACE (x);
        move (docPane(), { x, 5.0f });
        EXPECT_TRUE (docPaneTool().isActiveChild (rollTool()));
    }
}

TEST_F (ToolsTest, ChoosingAToolWhileTheExpanderIsActiveActivatesItOnceUnderTheRoll)
{
    showWithNotes (1, 2);
    move (docPane(), { 400.0f, 5.0f });
    ASSERT_TRUE (docPaneTool().isActiveChild (docPaneTool().getExpanderTool()));

    auto& phantom = rollTool().getPhantomTool();
    // The roll itself is inactive at this moment, because the expander has the pane. Its new child
    // is activated at once all the same.
    rollTool().setActiveChild (phantom);
    EXPECT_TRUE (phantom.isActive());

    // Counting starts with the phantom tool already active. Returning to the roll must reactivate
    // the parent without switching the child off and on, which would show up as changes here.
    ActivationCounter counter ({ &phantom });
    move (docPane(), { 100.0f, 5.0f });
    EXPECT_TRUE (rollTool().isActive());
    EXPECT_TRUE (rollTool().isActiveChild (phantom));
    EXPECT_EQ (counter.changes, 0);
}

TEST_F (ToolsTest, SeekNoteFindsTheFirstNoteOfTheGridThatHoldsTheMouse)
{
    makeScore();
    // Both notes start at tick 256, but a ends at 512 and this one at 768. Over the first half
    // both hold the mouse and the earlier must win; over the second half only this one can be
    // found.
    addNotes();
    // Under a, at the same pitch, a longer note added later.
    auto under = flute.addNote (1, 256, 72, 512, model::Note::phantomNote);
    showTracker();
    tracker->refreshAll();
    tracker->showVelocityLanes();
    pump();

    SeekProbe probe (pointer());
    // The second argument asks for events of nested components too. The moves below go to the
    // grid, the keyboard and the velocity lane, not to the pane itself.
    docPane().addMouseListener (&probe, true);
    tracker->getHeaderColumn().addMouseListener (&probe, true);
    auto& g = grid (0);
    const auto boundsA = g.findNoteObject (a.getTree())->getBounds();
    const auto boundsUnder = g.findNoteObject (under.getTree())->getBounds();
    ASSERT_TRUE (boundsA.getY() < g.getHeight() / 2) << "a lies above the velocity lane";

    struct Case
    {
        const char* where;
        juce::Component* component;
        juce::Point<float> at;
        const juce::ValueTree* expected;
    };
    const juce::ValueTree noNote;
    const auto& keyboard = tracker->getTrackCon (0).getPane().getRollPort().getKeyboard();
    auto& velLane = tracker->getTrackCon (0).getPane().getVelCon();
    // Bounds include their left and top edges but not the right and bottom ones. So the top-left
    // corner still finds a, its right edge already belongs to the longer note, and the right edge
    // of that one finds nothing.
    for (const auto& k : { Case { "inside both: the earlier", &g, boundsA.getCentre(), &a.getTree() },
                           Case { "top-left corner", &g, boundsA.getTopLeft(), &a.getTree() },
                           Case { "a's right edge: the later one", &g, { boundsA.getRight(), boundsA.getCentreY() }, &under.getTree() },
                           Case { "right edge", &g, { boundsUnder.getRight(), boundsUnder.getCentreY() }, &noNote },
                           Case { "bottom edge", &g, { boundsA.getCentreX(), boundsA.getBottom() }, &noNote },
                           Case { "empty space", &g, { 600.0f, 5.0f }, &noNote },
                           Case { "keyboard", const_cast<tracker::roll::PianoRollKeyboard*> (&keyboard), { 10.0f, 10.0f }, &noNote },
                           Case { "velocity lane", &velLane, { boundsA.getCentreX(), 10.0f }, &noNote } })
    {
        SCOPED_TRACE (k.where);
        // The reset keeps a hit from the previous case from passing as the result of this one.
        probe.hit = NoteHit { nullptr, -1.0f, -1.0f };
        move (*k.component, k.at);
        const auto* found = probe.hit.note.get();
        EXPECT_EQ (found != nullptr ? found->getNote() : juce::ValueTree(), *k.expected);
        if (found != nullptr)
        {
            // The offset comes from the note's corner and the grid's position, not from the mouse,
            // so it is the same for any point within one note.
            EXPECT_FLOAT_EQ (probe.hit.offsetX, found->getBounds().getX() - (float) g.getX());
            EXPECT_FLOAT_EQ (probe.hit.offsetY, found->getBounds().getY() - (float) g.getY());
        }
    }

    // The probe is a local object and the tracker outlives it, so it has to be taken off both
    // components before the test returns.
    docPane().removeMouseListener (&probe);
    tracker->getHeaderColumn().removeMouseListener (&probe);
}

//==============================================================================
TEST_F (ToolsTest, LassoSelectsExactlyWhatTheRectangleOverlapsAtEachDrag)
{
    showWithNotes();
    const auto boxA = onDocPane (0, a);
    const auto boxB = onDocPane (0, b);
    const auto boxD = onDocPane (1, d);
    ASSERT_LT (boxA.getBottom(), boxB.getY() + 1.0f) << "b lies below a";
    // Six pixels up and left of a is off the notes, so the press goes to the lasso and not to the
    // note editor.
    const juce::Point<float> start { boxA.getX() - 6.0f, boxA.getY() - 6.0f };

    move (docPane(), start);
    press (docPane(), start);
    auto& lassoTool = pointer().getLassoTool();
    EXPECT_TRUE (lassoTool.isDrawing());

    struct Step
    {
        const char* what;
        juce::Point<float> to;
        const char* selection;
    };
    // Each rectangle runs from the fixed start to the current point, and the selection is worked
    // out anew, so b drops out when the drag turns back. Reaching into the cello adds d but not c,
    // which starts only in bar 3. The last step stays 6 pixels clear of a and so selects nothing.
    for (const auto& step : { Step { "into a", boxA.getCentre(), "a" },
                              Step { "over a and b", boxB.getCentre(), "a,b" },
                              Step { "back: b left behind", { boxA.getRight() + 2.0f, boxA.getBottom() - 1.0f }, "a" },
                              Step { "down into the cello", { boxD.getRight() - 1.0f, boxD.getCentreY() }, "a,b,d" },
                              Step { "up-left of the start: nothing", start - juce::Point<float> (3.0f, 3.0f), "" } })
    {
        SCOPED_TRACE (step.what);
        drag (docPane(), step.to);
        EXPECT_EQ (selected(), step.selection);
        const auto r = lassoTool.getRect();
        // The rectangle is kept with ordered corners even when the drag goes up and left of the
        // start, as in the last step.
        EXPECT_EQ (r, juce::Rectangle<float>::leftTopRightBottom (std::min (start.x, step.to.x), std::min (start.y, step.to.y),
                                                                  std::max (start.x, step.to.x), std::max (start.y, step.to.y)));
    }

    // The last step left nothing selected, so one more drag onto a gives the release a selection
    // to keep.
    drag (docPane(), boxA.getCentre());
    release (docPane(), boxA.getCentre());
    EXPECT_FALSE (lassoTool.isDrawing());
    EXPECT_EQ (selected(), "a") << "the selection stays as the last drag left it";
}

TEST_F (ToolsTest, LassoWithShiftOnlyAddsAndAClickOrAZeroWidthRectangle)
{
    showWithNotes();
    const auto boxA = onDocPane (0, a);
    const auto boxB = onDocPane (0, b);
    const juce::Point<float> start { boxA.getX() - 6.0f, boxA.getY() - 6.0f };
    // c is far from the lasso's path, so it can remain selected only if the gesture leaves earlier
    // selections alone.
    c.setSelected (true);

    holdShift (true);
    // The drag covers b and then retreats to a. Without Shift b would be dropped again; with it, b
    // stays selected.
    lasso (start, { boxB.getCentre(), boxA.getCentre() });
    holdShift (false);
    EXPECT_EQ (selected(), "a,b,c") << "with Shift held at the press nothing is deselected";

    lasso ({ 700.0f, 8.0f }, {});
    EXPECT_EQ (selected(), "a,b,c") << "a click without a drag";

    holdShift (true);
    // Both points share one x, so the rectangle has height but no width. It lies 6 pixels left of
    // a and adds nothing.
    lasso (start, { { start.x, boxB.getBottom() + 5.0f } });
    holdShift (false);
    EXPECT_EQ (selected(), "a,b,c") << "a zero-width rectangle with Shift";

    lasso (start, { { start.x, boxB.getBottom() + 5.0f } });
    EXPECT_EQ (selected(), "") << "a zero-width rectangle deselects all";
}

TEST_F (ToolsTest, LassoDrawsItsRectangleOverTheLanes)
{
    showWithNotes();
    const auto boxA = onDocPane (0, a);
    const juce::Point<float> start { boxA.getX() - 20.0f, boxA.getY() - 20.0f };
    const juce::Point<float> end { boxA.getRight() + 150.0f, boxA.getBottom() + 60.0f };

    move (docPane(), start);
    press (docPane(), start);
    drag (docPane(), end);

    const auto image = docPane().createComponentSnapshot (docPane().getLocalBounds(), true, 1.0f);
    EXPECT_TRUE (saveScreenshotPng (image, "tracker-lasso.png"));
    const auto left = juce::roundToInt (start.x);
    const auto top = juce::roundToInt (start.y);
    // The fill is laid over the outline, so the edge pixel is a mix of both colours rather than
    // the plain outline colour. The comparisons allow 2 steps per channel for rounding in the
    // blend.
    const auto expectedEdge = juce::Colour (LassoTool::outlineColour).overlaidWith (juce::Colour (LassoTool::fillColour));
    const auto edge = image.getPixelAt (left, top + 30);
    EXPECT_NEAR (edge.getRed(), expectedEdge.getRed(), 2);
    EXPECT_NEAR (edge.getGreen(), expectedEdge.getGreen(), 2);
    EXPECT_NEAR (edge.getBlue(), expectedEdge.getBlue(), 2);

    // The pixel 3 to the left of the edge stands for the bare background. Laying the fill colour
    // over it gives what the pixel 3 to the right should show, so no background colour has to be
    // written into the test.
    const auto outside = image.getPixelAt (left - 3, top + 30);
    const auto inside = image.getPixelAt (left + 3, top + 30);
    const auto filled = outside.overlaidWith (juce::Colour (LassoTool::fillColour));
    EXPECT_NEAR (inside.getRed(), filled.getRed(), 2) << "the fill";
    EXPECT_NEAR (inside.getGreen(), filled.getGreen(), 2);
    EXPECT_NEAR (inside.getBlue(), filled.getBlue(), 2);

    // The whole tracker with the lasso in progress, for people to look at.
    const auto whole = tracker->createComponentSnapshot (tracker->getLocalBounds(), true, 1.0f);
    EXPECT_TRUE (saveScreenshotPng (whole, "tracker-with-lasso.png"));

    release (docPane(), end);
    // Two states are told apart here: the paint hook belongs to the active lasso and survives the
    // release, while drawing ends with the gesture.
    EXPECT_EQ (docPane().paintOver != nullptr, true) << "the lasso stays the tool over empty space";
    EXPECT_FALSE (pointer().getLassoTool().isDrawing());
}

//==============================================================================
TEST_F (ToolsTest, ToolboardShowsTheChosenToolsColourButtonsAndPanel)
{
    showWithNotes();
    auto& board = tracker->getTopBar().getToolboard();
    auto& buttons = board.getButtonsBar().getButtons();
    auto& phantom = rollTool().getPhantomTool();
    const auto paintBoard = [&board]
    { return board.createComponentSnapshot (board.getLocalBounds(), true, 1.0f); };

    auto image = paintBoard();
    // Each channel is scaled and cut to a whole number: 0x66 is 102, and 102 times 0.625 is 63.75,
    // which shows as 63 or 0x3f.
    EXPECT_EQ (pixelText (image, 90, 15), "ff3f3f3f") << "0xff666666 at 62.5 %";
    EXPECT_EQ (pixelText (image, 38 + 10, 2 + 1), "ff969695") << "the idle phantom button's highlight line";
    EXPECT_EQ (pixelText (image, 2 + 3, 2 + 13), "ff666666") << "the chosen pointer button in its tool's colour";
    EXPECT_TRUE (buttons[0]->isActive());
    EXPECT_FALSE (buttons[1]->isActive());

    // The chosen tool's button again: nothing changes.
    auto calls = 0;
    // The callback already installed is wrapped, not replaced, so its own work on a change still
    // happens while the calls are counted.
    auto showTool = rollTool().onActiveChildChanged;
    rollTool().onActiveChildChanged = [&calls, showTool] (tracker::tools::Tool& t)
    {
        ++calls;
        showTool (t);
    };
    auto* panelBefore = board.getPanelContainer().getShownPanel();
    const juce::Point<float> inButton { 17.0f, 13.0f };
    move (*buttons[0], inButton);
    press (*buttons[0], inButton);
    release (*buttons[0], inButton);
    EXPECT_EQ (calls, 0);
    EXPECT_EQ (board.getPanelContainer().getShownPanel(), panelBefore);

    move (*buttons[1], inButton);
    press (*buttons[1], inButton);
    release (*buttons[1], inButton);
    EXPECT_EQ (calls, 1);
    EXPECT_EQ (rollTool().getLastChild(), &phantom);
    EXPECT_EQ (board.getPanelContainer().getShownPanel(), &phantom.getPanel());
    EXPECT_FALSE (pointer().getPanel().isShowing());
    EXPECT_TRUE (phantom.getPanel().isShowing());
    // The panel's bounds are relative to its container, so the newly shown panel sits in the
    // container's top-left corner.
    EXPECT_EQ (phantom.getPanel().getBounds(), juce::Rectangle<int> (0, 0, 120, 30));
    image = paintBoard();
    EXPECT_EQ (pixelText (image, 90, 15), "ff005d28") << "0xff009640 at 62.5 %";
    EXPECT_EQ (pixelText (image, 2 + 10, 2 + 1), "ff969695") << "the pointer button idle now";
    EXPECT_TRUE (buttons[1]->isActive());
    EXPECT_FALSE (buttons[0]->isActive());
}

TEST_F (ToolsTest, SnapChoicesGoIntoTheToolsOwnSnapPropsAndComeBackAfterARestart)
{
    showWithNotes();
    auto snapOf = [] (tracker::tools::Tool& tool)
    { return getSnapPropsTree (tool.getState()); };
    auto& phantom = rollTool().getPhantomTool();
    // Written to the phantom tool first, so that the pointer's unchanged "0" shows the two tools
    // do not share one set of snap properties.
    snapOf (phantom).setProperty (ids::snapTicks, 256, nullptr);
    EXPECT_EQ (snapOf (pointer())[ids::snapTicks].toString(), "0") << "no stored state: no snapping";
    EXPECT_EQ (snapOf (pointer())[ids::gridColor].toString(), "ffff0000");
    EXPECT_EQ (snapOf (phantom)[ids::gridColor].toString(), "ff167c13");

    // A real click on the pointer panel's combo, then on "1/16" in its list.
    auto& combo = pointer().getPanel().getComboSnap();
    move (combo, { 20.0f, 10.0f });
    press (combo, { 20.0f, 10.0f });
    release (combo, { 20.0f, 10.0f });
    auto& menu = combo.getMenu();
    ASSERT_TRUE (menu.isOnDesktop());
    auto* sixteenth = combo.getOptions()[5];
    ASSERT_EQ (sixteenth->label, "1/16");
    // The row's point is converted to the menu's coordinates, because the events are handed to the
    // menu's own window and not to the row.
    const auto at = menu.getLocalPoint (sixteenth, juce::Point<float> (10.0f, 5.0f));
    // The press closes the menu, and its window goes with it.
    for (const auto buttons : { juce::ModifierKeys(), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys() })
        if (auto* menuPeer = menu.getPeer())
            menuPeer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, buttons, 1.0f, 0.0f,
                                        juce::Time::currentTimeMillis());
    EXPECT_FALSE (menu.isOnDesktop());
    pump();

    // A whole note is 1024 ticks, four beats of 256, so 1/16 is 64 ticks and the 1/2 used further
    // down is 512.
    EXPECT_EQ ((int) snapOf (pointer())[ids::snapTicks], 64);
    EXPECT_EQ ((int) snapOf (phantom)[ids::snapTicks], 256) << "the phantom tool keeps its own";
    // The pointer becomes active through this move, and its snap properties then have to be the
    // ones on the time port's grid.
    move (docPane(), { 400.0f, 5.0f });
    EXPECT_EQ (tracker->getTimePort().getGrid()->snapProps, snapOf (pointer())) << "the pointer's grid on the time port";

    snapOf (pointer()).setProperty (ids::snapTicks, 512, nullptr);
    ASSERT_NE (combo.findSelectedOption(), nullptr);
    EXPECT_EQ (combo.findSelectedOption()->label, "1/2") << "a value written elsewhere shows at once";
    // Set back to 64 so that the restarted tracker has a value other than the default to restore.
    snapOf (pointer()).setProperty (ids::snapTicks, 64, nullptr);

    tracker->removeFromDesktop();
    // The references to the combo and the phantom tool die with the tracker. From here on the
    // tools are fetched again through the accessors.
    tracker.reset();
    showTracker();
    EXPECT_EQ ((int) snapOf (pointer())[ids::snapTicks], 64) << "restored from \"pointerTool\"";
    EXPECT_EQ (pointer().getPanel().getComboSnap().findSelectedOption()->label, "1/16");
}

TEST_F (ToolsTest, AStoredSnapStepWithoutDigitsMeansNoSnapping)
{
    makeScore();
    struct Case
    {
        const char* stored;
        int snapTicks;
    };
    for (const auto& k : { Case { "abc", 0 }, Case { "", 0 }, Case { "128", 128 } })
    {
        SCOPED_TRACE (k.stored);
        // Written before the tracker is shown, because its tools are built then and pick up their
        // stored state. Tearing the tracker down at the end of each round makes the next case
        // start from its own stored value.
        model::UiStateStore::getInstance()->getState ("pointerTool")["snapTicks"] = k.stored;
        showTracker();
        EXPECT_EQ (tracker::ruler::SnapProps (getSnapPropsTree (pointer().getState())).getSnapTicks(), k.snapTicks);
        tracker->removeFromDesktop();
        tracker.reset();
    }
}

TEST_F (ToolsTest, ToolsLetGoOfTheTrackPanesAndTheRowsChangeUnderThem)
{
    showWithNotes();
    move (docPane(), { 400.0f, 5.0f });
    ASSERT_TRUE (pointer().getLassoTool().isActive());

    // A third track arrives: its pane hears the lasso as soon as the mouse moves again.
    auto viola = addTrack (2, 0xff40a040);
    auto e = viola.addNote (1, 256, 60, 256, model::Note::phantomNote);
    ASSERT_EQ (tracker->getNumTrackCons(), 3u);
    // Scrolls the new row so that its only note is in view; otherwise the gesture below could aim
    // at a point outside the visible part.
    tracker->getTrackCon (2).getPane().getRollPort().centreOnNotes();
    pump();
    const auto boxE = onDocPane (2, e);
    lasso ({ boxE.getX() - 4.0f, boxE.getY() - 4.0f }, { boxE.getCentre() });
    EXPECT_TRUE (e.getSelected());

    // The tracker goes with its tools listening: nothing is left behind on the panes.
    tracker->removeFromDesktop();
    tracker.reset();
}

} // namespace
} // namespace tsl::test
