/*
 * Shows the layout script in an editor with an "Apply" button, and defines a page-count display
 * and a scrolling list of page rows over the same state. Values reach the components through tree
 * listeners, which repaint, replace the text or rebuild the rows. User input goes the other way,
 * as calls on the action sender; nothing here writes to the tree. Scrolling runs from the bar to
 * the scroll model, whose onChange then updates both the bar and the rows.
 */
#include "tools/pagewright/PgwGadget.h"

#include "gui/Fonts.h"

namespace
{
constexpr int rowButtonWidth = 30;
constexpr int rowButtonHeight = 15;

const juce::Colour panelAccentColour { 0xfff5d362 };
const juce::Colour panelShadeColour { 0xffff8d46 };
const juce::Colour headTextColour { 0xff111111 };
const juce::Colour errorTextColour { 0xff8a0a0a };
} // namespace

//==============================================================================
PgwLayoutScriptEditor::PgwLayoutScriptEditor (PgwState stateToShow)
    : state (std::move (stateToShow))
{
    setMultiLine (true, true);
    setReturnKeyStartsNewLine (true);
    setScrollbarsShown (true);
    // The family the tool was drawn with is Courier New; Liberation Mono has its metrics.
    setFont (juce::Font ("Liberation Mono", "Regular", 14.0f));
    setText (state.getLayoutScript(), false);
    // JUCE ties a listener to the ValueTree object it is added through, so the component keeps its
    // own state handle and removes itself from that one in the destructor.
    state.getTree().addListener (this);
}

PgwLayoutScriptEditor::~PgwLayoutScriptEditor()
{
    state.getTree().removeListener (this);
}

bool PgwLayoutScriptEditor::keyPressed (const juce::KeyPress& key)
{
    // Return is used up here in each case, so the base editor does not see it: with Shift it
    // starts a new line, alone it calls onReturn, or does nothing if that is empty.
    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        if (key.getModifiers().isShiftDown())
            insertTextAtCaret ("\n");
        else if (onReturn)
            onReturn();
        return true;
    }
    return juce::TextEditor::keyPressed (key);
}

void PgwLayoutScriptEditor::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Replaces the whole text, including typing not yet applied, and sends no text-change message.
    if (tree == state.getTree() && property == pgw::ids::layoutScript)
        setText (state.getLayoutScript(), false);
}

//==============================================================================
PgwPageCountComp::PgwPageCountComp (PgwState stateToShow)
    : state (std::move (stateToShow))
{
    state.getTree().addListener (this);
}

PgwPageCountComp::~PgwPageCountComp()
{
    state.getTree().removeListener (this);
}

void PgwPageCountComp::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff333333));
    g.drawRoundedRectangle (getLocalBounds().toFloat(), 10.0f, 1.0f);
    g.setFont (gui::getFont (4).withHeight (18.0f));
    g.drawText (juce::String (state.getPageCount()), getLocalBounds(), juce::Justification::centred, false);
}

void PgwPageCountComp::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Changes in child trees arrive here too. Comparing trees asks whether both handles mean the
    // same node, not whether their contents are equal.
    if (tree == state.getTree() && property == pgw::ids::pageCount)
        repaint();
}

//==============================================================================
PgwPageWidget::PgwPageWidget (IPgwActionSender& actionSender, juce::ValueTree pageTree)
    : sender (actionSender)
    , page (std::move (pageTree))
{
    // Holds a reference, so the loop below sets up the member buttons themselves.
    struct ButtonPlace
    {
        products::GadgetButton& button;
        const char* text;
        int x, y;
        bool upper;
    };
    // Each pair is stacked without a gap: the upper button covers y 5 to 20 and the lower one
    // starts at 20.
    for (const auto& place : { ButtonPlace { firstBarUp, "+", 75, 5, true }, ButtonPlace { firstBarDown, "-", 75, 20, false },
                               ButtonPlace { barCountUp, "+", 155, 5, true }, ButtonPlace { barCountDown, "-", 155, 20, false } })
    {
        place.button.setText (place.text);
        place.button.setCorners (place.upper, place.upper, ! place.upper, ! place.upper);
        place.button.setBounds (place.x, place.y, rowButtonWidth, rowButtonHeight);
        addAndMakeVisible (place.button);
    }

    // Each click reads the page as it is then.
    firstBarUp.onClick = [this]
    {
        const PgwState::Page current (page);
        // Only a request: for a page with index 1 that begins at bar 9 this asks for bar 10, and
        // the row leaves its own page tree alone.
        sender.setPageFirstBar (current.getIndex(), current.getFirstBar() + 1);
    };
    firstBarDown.onClick = [this]
    {
        const PgwState::Page current (page);
        sender.setPageFirstBar (current.getIndex(), current.getFirstBar() - 1);
    };
    barCountUp.onClick = [this]
    {
        const PgwState::Page current (page);
        sender.setPageBarCount (current.getIndex(), current.getBarCount() + 1);
    };
    barCountDown.onClick = [this]
    {
        const PgwState::Page current (page);
        // A page of one bar asks for 0 here, which Pagewright refuses, so the row needs no lower
        // limit of its own.
        sender.setPageBarCount (current.getIndex(), current.getBarCount() - 1);
    };
}

void PgwPageWidget::paint (juce::Graphics& g)
{
    const PgwState::Page current (page);
    const auto h = getHeight();
    // Leaves 8 above and below the text; the floor of 0 keeps a very low row from giving a
    // negative height.
    const auto textHeight = std::max (h - 16, 0);

    g.fillAll (juce::Colour (0xfff5d362));
    g.setColour (juce::Colour (0xff111111));
    g.drawRect (getLocalBounds(), 1);

    g.setFont (gui::getFont (3));
    g.setColour (juce::Colour (0xff666666));
    // The index counts from 0 and the label from 1, so index 0 reads "P 1".
    g.drawText ("P " + juce::String (current.getIndex() + 1), 8, 8, 54, textHeight, juce::Justification::centredLeft, true);

    g.setFont (gui::getFont (0));
    g.setColour (juce::Colour (0xff111111));
    g.drawText (juce::String (current.getFirstBar()), 48, 8, 54, textHeight, juce::Justification::centredLeft, true);
    g.drawText (juce::String (current.getBarCount()), 128, 8, 54, textHeight, juce::Justification::centredLeft, true);
    // The frames span x 45 to 105 and 125 to 185, so the 30-wide buttons at 75 and 155 fill their
    // right halves exactly. In a row 40 high the frame is 30 high, as much as two stacked buttons.
    g.drawRoundedRectangle (45.0f, 5.0f, 60.0f, static_cast<float> (h - 10), 5.0f, 1.0f);
    g.drawRoundedRectangle (125.0f, 5.0f, 60.0f, static_cast<float> (h - 10), 5.0f, 1.0f);
}

//==============================================================================
PgwPageListWidget::PgwPageListWidget (PgwState::PageList listToShow, IPgwActionSender& actionSender)
    : sender (actionSender)
    , pageList (std::move (listToShow))
{
    scrollBar.onScroll = [this] (float position)
    { scrollModel.setPosition (position); };
    addAndMakeVisible (scrollBar);

    // The model holds the position that counts; the bar and the rows both follow it from here,
    // whether the change came from a drag or from code.
    scrollModel.onChange = [this] (float position, float viewLength, float contentLength)
    {
        scrollBar.position = position;
        scrollBar.setLengths (contentLength, viewLength);
        scrollBar.updateThumb();
        layoutRows();
    };

    // Comes after onChange is set, so that a change the model reports during the rebuild reaches
    // the bar.
    rebuild();
    pageList.getTree().addListener (this);
}

PgwPageListWidget::~PgwPageListWidget()
{
    pageList.getTree().removeListener (this);
}

void PgwPageListWidget::rebuild()
{
    // Rows are not matched to pages but all deleted and built again; a deleted row leaves its
    // parent by itself. Three pages added one by one to an empty list therefore build 1 + 2 + 3
    // rows.
    rows.clear();
    for (const auto& child : pageList.getTree())
    {
        if (! child.hasType (pgw::ids::PAGE))
            continue;
        auto& row = rows.emplace_back (std::make_unique<PgwPageWidget> (sender, child));
        addAndMakeVisible (*row);
    }
    scrollModel.setContentLength (static_cast<float> (rows.size()) * rowHeight);
    // New rows have no bounds yet, so they are placed here without relying on the model to report
    // a change.
    layoutRows();
}

void PgwPageListWidget::layoutRows()
{
    const auto offset = static_cast<int> (scrollModel.getPosition());
    const auto width = std::max (getWidth() - scrollBarWidth, 0);
    // Scrolling moves the rows themselves. With rows 40 high and an offset of 50, row 0 lies at
    // -50, out of sight, and row 1 at -10, partly cut off.
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i]->setBounds (0, static_cast<int> (i) * rowHeight - offset, width, rowHeight);
}

void PgwPageListWidget::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffffa500));
}

void PgwPageListWidget::resized()
{
    // The model is told only the height, so a change of width has to reach the rows from here.
    layoutRows();
    scrollBar.setBounds (getWidth() - scrollBarWidth, 0, scrollBarWidth, getHeight());
    scrollModel.setViewLength (static_cast<float> (getHeight()));
}

void PgwPageListWidget::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree != pageList.getTree() || property != pgw::ids::loading)
        return;

    // A reload removes and adds pages, and the shorter content in between can move the scroll
    // position. It is saved when loading turns on and put back when it turns off, so the flag has
    // to enclose the whole reload.
    if (pageList.isLoading())
        savedScrollPosition = scrollModel.getPosition();
    else
        scrollModel.setPosition (savedScrollPosition);
}

void PgwPageListWidget::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree&)
{
    if (parent == pageList.getTree())
        rebuild();
}

void PgwPageListWidget::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree&, int)
{
    if (parent == pageList.getTree())
        rebuild();
}

void PgwPageListWidget::valueTreeParentChanged (juce::ValueTree& tree)
{
    // Sent when the list's own tree is attached to or detached from a parent.
    if (tree == pageList.getTree())
        rebuild();
}

//==============================================================================
PgwGadget::PgwGadget (PgwState stateToShow, IPgwActionSender& actionSender)
    : products::Gadget2 (stateToShow.asGadgetState())
    , sender (actionSender)
    , pageCountDisplay (stateToShow)
    , pageList (stateToShow.getPageList(), actionSender)
    , state (stateToShow)
    , editor (stateToShow)
{
    setBodyWidth (440);
    setBodyHeight (200);
    setShowHead (false);
    getHead().setVisible (false);
    setColours (panelAccentColour, panelShadeColour);

    applyButton.setText ("Apply");
    applyButton.onClick = [this]
    { apply(); };
    editor.onReturn = [this]
    { apply(); };

    addAndMakeVisible (editor);
    addAndMakeVisible (applyButton);

    state.getTree().addListener (this);
    resized();
}

PgwGadget::~PgwGadget()
{
    state.getTree().removeListener (this);
}

juce::Rectangle<int> PgwGadget::getErrorArea() const
{
    const auto bodyArea = getBodyBounds();
    // In a body 440 by 200 this is 420 by 46, ending at y 62, just above the editor's top at 66.
    return { bodyArea.getX() + 10, bodyArea.getY() + 16, std::max (bodyArea.getWidth() - 20, 0), 46 };
}

void PgwGadget::apply()
{
    // Passes on the text as it stands in the editor; the script kept in the state is not updated
    // here.
    sender.applyLayoutScript (editor.getText());
}

void PgwGadget::paintHead (juce::Graphics& g)
{
    g.setColour (headTextColour);
    // The title belongs to the head strip, which this panel hides.
    if (isShowingHead())
        paintTitle (g, "PAGEWRIGHT 2");

    // Not tied to the head test above: the message has to show while the head is hidden.
    const auto error = state.getScriptError();
    if (error.isNotEmpty())
    {
        g.setColour (errorTextColour);
        g.setFont (gui::getFont (3));
        // At most three lines; the scale of 1.0 keeps the letters from being squeezed sideways to
        // fit.
        g.drawFittedText (error, getErrorArea(), juce::Justification::bottomLeft, 3, 1.0f);
    }
}

void PgwGadget::layoutBody()
{
    const auto bodyArea = getBodyBounds();
    const auto x = bodyArea.getX() + 10;
    const auto y = bodyArea.getY() + 66;
    const auto w = std::max (bodyArea.getWidth() - 20, 0);
    // For a body 200 high: 200 - 6 - 20 - 50 = 124. The editor takes 84 of it and the button the
    // 40 below, which ends at y 66 + 124 = 190.
    const auto h = std::max (std::max (bodyArea.getHeight() - 6, 0) - 20, 0) - 50;

    editor.setBounds (x, y, w, h - 40);
    applyButton.setBounds (x, editor.getBottom(), editor.getWidth(), 40);
    pageCountDisplay.setBounds (x + 20, y, 60, 60);
    firstPageCountButton.setBounds (pageCountDisplay.getRight() + 20, y, 60, 25);
    secondPageCountButton.setBounds (pageCountDisplay.getRight() + 20, y + 35, 60, 25);
    pageList.setBounds (x + w - 240, y, 240, h);
}

void PgwGadget::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // The error is the one state value the panel paints itself; the editor, the count and the list
    // listen for their own.
    if (tree == state.getTree() && property == pgw::ids::scriptError)
        repaint();
}
