/*
 * Shows the stems of a score as a scrolling column of rows and keeps it in step with the state
 * tree. Input on a row either writes to the stem's node or goes out through onRemove, which passes
 * from the x button through the row to the list's owner. The screen is refreshed from tree
 * notifications: a changed property refreshes one row, while an added or removed stem rebuilds
 * them all. Scrolling goes through the ScrollModel, whose onChange moves both the scroll bar and
 * the rows.
 */
#include "tools/splitwave/SpwStemListView.h"

#include "gui/Fonts.h"

namespace
{
const juce::Colour textColour { 0xff333333 };
}

//==============================================================================
SpwRemoveStemButton::SpwRemoveStemButton (SpwScoreState::Stem stemToRemove)
    : stem (std::move (stemToRemove))
{
    setSize (15, 15);
}

void SpwRemoveStemButton::mouseEnter (const juce::MouseEvent&)
{
    visualState = hovered;
    repaint();
}

void SpwRemoveStemButton::mouseExit (const juce::MouseEvent&)
{
    visualState = normal;
    repaint();
}

void SpwRemoveStemButton::mouseDown (const juce::MouseEvent&)
{
    visualState = pressed;
    repaint();
}

void SpwRemoveStemButton::mouseUp (const juce::MouseEvent&)
{
    // The removal is asked for wherever the pointer is released.
    if (onClick)
        onClick();
}

void SpwRemoveStemButton::paint (juce::Graphics& g)
{
    g.setColour (visualState == hovered ? juce::Colour (0xff474747) : juce::Colour (0xff111111));
    g.setFont (gui::getFont (3));
    const auto shift = visualState == pressed ? 1 : 0;
    g.drawText ("x", shift, shift, getWidth(), getHeight(), juce::Justification::centred, false);
}

//==============================================================================
SpwStemView::SpwStemView (SpwScoreState::Stem stemToShow)
    : stem (std::move (stemToShow))
    , removeButton (stem)
{
    tickBox.setState (ui::CheckBox::empty);
    tickBox.setColour (juce::Colour (0xff111111));
    statusLight.setOnColour (juce::Colour (0xff00dd37));
    statusLight.setState (products::GadgetLed::off);

    updateStatus();
    stem.getTree().addListener (this);

    addAndMakeVisible (statusLight);
    addAndMakeVisible (removeButton);
    // The row doesn't remove itself: it passes the id up, and goes away when the list rebuilds
    // after the node is gone.
    removeButton.onClick = [this]
    {
        if (onRemove)
            onRemove (stem.getId());
    };

    addChildComponent (nameEditor);
    nameEditor.onReturnKey = [this]
    { hideNameEditor (true); };
    nameEditor.onFocusLost = [this]
    { hideNameEditor (true); };
    nameEditor.onEscapeKey = [this]
    { hideNameEditor (false); };

    // The click writes to the stem; updateStatus then sets the tick from it when the selected
    // property changes.
    tickBox.onClick = [this] (int requestedState)
    { stem.setSelected (requestedState == ui::CheckBox::ticked); };
    addAndMakeVisible (tickBox);
}

SpwStemView::~SpwStemView()
{
    // The editor may lose the focus while it is deleted: nothing of the row is left then.
    nameEditor.onReturnKey = nullptr;
    nameEditor.onFocusLost = nullptr;
    nameEditor.onEscapeKey = nullptr;
    stem.getTree().removeListener (this);
}

void SpwStemView::updateStatus()
{
    using Status = SpwScoreState::Stem::ExportStatus;

    // Blinking is switched off first, so it ends when the stem leaves Processing; that case alone
    // turns it on again.
    statusLight.setBlinking (false);
    switch (stem.getExportStatus())
    {
        case Status::Idle:
            statusLight.setState (products::GadgetLed::off);
            break;
        case Status::Cued:
            statusLight.setState (products::GadgetLed::yellow);
            break;
        case Status::Processing:
            statusLight.setState (products::GadgetLed::yellow);
            statusLight.setBlinking (true);
            break;
        case Status::Failed:
            statusLight.setState (products::GadgetLed::red);
            break;
        case Status::Exported:
            statusLight.setState (products::GadgetLed::lit);
            break;
    }
    statusLight.repaint();

    tickBox.setState (stem.isSelected() ? ui::CheckBox::ticked : ui::CheckBox::empty);
    repaint();
}

juce::Rectangle<int> SpwStemView::getNameArea() const
{
    // Leaves the right edge to the controls placed in resized. At width 200 the name ends at x =
    // 135, the tick starts at 144, the light at 160 and the x at 182. The clamps keep a row that
    // has no size yet from giving negative lengths.
    return { 5, 5, std::max (getWidth() - 70, 0), std::max (getHeight() - 10, 0) };
}

void SpwStemView::showNameEditor()
{
    nameEditor.setVisible (true);
    // Loaded from the stem at each opening, so text dropped with Escape doesn't come back; false
    // sends no change message.
    nameEditor.setText (stem.getName(), false);
    // JUCE expects a component to be on screen before it takes the keyboard focus.
    if (nameEditor.isShowing())
        nameEditor.grabKeyboardFocus();
}

void SpwStemView::hideNameEditor (bool storeText)
{
    // Hiding an editor that has the focus makes it lose it, which calls back in here with
    // storeText true. As the editor is made invisible first, that inner call stops at this test,
    // and an Escape stores nothing.
    if (! nameEditor.isVisible())
        return;

    nameEditor.setVisible (false);
    if (storeText)
        stem.setName (nameEditor.getText());
    repaint();
}

void SpwStemView::paint (juce::Graphics& g)
{
    const auto width = getWidth();
    const auto height = getHeight();
    g.fillAll (juce::Colour (0xfffde15a));
    g.setColour (juce::Colour (0x99ffffff));
    g.fillRoundedRectangle (2.0f, 2.0f, static_cast<float> (width - 4), 1.0f, 1.0f);
    g.setColour (textColour);
    g.drawRect (0, 0, width, height, 1);
    g.drawText (stem.getName(), getNameArea(), juce::Justification::centredLeft, true);
}

void SpwStemView::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();
    nameEditor.setBounds (getNameArea());
    tickBox.setBounds (width - 56, (height - 12) / 2, 12, 12);
    statusLight.setBounds (width - 40, (height - 20) / 2, 20, 20);
    removeButton.setBounds (width - 18, (height - 15) / 2, 15, 15);
}

void SpwStemView::mouseDown (const juce::MouseEvent& e)
{
    if (getNameArea().contains (e.getPosition()))
        showNameEditor();
}

void SpwStemView::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A tree listener also hears of changes in nodes below, hence the comparison with the stem's
    // own node.
    if (tree == stem.getTree()
        && (property == spw::ids::exportStatus || property == spw::ids::name || property == spw::ids::selected))
        updateStatus();
}

//==============================================================================
SpwStemListView::SpwStemListView (SpwScoreState stateToShow)
    : scoreState (std::move (stateToShow))
{
    // Built before the listener is added, so a list node created by this first call starts no
    // second rebuild.
    rebuild();
    scoreState.getTree().addListener (this);

    scrollBar.onScroll = [this] (float position)
    { scrollModel.setPosition (position); };
    addAndMakeVisible (scrollBar);

    // The bar's own drag goes to the model through onScroll, so bar and rows are both set from the
    // model's figures here.
    scrollModel.onChange = [this] (float position, float viewLength, float contentLength)
    {
        scrollBar.position = position;
        scrollBar.setLengths (contentLength, viewLength);
        scrollBar.updateThumb();
        layoutRows();
    };
    scrollModel.setPosition (0.0f);
}

SpwStemListView::~SpwStemListView()
{
    scoreState.getTree().removeListener (this);
}

void SpwStemListView::rebuild()
{
    // Asking for the list may add it, which comes back here first: the rows are made after.
    const auto stemList = scoreState.getStemList();
    // Cleared after the list is in hand: a nested rebuild may have made rows already, and the
    // stems would show twice otherwise.
    rows.clear();
    for (const auto& child : stemList)
        if (child.hasType (spw::ids::STEM))
            addStemView (child);

    updateScrollRange();
    layoutRows();
}

void SpwStemListView::addStemView (const juce::ValueTree& stemNode)
{
    auto& row = rows.emplace_back (std::make_unique<SpwStemView> (SpwScoreState::Stem (stemNode)));
    addAndMakeVisible (*row);
    row->onRemove = [this] (int stemId)
    {
        if (onRemove)
            onRemove (stemId);
    };
}

void SpwStemListView::layoutRows()
{
    // Rows above the view get negative positions: scrolled by 30, the first three start at -30, -5
    // and 20.
    auto y = -static_cast<int> (scrollModel.getPosition());
    const auto width = std::max (getWidth() - scrollBarWidth, 0);
    for (auto& row : rows)
    {
        row->setBounds (0, y, width, rowHeight);
        y += rowHeight;
    }
}

void SpwStemListView::updateScrollRange()
{
    scrollModel.setContentLength (static_cast<float> (rows.size() * rowHeight));
}

void SpwStemListView::paint (juce::Graphics& g)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff666666), 0.0f, 0.0f, juce::Colour (0xff333333),
                                             static_cast<float> (getWidth()), 0.0f, false));
    g.fillAll();
}

void SpwStemListView::resized()
{
    layoutRows();
    scrollBar.setBounds (getWidth() - scrollBarWidth, 0, scrollBarWidth, getHeight());
    // Comes last, so that an onChange it brings finds the bar at its new size.
    scrollModel.setViewLength (static_cast<float> (getHeight()));
}

void SpwStemListView::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&)
{
    // Runs for a child added anywhere in the tree, which includes the stem list node itself, not
    // just a stem.
    rebuild();
}

void SpwStemListView::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree&, int)
{
    if (parent.hasType (spw::ids::STEM_LIST))
        rebuild();
}

void SpwStemListView::valueTreeRedirected (juce::ValueTree&)
{
    // The tree now refers to other data, so no row can be kept.
    rebuild();
}
