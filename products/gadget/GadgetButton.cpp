/*
 * Draws a button and handles its presses in one of three ways. With onPress set, that handler
 * alone decides what happens; after attach(), a press toggles a property of a value tree;
 * otherwise the button lights up while held and calls onClick. In the bound case the tree holds
 * the truth: its change notification comes back through refresh(), which sets the look.
 */
#include "products/gadget/GadgetButton.h"

#include "gui/Drawing.h"
#include "gui/Fonts.h"

namespace products
{

namespace
{
// Each of red, green and blue c becomes 255 - (255 - c) / 1.2, truncated.
juce::Colour lighterTop (juce::Colour c)
{
    // Black's 0 becomes 255 - 212.5 = 42.5, cut to 42, while 255 stays 255.
    const auto channel = [] (juce::uint8 v) { return static_cast<juce::uint8> (255.0 - (255.0 - v) / 1.2); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

// Each of red, green and blue c becomes c / 1.4, truncated.
juce::Colour darkerBottom (juce::Colour c)
{
    // 255 becomes 182 and 0 stays 0.
    const auto channel = [] (juce::uint8 v) { return static_cast<juce::uint8> (v / 1.4); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}
} // namespace

GadgetButton::GadgetButton() = default;

GadgetButton::~GadgetButton()
{
    tree.removeListener (this);
}

void GadgetButton::setText (const juce::String& newText)
{
    text = newText;
    repaint();
}

void GadgetButton::setCorners (bool topLeft, bool topRight, bool bottomRight, bool bottomLeft)
{
    roundTopLeft = topLeft;
    roundTopRight = topRight;
    roundBottomRight = bottomRight;
    roundBottomLeft = bottomLeft;
    repaint();
}

void GadgetButton::setCornerSize (float size)
{
    cornerSize = size;
    repaint();
}

void GadgetButton::setFillColour (juce::Colour newColour)
{
    colour = newColour;
    repaint();
}

void GadgetButton::setOnColour (juce::Colour newColour)
{
    onColour = newColour;
    repaint();
}

void GadgetButton::setOn (bool shouldBeOn)
{
    on = shouldBeOn;
    repaint();
}

void GadgetButton::attach (juce::ValueTree newTree, const juce::Identifier& newProperty, Writer newWriter, Reader newReader)
{
    // The listener comes off the old tree first, so attaching again replaces the earlier binding
    // and the swap itself notifies nobody here.
    tree.removeListener (this);
    tree = std::move (newTree);
    property = newProperty;
    writer = std::move (newWriter);
    reader = std::move (newReader);
    bound = true;
    // Takes over the tree's present value at once, as no notification comes for a property that
    // was already set.
    refresh();
    tree.addListener (this);
}

void GadgetButton::refresh()
{
    if (! bound || ! tree.isValid())
        return;

    // Without a reader the property is read as a bool, and a missing one counts as off.
    on = reader ? reader (tree, property) : static_cast<bool> (tree.getProperty (property, false));
    repaint();
}

void GadgetButton::valueTreePropertyChanged (juce::ValueTree& changedTree, const juce::Identifier& changed)
{
    // A listener on a tree also hears about changes in its subtrees, so both the node and the
    // property are compared.
    if (changedTree == tree && changed == property)
        refresh();
}

void GadgetButton::mouseDown (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;

    // Comes before the binding, so onPress also wins on an attached button, and the on state is
    // left to the handler.
    if (onPress)
    {
        onPress();
        return;
    }

    // For a bound button with a valid tree, refresh() replaces this flip with the tree's value;
    // with an invalid tree the flip is all that happens.
    on = ! on;

    if (bound)
    {
        // The tree's change shows the new state through refresh().
        if (tree.isValid())
        {
            // The new value is derived from the tree, as the on field has already been flipped. A
            // writer without a reader is not used; the property is then toggled as a bool.
            if (writer && reader)
                writer (tree, property, ! reader (tree, property));
            else
                tree.setProperty (property, ! static_cast<bool> (tree.getProperty (property, false)), nullptr);
        }

        repaint();
        return;
    }

    // Overrides the flip above, so a plain button is lit during the press whatever its state was.
    on = true;
    repaint();

    // Fires on the press, not on the release.
    if (onClick)
        onClick();
}

void GadgetButton::mouseUp (const juce::MouseEvent&)
{
    // A press handler owns the look too: a state its owner set stays after the click.
    if (bound || onPress)
        return;

    // Also clears a state given by setOn, so on a plain button that state lasts until the next
    // release.
    on = false;
    repaint();
}

void GadgetButton::fillShape (juce::Graphics& g, juce::Rectangle<float> area) const
{
    // The drawing helper gets the bottom corners left before right, while setCorners takes right
    // before left.
    gui::fillRoundedRectangle (g, area, cornerSize, roundTopLeft, roundTopRight, roundBottomLeft, roundBottomRight);
}

void GadgetButton::paint (juce::Graphics& g)
{
    const auto enabled = isEnabled();
    // Disabled comes before on: a disabled button is grey even when it is on.
    const auto fill = ! enabled ? juce::Colour (0xff333333) : on ? onColour : colour;
    const auto textColour = ! enabled ? juce::Colour (0xff666666) : on ? juce::Colour (0xdd000000) : juce::Colour (0xffcccccc);

    const auto w = getWidth();
    const auto h = getHeight();
    // Two less than the size for the one-pixel outline, and not below 0 for a tiny button.
    const auto iw = static_cast<float> (std::max (0, w - 2));
    const auto ih = static_cast<float> (std::max (0, h - 2));

    g.setColour (juce::Colour (0xff111111));
    gui::drawRoundedRectangle (g, getLocalBounds().toFloat(), cornerSize, 1.0f, roundTopLeft, roundTopRight,
                               roundBottomLeft, roundBottomRight);

    if (enabled)
    {
        g.setColour (juce::Colour (0x33000000));
        fillShape (g, { 3.0f, 3.0f, iw, ih });
    }

    // Tested apart from enabled, so a disabled button that is on still gets this tint.
    if (on)
    {
        g.setColour (onColour.withAlpha (static_cast<juce::uint8> (0x33)));
        fillShape (g, { 0.0f, 0.0f, iw + 2.0f, ih + 2.0f });
    }

    g.setGradientFill (juce::ColourGradient (lighterTop (fill), 0.0f, 0.0f, darkerBottom (fill), 0.0f, static_cast<float> (h), false));
    fillShape (g, { 1.0f, 1.0f, iw, ih });

    g.setColour (fill);
    // Covers all but a one-pixel rim of the gradient: at 100 x 30 the gradient fills 98 x 28 from
    // (1, 1) and this 96 x 26 from (2, 2).
    fillShape (g, { 2.0f, 2.0f, std::max (0.0f, iw - 2.0f), std::max (0.0f, ih - 2.0f) });

    g.setColour (textColour);
    gui::setFont (g, 15);
    g.drawText (text, juce::Rectangle<float> (1.0f, 0.0f, iw, ih), juce::Justification::centred, true);

    if (painter)
        painter (g);
}

} // namespace products
