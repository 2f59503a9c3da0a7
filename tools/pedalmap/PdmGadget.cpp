/*
 * Builds Pedalmap's panel and ties its controls to one state tree. The panel, its body, its drawer
 * and the widgets inside hold PdmState copies over the same ValueTree, so a press writes a
 * property and whatever listens to that tree can follow without calls between the controls. Option
 * buttons are bound with an attach pair of writer and reader, while Apply and Insert Diagram wrap
 * the current state in an action and run it. Sizes are fixed numbers that have to agree between
 * the resized and paint methods.
 */
#include "tools/pedalmap/PdmGadget.h"

#include "gui/Fonts.h"
#include "tools/pedalmap/PdmActions.h"
#include "tools/pedalmap/PdmArtwork.h"

namespace
{
const juce::Colour orange { 0xfff7931e };
const juce::Colour blue { 0xff30cbef };
const juce::Colour green { 0xff00a99d };

// Binds a button to one of the state's flags, read and written through the state so that a
// missing property shows its default.
void attachFlag (products::GadgetButton& button, PdmState state, const juce::Identifier& property,
                 bool (PdmState::*getter)() const, void (PdmState::*setter) (bool))
{
    // The two lambdas capture just the member pointers and wrap the tree they are handed in a
    // fresh PdmState. Copies of a ValueTree share their data, so the write reaches the panel's own
    // tree.
    button.attach (
        state.getTree(), property,
        [setter] (juce::ValueTree& tree, const juce::Identifier&, bool value)
        {
            PdmState target (tree);
            (target.*setter) (value);
        },
        [getter] (const juce::ValueTree& tree, const juce::Identifier&)
        { return (PdmState (tree).*getter)(); });
}

// Runs one action from start to finish within the click: begin() comes before perform(), and the
// action object is gone when the function returns. ActionType needs a constructor that takes a
// PdmState.
template <typename ActionType>
void sendRequest (PdmState state)
{
    ActionType action (std::move (state));
    action.begin();
    action.perform();
}
} // namespace

//==============================================================================
PdmBeamsWidget::PdmBeamsWidget (PdmState stateToEdit)
    : state (std::move (stateToEdit))
{
    // The order fixes both the meaning and the picture of each button: index 0 is Beams2 with two
    // bars, index 2 is Beams4 with four. Reordering the values without changing beamCount below
    // would make the pictures disagree with what is written.
    const PdmBeams values[] = { PdmBeams::Beams2, PdmBeams::Beams3, PdmBeams::Beams4 };
    for (int i = 0; i < 3; ++i)
    {
        auto& button = buttons[i];
        const auto value = values[i];
        button.setText ({});
        if (i < 2)
            button.setCorners (true, false, false, true);
        else
            button.setCorners (false, true, true, false);

        // Deselecting falls back to 64th notes; a write that changes nothing (the selected
        // third button pressed) must still show the state again.
        button.attach (
            state.getTree(), pdm::ids::beams,
            [value, &button] (juce::ValueTree& tree, const juce::Identifier&, bool selected)
            {
                // Pressing the lit Beams3 button arrives with selected false and writes Beams4, so
                // the third button takes over. A ValueTree tells its listeners nothing when the
                // value stays equal, hence the explicit refresh.
                PdmState (tree).setBeams (selected ? value : PdmBeams::Beams4);
                button.refresh();
            },
            [value] (const juce::ValueTree& tree, const juce::Identifier&)
            { return PdmState (tree).getBeams() == value; });

        const auto beamCount = i + 2;
        button.painter = [beamCount, &button] (juce::Graphics& g)
        {
            // Centres a picture 10 pixels wide: in a 30 pixel button x is 10. The bars start at y
            // 5, 11, 17 and 23, four pixels high with gaps of two, and the stem runs down their
            // left edge to y 53, past the bottom of the drawer's 30 pixel high buttons.
            const auto x = (static_cast<float> (button.getWidth()) - 10.0f) * 0.5f;
            g.setColour (juce::Colours::black);
            for (int b = 0; b < beamCount; ++b)
                g.fillRect (juce::Rectangle<float> (x, 5.0f + 6.0f * static_cast<float> (b), 10.0f, 4.0f));
            g.fillRect (juce::Rectangle<float> (x, 5.0f, 1.0f, 48.0f));
        };
        addAndMakeVisible (button);
    }
}

void PdmBeamsWidget::resized()
{
    // Integer division: a width of 90 gives three buttons of 30, while 91 would leave one column
    // uncovered at the right.
    const auto third = getWidth() / 3;
    for (int i = 0; i < 3; ++i)
        buttons[i].setBounds (i * third, 0, third, getHeight());
}

//==============================================================================
PdmLineTypeWidget::PdmLineTypeWidget (PdmState stateToEdit)
    : state (std::move (stateToEdit))
    , straightImage (pdm::artwork::getStraightLineImage())
    , wavyImage (pdm::artwork::getWavyLineImage())
{
    // Shared set-up for both buttons. The writer ignores the selected flag and stores the button's
    // own type, which is what keeps a second press from leaving neither line chosen. Capturing the
    // button by reference works because it is a member of this widget.
    const auto bind = [this] (products::GadgetButton& button, PdmLineType type)
    {
        button.setText ({});
        button.setOnColour (blue);
        // Pressing the selected button sets the same type again: it stays selected.
        button.attach (
            state.getTree(), pdm::ids::lineType,
            [type, &button] (juce::ValueTree& tree, const juce::Identifier&, bool)
            {
                PdmState (tree).setLineType (type);
                button.refresh();
            },
            [type] (const juce::ValueTree& tree, const juce::Identifier&)
            { return PdmState (tree).getLineType() == type; });
        addAndMakeVisible (button);
    };
    bind (straight, PdmLineType::Straight);
    bind (wavy, PdmLineType::Wavy);
    straight.setCorners (true, false, false, true);
    wavy.setCorners (false, true, true, false);

    straight.painter = [this] (juce::Graphics& g)
    {
        // Images are drawn with the context's current opacity, so it is set to full here in case
        // an earlier colour was translucent.
        g.setOpacity (1.0f);
        g.drawImageAt (straightImage, 15, 6);
    };
    wavy.painter = [this] (juce::Graphics& g)
    {
        g.setOpacity (1.0f);
        // Scales the 22 x 20 picture down to 18 x 16, whereas the straight line is drawn at its
        // own size from the same corner.
        g.drawImage (wavyImage, juce::Rectangle<float> (15.0f, 6.0f, static_cast<float> (wavyImage.getWidth() - 4),
                                                        static_cast<float> (wavyImage.getHeight() - 4)));
    };
}

void PdmLineTypeWidget::resized()
{
    const auto half = getWidth() / 2;
    straight.setBounds (0, 0, half, getHeight());
    wavy.setBounds (half, 0, half, getHeight());
}

//==============================================================================
PdmGadgetDrawer::PdmGadgetDrawer (PdmState stateToEdit)
    : state (stateToEdit)
    , beams (stateToEdit)
    , lineType (stateToEdit)
{
    // Buttons without a setOnColour call, such as First Note Beams, keep the button class's own
    // colour.
    gliss.setText ("Gliss.");
    gliss.setOnColour (orange);
    attachFlag (gliss, state, pdm::ids::writeGlissWord, &PdmState::getWriteGlissWord, &PdmState::setWriteGlissWord);
    slur.setText ("Slur");
    slur.setOnColour (orange);
    attachFlag (slur, state, pdm::ids::slur, &PdmState::getSlur, &PdmState::setSlur);
    firstNoteBeams.setText ("First Note Beams");
    attachFlag (firstNoteBeams, state, pdm::ids::noSpellFirstNoteBeams, &PdmState::getNoSpellFirstNoteBeams,
                &PdmState::setNoSpellFirstNoteBeams);
    writePlayback.setText ("Write Playback");
    writePlayback.setOnColour (green);
    attachFlag (writePlayback, state, pdm::ids::writePlayback, &PdmState::getWritePlayback, &PdmState::setWritePlayback);

    for (auto* child : std::initializer_list<juce::Component*> { &beams, &lineType, &gliss, &slur, &firstNoteBeams, &writePlayback })
        addAndMakeVisible (child);
    // Comes last because a change of size calls resized(), which places the children. Four rows of
    // 65 plus 40 make the drawer 300 pixels high.
    setSize (drawerWidth, 4 * rowStep + 40);
}

void PdmGadgetDrawer::resized()
{
    // Row n starts at n * 65, with its heading 10 below that and its controls 35 below. The paint
    // method repeats these offsets, so a moved row has to be changed in both places.
    const auto s = rowStep;
    beams.setBounds (15, 35, 90, 30);
    gliss.setBounds (135, 35, 50, 30);
    firstNoteBeams.setBounds (15, s + 35, 120, 30);
    lineType.setBounds (15, 2 * s + 35, 100, 30);
    slur.setBounds (135, 2 * s + 35, 60, 30);
    writePlayback.setBounds (15, 3 * s + 35, 100, 30);
}

void PdmGadgetDrawer::paint (juce::Graphics& g)
{
    g.setFont (gui::getFont (25));
    g.setColour (juce::Colour (0xff470f13));
    // With the drawer 200 wide the headings span x 15 to 175. BEAMS and TEXT share the first row's
    // rectangle and differ just in justification, which puts TEXT over the Gliss. button.
    const auto titleWidth = getWidth() - 40;
    const auto title = [&] (const juce::String& text, int y, juce::Justification justification)
    { g.drawText (text, 15, y, titleWidth, 20, justification, false); };

    title ("BEAMS", 10, juce::Justification::centredLeft);
    title ("TEXT", 10, juce::Justification::centredRight);
    title ("NON WRITTEN-OUT", rowStep + 10, juce::Justification::centredLeft);
    title ("LINES", 2 * rowStep + 10, juce::Justification::centredLeft);
    title ("PLAYBACK", 3 * rowStep + 10, juce::Justification::centredLeft);
}

//==============================================================================
PdmGadgetBody::PdmGadgetBody (products::IGadget& owner, PdmState stateToEdit)
    : products::GadgetBody (owner)
    , state (stateToEdit)
    , pedalboard (stateToEdit)
    , diagram (stateToEdit)
    , title (pdm::artwork::getTitleImage())
{
    // The constructor's parameter is named owner so that panel, inside the lambda, means the
    // inherited member and not the parameter.
    options.setText ("< Options");
    options.onClick = [this]
    { panel.toggleDrawer(); };
    writtenOut.setText ("Written-out");
    attachFlag (writtenOut, state, pdm::ids::spell, &PdmState::getSpell, &PdmState::setSpell);
    apply.setText ("Apply");
    // The action is built at the moment of the click from a state that shares the tree, so it sees
    // the latest settings without any hand-over from the drawer.
    apply.onClick = [this]
    { sendRequest<PdmActionApply> (state); };
    insertDiagram.setText ("Insert Diagram");
    insertDiagram.onClick = [this]
    { sendRequest<PdmActionInsertDiagram> (state); };

    for (auto* child : std::initializer_list<juce::Component*> { &pedalboard, &diagram, &options, &writtenOut, &apply, &insertDiagram })
        addAndMakeVisible (child);
}

void PdmGadgetBody::resized()
{
    const auto w = getWidth();
    // The lower controls hang from the bottom edge: at a height of 306, bottom is 300, Options
    // sits at y 190 and Apply ends at 290. Below a height of 6 bottom stays 0 and these controls
    // lie above the top edge.
    const auto bottom = std::max (getHeight() - 6, 0);
    pedalboard.setBounds (20, 60, 220, 100);
    options.setBounds (10, bottom - 110, 100, 18);
    writtenOut.setBounds (10, bottom - 85, 100, 30);
    apply.setBounds (10, bottom - 50, 100, 40);
    diagram.setBounds (w - 110, bottom - 100, 100, 50);
    insertDiagram.setBounds (w - 110, bottom - 40, 100, 30);
}

void PdmGadgetBody::paintContent (juce::Graphics& g)
{
    g.drawImageAt (title, 8, 14);
    g.setFont (gui::getFont (7).withHeight (18.0f));
    g.setColour (juce::Colour (0xfff4e295));
    // The label row lies between the pedalboard, which ends at y 160, and the controls below. Its
    // right end is 10 pixels from the edge, level with the diagram's.
    const juce::Rectangle<int> row (10, 166, getWidth() - 20, 20);
    g.drawText ("GLISSANDO", row, juce::Justification::centredLeft, false);
    g.drawText ("DIAGRAM", row, juce::Justification::centredRight, false);
}

//==============================================================================
PdmGadget::PdmGadget (PdmState stateToEdit)
    : products::Gadget2 (stateToEdit.asGadgetState())
    , pdmState (stateToEdit)
    , pdmBody (*this, stateToEdit)
    , pdmDrawer (stateToEdit)
{
    // Both pdmBody and pdmDrawer are already constructed here, so a layout set off by any of these
    // calls finds them alive.
    setBodyWidth (250);
    setBodyHeight (306);
    setShowHead (false);
    setColours (juce::Colour (0xffea573f), juce::Colour (0xffce483a));

    // Presses on the bare plate fall through to the panel's own body, which drags the panel.
    pdmBody.setInterceptsMouseClicks (false, true);
    addAndMakeVisible (pdmBody);
    setDrawer (&pdmDrawer, 0, PdmGadgetDrawer::drawerWidth);
    // Lays the panel out once the body is a child and the drawer is attached.
    resized();
}

PdmGadget::~PdmGadget()
{
    // Members are destroyed before the base class, so the drawer is detached while it still
    // exists; otherwise Gadget2 would be left with a pointer to a dead component.
    setDrawer (nullptr, 0, PdmGadgetDrawer::drawerWidth);
}

void PdmGadget::layoutBody()
{
    pdmBody.setBounds (getBodyBounds());
}
