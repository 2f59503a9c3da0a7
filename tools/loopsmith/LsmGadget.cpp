/*
 * Builds a panel with two boxes, one for adding a repeat point and one for choosing the repeats
 * and generating them. The two action buttons only call the callbacks onAddRepeatPoint and
 * onGenerate, while the stepper and the toggle write to the shared state. Changes come back
 * through the tree's listeners, so a value set elsewhere is shown too.
 */
#include "tools/loopsmith/LsmGadget.h"

#include "gui/Fonts.h"

#include <TslBinaryData.h>

namespace
{
const juce::Colour frameColour { 0xfffff3c2 };

// Pixels from the body's corner, shared by paintBody and paintHead. The numbers in layoutBody have
// to fit them: the Add button spans x 50 to 170 inside the left box at 40 to 180.
constexpr float leftBoxX = 40.0f;
constexpr float leftBoxWidth = 140.0f;
constexpr float rightBoxX = 200.0f;
constexpr float rightBoxWidth = 160.0f;
constexpr float rightBoxHeight = 190.0f;
constexpr float titleY = 80.0f;
constexpr float boxTop = 110.0f;
constexpr float innerMargin = 20.0f;
} // namespace

LsmNumRepeatsWidget::LsmNumRepeatsWidget (LsmState stateToEdit)
    : state (stateToEdit)
{
    for (auto* button : { &minus, &plus })
    {
        button->setOnColour (juce::Colour (0xfffd060f));
        addAndMakeVisible (*button);
    }
    minus.setText ("-");
    minus.onClick = [this]
    {
        // The count is read afresh at each press, and at the lower limit nothing is written. The
        // new number appears through the tree listener, not from here.
        const auto count = state.getNumRepeats();
        if (count > LsmState::minRepeats)
            state.setNumRepeats (count - 1);
    };
    plus.setText ("+");
    plus.onClick = [this]
    {
        const auto count = state.getNumRepeats();
        if (count < LsmState::maxRepeats)
            state.setNumRepeats (count + 1);
    };
    state.getTree().addListener (this);
}

LsmNumRepeatsWidget::~LsmNumRepeatsWidget()
{
    state.getTree().removeListener (this);
}

void LsmNumRepeatsWidget::resized()
{
    // At a width of 140 a third is 46.67, so minus covers 0 to 47 and plus 93 to 140; paint puts
    // the number between them, from 46 to 92.
    const auto third = static_cast<float> (getWidth()) / 3.0f;
    minus.setBounds (0, 0, juce::roundToInt (third), getHeight());
    plus.setBounds (juce::roundToInt (2.0f * third), 0, juce::roundToInt (third), getHeight());
}

void LsmNumRepeatsWidget::paint (juce::Graphics& g)
{
    g.setColour (frameColour);
    g.setFont (gui::getFont (26));
    g.drawText (juce::String (state.getNumRepeats()), getWidth() / 3, 0, getWidth() / 3, getHeight(),
                juce::Justification::centred, true);
}

void LsmNumRepeatsWidget::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Changes in child trees reach this listener too, so the tree is compared as well as the
    // property.
    if (tree == state.getTree() && property == lsm::ids::numRepeats)
        repaint();
}

LsmGadget::LsmGadget (LsmState stateToEdit)
    : products::Gadget2 (stateToEdit.asGadgetState())
    , state (stateToEdit)
    , numRepeats (stateToEdit)
{
    setBodyWidth (400);
    setBodyHeight (340);
    setColours (juce::Colour (0xff3a3933), juce::Colour (0xff0a0a09));
    setLabelColour (frameColour);
    setShowHead (false);

    add.setText ("Add");
    add.onClick = [this]
    {
        // Checked at each press, so the callback can be assigned after construction; without one
        // the button does nothing.
        if (onAddRepeatPoint)
            onAddRepeatPoint();
    };
    generate.setText ("Generate");
    generate.onClick = [this]
    {
        if (onGenerate)
            onGenerate();
    };
    dashedLines.setText ("Add Dashed Lines");
    dashedLines.setOnColour (juce::Colour (0xff50b72e));
    // Both lambdas wrap the tree they are given in an LsmState, so the toggle goes through the
    // same getter and setter as the rest of the panel.
    dashedLines.attach (
        state.getTree(), lsm::ids::dashedLines,
        [] (juce::ValueTree& tree, const juce::Identifier&, bool dashed)
        { LsmState (tree).setDashedLines (dashed); },
        [] (const juce::ValueTree& tree, const juce::Identifier&)
        { return LsmState (tree).getDashedLines(); });

    addAndMakeVisible (add);
    addAndMakeVisible (generate);
    addAndMakeVisible (numRepeats);
    addAndMakeVisible (dashedLines);
    state.getTree().addListener (this);

    background = getBackground();
    // The body is handed the address of a member, so the destructor takes it back before that
    // member is destroyed.
    getBody().setBackgroundImage (&background);
    resized();
}

LsmGadget::~LsmGadget()
{
    state.getTree().removeListener (this);
    getBody().setBackgroundImage (nullptr);
}

juce::Image LsmGadget::getBackground()
{
    return juce::ImageCache::getFromMemory (TslBinaryData::LoopsmithBackground_png,
                                            TslBinaryData::LoopsmithBackground_pngSize);
}

void LsmGadget::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree == state.getTree() && property == lsm::ids::dashedLines)
    {
        dashedLines.setOn (state.getDashedLines());
        repaint();
    }
}

void LsmGadget::paintBody (juce::Graphics& g)
{
    // In the body's own coordinates.
    g.setColour (frameColour);
    // The left box is a square, its width serving as its height, from y 110 to 250. The black text
    // below starts at 190, clear of the Add button, which ends at 180.
    g.fillRoundedRectangle (leftBoxX, boxTop, leftBoxWidth, leftBoxWidth, 5.0f);
    g.drawRoundedRectangle (rightBoxX, boxTop, rightBoxWidth, rightBoxHeight, 5.0f, 2.0f);

    g.setColour (juce::Colours::black);
    g.setFont (gui::getFont (26));
    g.drawFittedText ("SELECT A PASSAGE\nAND ADD",
                      juce::Rectangle<float> (leftBoxX, 190.0f, leftBoxWidth, 2.0f * innerMargin).toNearestInt(),
                      juce::Justification::centred, 2);
}

void LsmGadget::paintHead (juce::Graphics& g)
{
    // Unlike paintBody, this draws relative to the whole gadget, so the body's corner is added to
    // each position.
    const auto bodyArea = getBodyBounds().toFloat();
    const auto bx = bodyArea.getX();
    const auto by = bodyArea.getY();

    g.setColour (frameColour);
    paintGroupFrame (g, 0.0f);

    g.setFont (gui::getFont (25));
    g.drawText ("ADD REPEAT POINTS", juce::Rectangle<float> (bx + leftBoxX, by + titleY, leftBoxWidth, 30.0f),
                juce::Justification::centred, true);
    g.drawText ("GENERATE REPEATS", juce::Rectangle<float> (bx + rightBoxX, by + titleY, rightBoxWidth, 30.0f),
                juce::Justification::centred, true);

    g.setFont (gui::getFont (26));
    g.drawText ("AMOUNT",
                juce::Rectangle<float> (bx + rightBoxX + innerMargin, by + 180.0f, 120.0f, 30.0f),
                juce::Justification::centredLeft, true);
}

void LsmGadget::layoutBody()
{
    const auto bodyArea = getBodyBounds();
    const auto bx = bodyArea.getX();
    const auto by = bodyArea.getY();
    // The gap between Generate, which ends at 180, and the stepper at 210 is where paintHead draws
    // "AMOUNT". The toggle ends at 290, inside the right box, which ends at 300.
    add.setBounds (bx + 50, by + 120, 120, 60);
    generate.setBounds (bx + 210, by + 120, 140, 60);
    numRepeats.setBounds (bx + 210, by + 210, 140, 30);
    dashedLines.setBounds (bx + 210, by + 260, 140, 30);
}
