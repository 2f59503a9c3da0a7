/*
 * Builds Bowchart's panel and ties its controls to two trees: the state, with the current
 * fingering and diagram size, and the library of kept fingerings. The press handlers write to a
 * tree and leave the buttons' lit look alone; the property listeners then read the value back and
 * relight them, so a change from elsewhere, such as a loaded library item, shows in the same way.
 * Both constructors set the lit look once before they start listening, and both destructors stop
 * listening.
 */
#include "tools/bowchart/BwcGadget.h"

#include "tools/bowchart/BwcBassNoteFinder.h"

BwcDiagramSizeWidget::BwcDiagramSizeWidget (BwcState stateToShow)
    : state (std::move (stateToShow))
{
    const auto setUp = [this] (products::GadgetButton& button, const char* text,
                               int size)
    {
        // The size is captured by value because the handler outlives this constructor's call to
        // setUp.
        button.setText (text);
        button.onPress = [this, size]
        { state.setDiagramSize (size); };
        addAndMakeVisible (button);
    };
    setUp (small, "Small", BwcState::small);
    setUp (mid, "Mid", BwcState::standard);
    setUp (big, "Big", BwcState::big);
    small.setCorners (true, false, false, true);
    mid.setCorners (false, false, false, false);
    big.setCorners (false, true, true, false);

    updateButtons();
    state.getTree().addListener (this);
}

BwcDiagramSizeWidget::~BwcDiagramSizeWidget()
{
    state.getTree().removeListener (this);
}

void BwcDiagramSizeWidget::updateButtons()
{
    const auto size = state.getDiagramSize();
    small.setOn (size == BwcState::small);
    big.setOn (size == BwcState::big);
    // Mid is lit for any size that is neither small nor big, so an unexpected value in the state
    // still leaves one button selected.
    mid.setOn (size != BwcState::small && size != BwcState::big);
}

void BwcDiagramSizeWidget::valueTreePropertyChanged (
    juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree == state.getTree() && property == bwc::ids::diagramSize)
        updateButtons();
}

void BwcDiagramSizeWidget::resized()
{
    // Whole-pixel division: the 140 px given by layoutBody make three buttons of 46, and the 2 px
    // left over stay empty at the right.
    const auto third = getWidth() / 3;
    small.setBounds (0, 0, third, getHeight());
    mid.setBounds (third, 0, third, getHeight());
    big.setBounds (2 * third, 0, third, getHeight());
}

//==============================================================================
BwcGadget::BwcGadget (BwcState stateToShow, BwcLibraryState libraryToShow)
    : products::Gadget2 (stateToShow.asGadgetState())
    , state (std::move (stateToShow))
    , library (std::move (libraryToShow))
    , builder (state)
    , sizeWidget (state)
    , libraryWidget (library)
{
    setBodyWidth (410);
    // Of the 80 px beyond the builder's height, 56 are the gap layoutBody leaves above it; change
    // the two together.
    setBodyHeight (builder.getPreferredHeight() + 80);
    setShowHead (false);
    setColours (juce::Colour (0xffa04f18), juce::Colour (0xff723b16));
    setLabelColour (juce::Colour (0xfff7bd77));

    insertDiagram.setText ("Insert Diagram");
    insertDiagram.onClick = [this]
    {
        // Looked up at click time, so the owner can set the callback after construction; until
        // then a click does nothing.
        if (onInsertDiagram)
            onInsertDiagram();
    };
    addAndMakeVisible (insertDiagram);
    addAndMakeVisible (builder);
    addAndMakeVisible (sizeWidget);

    addBassNote.setText ("Add Bass Note");
    addBassNote.onPress = [this]
    { toggleBassNote(); };
    addAndMakeVisible (addBassNote);

    addToLibraryButton.setText ("Add to Library");
    addToLibraryButton.onClick = [this]
    { addToLibrary(); };
    addAndMakeVisible (addToLibraryButton);

    libraryWidget.onItemChosen = [this] (const juce::ValueTree& item)
    {
        loadLibraryItem (item);
    };
    addAndMakeVisible (libraryWidget);

    updateBassNoteButton();
    state.getTree().addListener (this);
    resized();
}

BwcGadget::~BwcGadget() { state.getTree().removeListener (this); }

void BwcGadget::toggleBassNote()
{
    // Works on a copy: the tree changes only when setFingering writes it back, so the finder still
    // reads the unedited fingering.
    auto fingering = state.getFingering();
    if (fingering.getBassNote().has_value())
        fingering.clearBassNote();
    else
        fingering.setBassNote (BwcBassNoteFinder (state).findBassNote());
    state.setFingering (fingering);
}

void BwcGadget::addToLibrary()
{
    // Appended without an undo manager and without a search for duplicates, so adding the same
    // fingering twice gives two items.
    library.getItemList().appendChild (
        BwcLibraryState::makeItem (state.getFingering()), nullptr);
}

void BwcGadget::loadLibraryItem (const juce::ValueTree& item)
{
    state.setFingering (
        BwcFingering::fromJsonText (item[bwc::ids::fingering].toString()));
}

void BwcGadget::updateBassNoteButton()
{
    addBassNote.setOn (state.getFingering().getBassNote().has_value());
}

void BwcGadget::valueTreePropertyChanged (juce::ValueTree& tree,
                                          const juce::Identifier& property)
{
    if (tree == state.getTree() && property == bwc::ids::fingering)
        updateBassNoteButton();
}

void BwcGadget::layoutBody()
{
    const auto bodyArea = getBodyBounds();
    builder.setBounds (bodyArea.getX() + 30, bodyArea.getY() + 56,
                       builder.getPreferredWidth(), builder.getPreferredHeight());
    // Each control in this column is placed from the edges of the one before, so the order of
    // these calls matters.
    const auto x = builder.getRight() + 20;
    insertDiagram.setBounds (x, builder.getY() + 40, 140, 80);
    sizeWidget.setBounds (x, insertDiagram.getBottom() + 20, 140, 30);
    addBassNote.setBounds (x, sizeWidget.getBottom() + 20, 140, 30);
    addToLibraryButton.setBounds (x, addBassNote.getBottom() + 40, 140, 30);
    // From a body height of 26 up this comes to the body's top + height - 220, which puts the 200
    // px library's bottom 20 px above the body's. A height of 400 gives an offset of 180 and a
    // bottom at 380.
    const auto libraryY =
        bodyArea.getY() + 16 + std::max (std::max (bodyArea.getHeight() - 6, 0) - 20, 0) - 210;
    libraryWidget.setBounds (x, libraryY, 140, 200);
}
