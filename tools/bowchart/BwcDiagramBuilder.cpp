/*
 * Shows and edits a chord diagram in a loop that runs through the state. A click or typed text
 * calls a child's callback, editFingering rewrites the state's fingering, and the tree listener
 * answers with refresh, which pushes the new values back into the children. The constructor fills
 * the mark and spot vectors before its first refresh, and their string-by-string order is what the
 * lookups by number rely on. Child bounds and painted lines come from the same grid constants, so
 * a change to one of these moves both.
 */
#include "tools/bowchart/BwcDiagramBuilder.h"

#include "gui/Fonts.h"
#include "tools/bowchart/SvgBuilder.h"

#include <algorithm>

namespace
{
// Spots and string marks both take their column from SvgBuilder's mapping, which keeps them in
// line with each other.
int columnOf (int stringNumber)
{
    return bwc::SvgBuilder().utils_stringNumberToIndex (stringNumber);
}
} // namespace

//==============================================================================
BwcSpotWidget::BwcSpotWidget (int stringNumberToShow, int fretNumberToShow)
    : stringNumber (stringNumberToShow)
    , fretNumber (fretNumberToShow)
{
}

// An inactive spot keeps its last finger number. Painting and the left-click cycle ignore it until
// the spot is active again, when show replaces it.
void BwcSpotWidget::show (bool isActive, std::optional<int> finger)
{
    active = isActive;
    if (active)
        fingerNumber = finger;
    repaint();
}

void BwcSpotWidget::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    if (active)
    {
        g.setColour (juce::Colours::black);
        g.fillEllipse (area);
        if (fingerNumber.has_value())
        {
            g.setColour (juce::Colours::white);
            g.setFont (
                gui::getFont (21).withHeight (static_cast<float> (getHeight()) * 0.8f));
            g.drawText (juce::String (*fingerNumber), getLocalBounds(),
                        juce::Justification::centred, false);
        }
    }
    else if (hover)
    {
        g.setColour (juce::Colour (0x33000000));
        g.fillEllipse (area);
    }
}

void BwcSpotWidget::mouseDown (const juce::MouseEvent& e)
{
    if (! onChange)
        return;

    // Tested before the cycle below, so a popup click clears a spot in one step whatever its
    // finger number.
    if (e.mods.isPopupMenu())
    {
        // A removal also when nothing shows: the fingering then stays as it is.
        onChange (false, stringNumber, fretNumber, fingerNumber);
        return;
    }

    // Left clicks step through off, 1, 2, 3, 4, active without a number, then off again. Numbers
    // outside that range rejoin the cycle: 9 leads to no number, and -3 is raised to 0 and becomes
    // 1.
    if (! active)
        onChange (true, stringNumber, fretNumber, 1);
    else if (! fingerNumber.has_value())
        onChange (false, stringNumber, fretNumber, std::nullopt);
    else if (*fingerNumber >= 4)
        onChange (true, stringNumber, fretNumber, std::nullopt);
    else
        onChange (true, stringNumber, fretNumber, std::max (*fingerNumber, 0) + 1);
}

void BwcSpotWidget::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void BwcSpotWidget::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

//==============================================================================
BwcStringModeComp::BwcStringModeComp (int stringNumberToShow)
    : stringNumber (stringNumberToShow)
{
}

// Does not call onChange: refresh uses this to show the state, and a callback from here would
// write to the state again.
void BwcStringModeComp::setMode (BwcFingering::StringMode newMode)
{
    mode = newMode;
    repaint();
}

void BwcStringModeComp::paint (juce::Graphics& g)
{
    if (hover)
    {
        g.setColour (juce::Colour (0x33000000));
        g.fillRoundedRectangle (getLocalBounds().toFloat().reduced (3.0f), 3.0f);
    }
    // A string without a mark still shows its hover background, drawn above, as a hint that it can
    // be clicked.
    if (mode == BwcFingering::none)
        return;
    g.setColour (colour);
    g.setFont (
        gui::getFont (22).withHeight (static_cast<float> (getHeight()) * 0.8f));
    g.drawText (mode == BwcFingering::open ? "O" : "X", getLocalBounds(),
                juce::Justification::centred, false);
}

void BwcStringModeComp::mouseDown (const juce::MouseEvent&)
{
    if (! onChange)
        return;
    const auto next = mode == BwcFingering::none    ? BwcFingering::muted
                      : mode == BwcFingering::muted ? BwcFingering::open
                                                    : BwcFingering::none;
    onChange (stringNumber, next);
}

void BwcStringModeComp::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void BwcStringModeComp::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

//==============================================================================
BwcChordNameEditor::BwcChordNameEditor()
{
    setMultiLine (false);
    setJustification (juce::Justification::centred);
    setFont (gui::getFont (25).withHeight (30.0f));
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xffffffff));
    setColour (juce::TextEditor::textColourId, juce::Colour (0xff111111));
    setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff666666));
    setColour (juce::TextEditor::highlightedTextColourId,
               juce::Colour (0xffffffff));
    // The outline has the background's colour, so the frame shows only while the field has the
    // focus.
    setColour (juce::TextEditor::outlineColourId, juce::Colour (0xffffffff));
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xffd3d3d3));
    setColour (juce::CaretComponent::caretColourId, juce::Colour (0xff000000));
}

//==============================================================================
BwcDiagramBuilder::BwcDiagramBuilder (BwcState stateToEdit)
    : state (std::move (stateToEdit))
{
    buildStringModeComps();
    buildSpots();

    addAndMakeVisible (chordNameEditor);
    // Runs on each change of the text, not just at the end of editing. Capturing the local text by
    // reference works because editFingering calls the edit before it returns.
    chordNameEditor.onTextChange = [this]
    {
        const auto text = chordNameEditor.getText();
        editFingering (
            [&text] (BwcFingering& fingering)
            { fingering.setChordName (text); });
    };
    // setFont affects only text added later, so applyFontToAllText is needed as well to bring
    // existing text to this height, which replaces the 30 set by the editor's own constructor.
    chordNameEditor.setFont (chordNameEditor.getFont().withHeight (40.0f));
    chordNameEditor.applyFontToAllText (chordNameEditor.getFont());

    // Added without being made visible: refresh shows it once the fingering has a bass note.
    addChildComponent (bassNoteEditor);
    bassNoteEditor.setJustification (juce::Justification::centredRight);
    bassNoteEditor.onTextChange = [this]
    {
        const auto text = bassNoteEditor.getText();
        editFingering ([&text] (BwcFingering& fingering)
                       {
      // Changes the text in a copy and writes the whole note back, which keeps its position.
      // Without a bass note the typed text is dropped.
      if (auto bassNote = fingering.getBassNote()) {
        bassNote->text = text;
        fingering.setBassNote(*bassNote);
      } });
    };

    // Presses anywhere in the builder reach it, so that one outside the chord
    // name can end its editing.
    addMouseListener (this, true);

    // Setting the size leads to resized(), which places the chord name. The marks and spots
    // already have their bounds, and the bass note gets its own in refresh.
    setSize (getPreferredWidth(), getPreferredHeight());
    // The listener hears only of later changes, so the starting fingering has to be shown by hand.
    refresh();
    state.getTree().addListener (this);
}

BwcDiagramBuilder::~BwcDiagramBuilder()
{
    state.getTree().removeListener (this);
    removeMouseListener (this);
}

void BwcDiagramBuilder::buildStringModeComps()
{
    for (auto stringNumber = 1; stringNumber <= numStrings; ++stringNumber)
    {
        auto comp = std::make_unique<BwcStringModeComp> (stringNumber);
        comp->setBounds (getStringModeBounds (stringNumber));
        comp->onChange = [this] (int string, BwcFingering::StringMode mode)
        {
            editFingering ([=] (BwcFingering& fingering)
                           { fingering.setStringMode (string, mode); });
        };
        addAndMakeVisible (*comp);
        stringModeComps.push_back (std::move (comp));
    }
}

void BwcDiagramBuilder::buildSpots()
{
    // Strings outside, positions inside: getSpot computes its index from this order, so the two
    // must change together.
    for (auto stringNumber = 1; stringNumber <= numStrings; ++stringNumber)
    {
        for (auto fretNumber = 1; fretNumber <= numFrets; ++fretNumber)
        {
            auto spot = std::make_unique<BwcSpotWidget> (stringNumber, fretNumber);
            spot->setBounds (getSpotBounds (stringNumber, fretNumber));
            spot->onChange = [this] (bool active, int string, int fret,
                                     std::optional<int> finger)
            {
                editFingering ([=] (BwcFingering& fingering)
                               {
          // The finger number matters only for an active spot; a removal goes by string and
          // position alone.
          if (active)
            fingering.setSpot(string, fret, finger);
          else
            fingering.removeSpot(string, fret); });
            };
            addAndMakeVisible (*spot);
            spots.push_back (std::move (spot));
        }
    }
}

int BwcDiagramBuilder::getPreferredWidth() const
{
    // Three gaps between four strings: 3 * 40 + 60 + 30 = 210.
    return static_cast<int> (static_cast<float> (numStrings - 1) * stringSep) + gridLeft + rightMargin;
}

int BwcDiagramBuilder::getPreferredHeight() const
{
    // The nut stands at the grid's top, so ten positions take ten full gaps: 10 * 40 + 80 + 40 =
    // 520.
    return static_cast<int> (static_cast<float> (numFrets) * fretSep) + gridTop + bottomMargin;
}

juce::Rectangle<int> BwcDiagramBuilder::getSpotBounds (int stringNumber,
                                                       int fretNumber) const
{
    // Half the spot's size is taken off so that its centre lies on the crossing. Column 1 at
    // position 2 gives x = 40 + 60 - 15 = 85 and y = 80 + 80 - 15 = 145, a 30 pixel square centred
    // on (100, 160).
    const auto x = static_cast<float> (columnOf (stringNumber)) * stringSep + static_cast<float> (gridLeft - spotSize / 2);
    const auto y = static_cast<float> (fretNumber) * fretSep + static_cast<float> (gridTop - spotSize / 2);
    return { juce::roundToInt (x), juce::roundToInt (y), spotSize, spotSize };
}

juce::Rectangle<int>
BwcDiagramBuilder::getStringModeBounds (int stringNumber) const
{
    // The integer division makes half of 25 into 12. The mark's top is then 80 - 12 - 20 = 48 and
    // its bottom 73, where the nut begins.
    const auto x = static_cast<float> (columnOf (stringNumber)) * stringSep + static_cast<float> (gridLeft - stringModeSize / 2);
    const auto y =
        static_cast<float> (gridTop - stringModeSize / 2) - fretSep * 0.5f;
    return { juce::roundToInt (x), juce::roundToInt (y), stringModeSize,
             stringModeSize };
}

juce::Rectangle<int>
BwcDiagramBuilder::getBassNoteEditorBounds (int fretNumber) const
{
    // Positions from outside may lie far off the board: the editor then stays out
    // of sight.
    const auto y =
        std::clamp (static_cast<double> (fretNumber) * fretSep + gridTop - 25.0,
                    -100000.0, 100000.0);
    return { gridLeft - 35 - 20, static_cast<int> (y), 35, 40 };
}

juce::Rectangle<float> BwcDiagramBuilder::getGridBounds() const
{
    return { static_cast<float> (gridLeft), static_cast<float> (gridTop),
             static_cast<float> (numStrings - 1) * stringSep,
             static_cast<float> (numFrets) * fretSep };
}

float BwcDiagramBuilder::getFretY (int fretNumber) const
{
    return static_cast<float> (fretNumber) * fretSep + static_cast<float> (gridTop);
}

BwcSpotWidget& BwcDiagramBuilder::getSpot (int stringNumber, int fretNumber)
{
    // Numbers off the board are moved to the nearest edge, so the index stays inside the vector.
    // String 2 at position 3 gives 1 * 10 + 3 - 1 = 12.
    const auto index = (std::clamp (stringNumber, 1, numStrings) - 1) * numFrets + std::clamp (fretNumber, 1, numFrets) - 1;
    return *spots[static_cast<size_t> (index)];
}

BwcStringModeComp& BwcDiagramBuilder::getStringModeComp (int stringNumber)
{
    return *stringModeComps[static_cast<size_t> (
        std::clamp (stringNumber, 1, numStrings) - 1)];
}

// Edits a copy of the whole fingering and stores it in one go, so the parts an edit does not touch
// are kept. The children are not updated here but by the tree's change message.
void BwcDiagramBuilder::editFingering (
    const std::function<void (BwcFingering&)>& edit)
{
    auto fingering = state.getFingering();
    edit (fingering);
    state.setFingering (fingering);
}

void BwcDiagramBuilder::refresh()
{
    const auto fingering = state.getFingering();

    for (auto& comp : stringModeComps)
        comp->setMode (fingering.getStringMode (comp->getStringNumber()));

    // The widgets ask the fingering, not the other way round: a spot beyond the board has no
    // widget to show it, yet stays in the fingering through later edits.
    for (auto& spot : spots)
    {
        const auto found =
            fingering.findSpot (spot->getStringNumber(), spot->getFretNumber());
        spot->show (found.has_value(),
                    found.has_value() ? found->fingerNumber : std::nullopt);
    }

    // The false suppresses the change message. With it, onTextChange would write the text to the
    // state in the middle of a refresh.
    chordNameEditor.setText (fingering.getChordName(), false);

    if (const auto& bassNote = fingering.getBassNote())
    {
        bassNoteEditor.setText (bassNote->text, false);
        bassNoteEditor.setBounds (getBassNoteEditorBounds (bassNote->fretNumber));
        bassNoteEditor.setVisible (true);
    }
    else
    {
        bassNoteEditor.setVisible (false);
    }

    repaint();
}

void BwcDiagramBuilder::valueTreePropertyChanged (
    juce::ValueTree& tree, const juce::Identifier& property)
{
    // A ValueTree listener also hears of changes in subtrees, so both the tree and the property
    // are checked.
    if (tree == state.getTree() && property == bwc::ids::fingering)
        refresh();
}

void BwcDiagramBuilder::resized()
{
    const auto width = static_cast<float> (getWidth() - 20);
    // Centres the field over the grid rather than the builder, whose side margins differ. At a
    // width of 210 the field is 190 wide and starts at (120 - 190) / 2 + 60 = 25, which puts its
    // centre at 120, the grid's middle.
    const auto x = (getGridBounds().getWidth() - width) * 0.5f + static_cast<float> (gridLeft);
    chordNameEditor.setBounds (static_cast<int> (x), 10, getWidth() - 20, 40);
}

void BwcDiagramBuilder::mouseDown (const juce::MouseEvent& e)
{
    // Presses on children arrive here too, and eventComponent tells where they began. The editor's
    // inner components count as inside, or a press on them would end the editing.
    const auto insideEditor = e.eventComponent == &chordNameEditor || chordNameEditor.isParentOf (e.eventComponent);
    if (! insideEditor && chordNameEditor.hasKeyboardFocus (true))
        chordNameEditor.giveAwayKeyboardFocus();
}

void BwcDiagramBuilder::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xffffffff));
    g.fillRoundedRectangle (area, 5.0f);
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (area, 5.0f, 1.0f);
    paintGrid (g);
}

void BwcDiagramBuilder::paintGrid (juce::Graphics& g) const
{
    const auto grid = getGridBounds();

    g.setColour (juce::Colour (0xff666666));
    // Each line is moved left by half its thickness to centre it on the string: column 1 covers x
    // 99 to 101.
    for (auto i = 0; i < numStrings; ++i)
        g.fillRect (static_cast<float> (i) * stringSep + grid.getX() - stringThickness * 0.5f,
                    grid.getY(), stringThickness, grid.getHeight());

    // The nut is 8 high and 130 wide, so it sticks out 5 on either side of the grid. Its top is 80
    // - 4 - 3 = 73 and its bottom 81, the lower edge an ordinary line at the grid's top would
    // have.
    const auto nutHeight = lineThickness + 6.0f;
    const auto nutWidth = grid.getWidth() + 10.0f;
    g.fillRect ((grid.getWidth() - nutWidth) * 0.5f + grid.getX(),
                grid.getY() - nutHeight * 0.5f + (lineThickness - nutHeight) * 0.5f,
                nutWidth, nutHeight);

    g.setColour (juce::Colours::black);
    for (auto fret = 1; fret <= numFrets; ++fret)
    {
        const auto isThick = std::find (thickFrets.begin(), thickFrets.end(),
                                        fret)
                             != thickFrets.end();
        const auto thickness = lineThickness + (isThick ? 2.0f : 0.0f);
        g.fillRect (grid.getX(), getFretY (fret) - thickness * 0.5f, grid.getWidth(),
                    thickness);
    }
}
