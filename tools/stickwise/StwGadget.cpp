/*
 * Builds a panel with two buttons and reports their presses through callbacks, so it knows nothing
 * of the actions sent. StwProduct sets these on the panel that createAndShowGadget makes. The
 * emblem above the buttons is drawn in code and kept in an image cache.
 */
#include "tools/stickwise/StwGadget.h"

#include "gui/Drawing.h"
#include "gui/Fonts.h"

namespace
{
constexpr int buttonWidth = 120;
constexpr int buttonHeight = 60;

juce::Image drawEmblem()
{
    // The last argument clears the image, which gives the lettering its transparent ground.
    juce::Image image (juce::Image::ARGB, StwGadget::emblemWidth, StwGadget::emblemHeight, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    g.setFont (gui::getFont (6).withHeight (20.0f));
    // The name on two lines, each squeezed to the emblem's width when it is too wide.
    g.drawFittedText ("Stickwise", 0, 4, StwGadget::emblemWidth, 24, juce::Justification::centred, 1, 0.6f);
    g.drawFittedText ("Tool", 0, 28, StwGadget::emblemWidth, 24, juce::Justification::centred, 1, 0.6f);
    return image;
}
} // namespace

StwGadget::StwGadget (StwState stateToShow)
    : products::Gadget2 (stateToShow.asGadgetState())
    , stwState (stateToShow)
{
    setBodyWidth (300);
    setBodyHeight (300);
    setShowHead (false);
    setColours (juce::Colour (0xffb52315), juce::Colour (0xff951e0d));
    setLabelColour (juce::Colour (0xfff3cfbe));

    applyStickings.setText ("Apply Stickings");
    applyStickings.onClick = [this]
    {
        // Empty on the panel made in StwProduct's constructor, where a press does nothing.
        if (onApplyStickings)
            onApplyStickings();
    };
    applyNoteheads.setText ("Apply Noteheads");
    applyNoteheads.onClick = [this]
    {
        if (onApplyNoteheads)
            onApplyNoteheads();
    };
    addAndMakeVisible (applyStickings);
    addAndMakeVisible (applyNoteheads);

    emblem = getEmblem();
    resized();
}

StwGadget::~StwGadget() = default;

juce::Image StwGadget::getEmblem()
{
    return gui::cachedPicture ("StickwiseTool/emblem", [] { return drawEmblem(); });
}

void StwGadget::paintHead (juce::Graphics& g)
{
    const auto content = getContentArea();
    g.setColour (getLabelColour());
    // drawImageAt takes just the opacity from the current colour, so the lettering stays white.
    g.drawImageAt (emblem,
                   juce::roundToInt (content.getCentreX()) - emblemWidth / 2,
                   getBodyBounds().getY() + 13);
    paintGroupFrame (g, 1.0f);
}

void StwGadget::layoutBody()
{
    const auto content = getContentArea();
    // Content 280 wide from x = 10 gives left = 10 + (280 - 120) / 2 = 90; the second button
    // starts 60 + 20 = 80 below the first.
    const auto left = static_cast<int> (content.getX() + (content.getWidth() - buttonWidth) / 2.0f);
    const auto top = static_cast<int> (content.getY()) + 80;
    applyStickings.setBounds (left, top, buttonWidth, buttonHeight);
    applyNoteheads.setBounds (left, top + buttonHeight + 20, buttonWidth, buttonHeight);
}
