/*
 * Draws a tile and turns pointer events into its three states, each change ending in a repaint.
 * Painting goes from back to front: fill, picture, label lines, outline. A release passes the
 * button's action to the callbacks of its ancestors, which is how a click reaches the product that
 * owns the bar.
 */
#include "tools/powerbar/MenuButton.h"

#include "gui/Drawing.h"
#include "gui/Fonts.h"

namespace
{
constexpr juce::uint32 textColour = 0xff333333;
constexpr int labelFontStyle = 24;

// Splits at blanks; a text in double quotes is one word, its quotes kept. An unclosed quote
// runs to the end of the label.
juce::StringArray splitWords (const juce::String& text)
{
    juce::StringArray words;
    juce::String word;
    auto inQuotes = false;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c == '"')
            inQuotes = ! inQuotes;
        if (c == ' ' && ! inQuotes)
        {
            // Repeated blanks leave an empty word between them, which is not added.
            if (word.isNotEmpty())
                words.add (word);
            word.clear();
            continue;
        }
        word += juce::String::charToString (c);
    }
    if (word.isNotEmpty())
        words.add (word);
    return words;
}
} // namespace

void MenuButton::setImage (const juce::File& file)
{
    image = {};
    if (file.getFullPathName().isNotEmpty() && file.existsAsFile())
        image = juce::ImageCache::getFromFile (file);
}

juce::Colour MenuButton::getShownColour() const
{
    const auto base = getColour();
    if (pointerState == underPointer)
        return gui::brighterChannels (base, 0.6666667f);
    if (pointerState == pressed)
        return gui::darkerChannels (base, 0.9090909f);
    return base;
}

juce::Colour MenuButton::getOutlineColour() const
{
    // Built from the plain colour, not the shown one, so the outline stays the same while the fill
    // follows the pointer.
    return gui::darkerChannels (getColour(), 0.5555556f);
}

juce::StringArray MenuButton::wrapLabel (const juce::String& text)
{
    // Lines fill greedily, the joining blank counted: "Insert Bar Line" gives "Insert Bar" (6 + 1
    // + 3 = 10) and then "Line", as 10 + 1 + 4 exceeds 10.
    juce::StringArray lines;
    juce::String line;
    for (const auto& word : splitWords (text.trim()))
    {
        if (line.isEmpty())
            line = word;
        else if (line.length() + 1 + word.length() <= maxLineLength)
            line << " " << word;
        else
        {
            lines.add (line);
            line = word;
        }
    }
    // The last line is still pending here. For an empty label it is empty too and is removed
    // below, so nothing is drawn.
    lines.add (line);
    lines.trim();
    lines.removeEmptyStrings();
    return lines;
}

void MenuButton::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    const juce::Rectangle<float> tile { 0.0f, 0.0f, width, height };

    g.setColour (getShownColour());
    gui::fillRoundedRectangle (g, tile, cornerSize, true, true, true, true);

    if (image.isValid())
    {
        const auto aspect = static_cast<float> (image.getWidth()) / static_cast<float> (image.getHeight());
        // The width is fixed at 30 and the height follows the picture's shape: a 64 x 32 picture
        // on a tile 70 wide lands at x 20, 30 x 15 in size.
        const juce::Rectangle<float> picture { static_cast<float> (static_cast<int> ((width - imageWidth) / 2.0f)), imageTop,
                                               imageWidth, static_cast<float> (static_cast<int> (imageWidth / aspect)) };
        g.drawImage (image, picture, juce::RectanglePlacement::stretchToFit);
    }

    g.setColour (juce::Colour (textColour));
    gui::setFont (g, labelFontStyle);
    const auto lines = wrapLabel (getLabel());
    for (auto i = 0; i < lines.size(); ++i)
    {
        // The boxes are 40 high but only 15 apart, so they overlap and the centred text sets the
        // spacing. On a tile 85 high the first box starts at 85 - 40 - 10 = 35 and the second at
        // 50.
        const juce::Rectangle<float> box { textSideMargin, height - textBoxHeight - textBottomMargin + lineStep * static_cast<float> (i),
                                           width - 2.0f * textSideMargin, textBoxHeight };
        g.drawText (lines[i], box, juce::Justification::centred, false);
    }

    g.setColour (getOutlineColour());
    gui::drawRoundedRectangle (g, tile, cornerSize, 1.0f, true, true, true, true);
}

void MenuButton::setPointerState (int newState)
{
    pointerState = newState;
    repaint();
}

void MenuButton::mouseEnter (const juce::MouseEvent&)
{
    setPointerState (underPointer);
}

void MenuButton::mouseExit (const juce::MouseEvent&)
{
    setPointerState (normal);
}

void MenuButton::mouseDown (const juce::MouseEvent&)
{
    setPointerState (pressed);
}

void MenuButton::mouseUp (const juce::MouseEvent&)
{
    // A callback may end up deleting the bar that holds this button.
    juce::Component::SafePointer<MenuButton> self (this);
    for (MenuItem* item = this; item != nullptr;)
    {
        // Read before the callback runs, since the item may be gone afterwards. The check on the
        // button covers its tab and bar too, because they own it and go with it.
        auto* parentItem = item->getParentItem();
        if (item->onAction)
            item->onAction (action);
        if (self == nullptr)
            return;
        item = parentItem;
    }
    setPointerState (normal);
}
