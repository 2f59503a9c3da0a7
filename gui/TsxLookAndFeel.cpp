/*
 * Supplies the fonts, typefaces and flat drawing for JUCE's stock widgets. The constructor fills
 * JUCE's colour table, partly from constants and partly from the colour members. Button text takes
 * its colour from that table, while the box and button backgrounds read the members directly.
 * Fonts are picked by style index through gui::getFont, and getTypefaceForFont then turns a font's
 * name into a typeface, trying font files before the installed ones.
 */
#include "gui/TsxLookAndFeel.h"

#include "gui/Fonts.h"

#include <algorithm>

namespace
{
// These values go as plain indices to gui::getFont and gui::setFont, so they have to agree with
// the numbering used there.
enum FontStyleIndex
{
    standardFontStyle = 0,
    tooltipFontStyle = 1,
    alertTitleFontStyle = 20,
};
} // namespace

TsxLookAndFeel::TsxLookAndFeel()
{
    setColour (juce::Label::textColourId, juce::Colour (0xff333333));
    setColour (juce::TextEditor::textColourId, juce::Colour (0xff333333));
    setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xffffffff));
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xffffffff));
    setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff666666));
    setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff0078de));
    setColour (juce::Label::outlineWhenEditingColourId, juce::Colour (0xffff0000));
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xffcccccc));
    setColour (juce::TextButton::textColourOffId, juce::Colour (0xff000000));
    setColour (juce::TextButton::textColourOnId, juce::Colour (0xff000000));
    // The colour members have initialisers in the class, so they already hold their values here.
    // The table gets copies: drawComboBox and drawToggleButton use the members, so changing a
    // ComboBox colour id later does not alter what those two draw.
    setColour (juce::ComboBox::backgroundColourId, backgroundColour);
    setColour (juce::ComboBox::textColourId, textColour);
    setColour (juce::ComboBox::arrowColourId, textColour);
    setColour (juce::ComboBox::buttonColourId, textColour);
    setColour (juce::ComboBox::outlineColourId, textColour);
    setColour (juce::PopupMenu::backgroundColourId, backgroundColour);
    setColour (juce::PopupMenu::textColourId, textColour);

    // Linux has no native alert windows: JUCE draws its own there, with this look.
    setUsingNativeAlertWindows (true);
}

juce::Font TsxLookAndFeel::getAlertWindowFont() { return gui::getFont (standardFontStyle); }
juce::Font TsxLookAndFeel::getAlertWindowTitleFont() { return gui::getFont (alertTitleFontStyle); }
juce::Font TsxLookAndFeel::getTextButtonFont (juce::TextButton&, int) { return gui::getFont (standardFontStyle); }
juce::Font TsxLookAndFeel::getPopupMenuFont() { return gui::getFont (standardFontStyle); }
juce::Font TsxLookAndFeel::getLabelFont (juce::Label&) { return gui::getFont (standardFontStyle); }

// Both paths work on a copy of the font with its family name replaced, so style and height carry
// over to the lookup. The first path serves JUCE's default sans-serif, the second any other family
// name.
juce::Typeface::Ptr TsxLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // JUCE's default sans-serif is Tahoma's stand-in. Looked up here rather than set as the
    // default name when the look is made, which would wait for the list of typefaces.
    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
    {
        auto standIn = font;
        standIn.setTypefaceName (gui::getSubstituteTypefaceName ("Tahoma"));
        if (auto fromFiles = gui::createTypefaceFromFontFiles (standIn))
            return fromFiles;

        // Reached when no font file matched. The wait comes this late so that a font found in a
        // file does not have to wait for the typeface list.
        gui::waitForInstalledTypefaceList();
        return juce::Typeface::createSystemTypefaceFor (standIn);
    }

    auto installed = font;
    installed.setTypefaceName (gui::getSubstituteTypefaceName (font.getTypefaceName()));
    if (auto fromFiles = gui::createTypefaceFromFontFilesForStyleOf (installed))
        return fromFiles;

    gui::waitForInstalledTypefaceList();
    // The base class is given the substituted font, not the one asked for, so its own lookup also
    // sees the replacement name.
    return LookAndFeel_V1::getTypefaceForFont (installed);
}

// The passed colour and the pressed flag are ignored: a pressed button looks the same as a
// highlighted or a normal one, depending on the highlight flag alone.
void TsxLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                           bool shouldDrawButtonAsHighlighted, bool)
{
    g.setColour (shouldDrawButtonAsHighlighted ? hoverFillColour : buttonFillColour);
    g.fillAll();

    // Drawn after the fill, which would otherwise cover the one-pixel frame.
    g.setColour (shouldDrawButtonAsHighlighted ? accentColour : buttonOutlineColour);
    g.drawRect (0, 0, button.getWidth(), button.getHeight(), 1);
}

void TsxLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // getTextButtonFont ignores the height it is given, so the text keeps its size on low buttons.
    const auto font = getTextButtonFont (button, button.getHeight());
    g.setFont (font);

    const auto colourId = button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId;
    g.setColour (button.findColour (colourId).withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    const auto width = button.getWidth();
    const auto height = button.getHeight();
    // The vertical margin is 30 % of the height, capped at 4 px: a button 10 px high gets 3, one
    // 30 px high gets 4 rather than 9.
    const auto yIndent = std::min (4, juce::roundToInt (static_cast<float> (height) * 0.3f));
    const auto cornerSize = std::min (width, height) / 2;
    const auto fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
    // A side joined to a neighbour gets a smaller margin. For an 80 x 24 button cornerSize is 12,
    // which gives 2 + 12 / 2 = 8 on a free side and 2 + 12 / 4 = 5 on a joined one, each capped at
    // 60 % of the font height.
    const auto leftIndent = std::min (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const auto rightIndent = std::min (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    const auto textWidth = width - leftIndent - rightIndent;

    // On a very narrow button the two indents can use up the whole width; the text is then left
    // out.
    if (textWidth > 0)
        g.drawText (button.getButtonText(), leftIndent, yIndent, textWidth, height - yIndent * 2,
                    juce::Justification::centred, false);
}

// The whole component is the box: the button's own text is not drawn, and hovering or pressing
// changes nothing.
void TsxLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto width = button.getWidth();
    const auto height = button.getHeight();

    g.setColour (backgroundColour);
    g.fillAll();

    g.setColour (outlineColour);
    // Inset by 1 px, which leaves a background rim around the frame. The max keeps the size from
    // going negative on a component under 2 px.
    g.drawRect (1, 1, std::max (0, width - 2), std::max (0, height - 2), 1);

    if (button.getToggleState())
    {
        g.setColour (textColour);
        g.drawText ("x", 0, 0, width, height, juce::Justification::centred, false);
    }
}

void TsxLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.fillAll (juce::Colour (0xffffffff));
    gui::setFont (g, tooltipFontStyle);
    // A margin of 4 px on each side; at 8 px or less the text area shrinks to zero instead of
    // going negative.
    g.drawText (text, 4, 4, std::max (0, width - 8), std::max (0, height - 8),
                juce::Justification::centredLeft, false);
}

void TsxLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool,
                                   int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&)
{
    g.setColour (outlineColour);
    g.drawRect (0, 0, width, height, 1);

    // The fill is inset by 1 px so that the frame drawn before it stays visible. The button area
    // is filled in the same colour and gets no arrow.
    g.setColour (backgroundColour);
    g.fillRect (1, 1, std::max (0, width - 2), std::max (0, height - 2));
    g.fillRect (buttonX + 1, buttonY + 1, std::max (0, buttonW - 2), std::max (0, buttonH - 2));
}

void TsxLookAndFeel::drawComboBoxTextWhenNothingSelected (juce::Graphics&, juce::ComboBox&, juce::Label&)
{
    // An empty box shows just its background: no placeholder text.
}

void TsxLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                                    bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                                    bool isMouseOver, bool)
{
    g.fillAll (juce::Colour (0xff333333));

    // The track: a strip 4 px across, centred in the bar.
    const auto crossSize = isScrollbarVertical ? width : height;
    // For a bar 12 px across, (12 - 4) / 2 = 4 px come off every side, leaving a strip 4 px wide
    // that also stops 4 px short of both ends.
    const auto track = juce::Rectangle<int> (x, y, width, height).reduced ((crossSize - 4) / 2);
    g.setColour (juce::Colour (0xff111111));
    g.fillRoundedRectangle (track.toFloat(), 1.0f);

    const auto thumb = (isScrollbarVertical ? juce::Rectangle<int> (2, thumbStartPosition, width - 4, thumbSize)
                                            : juce::Rectangle<int> (thumbStartPosition, 2, thumbSize, height - 4))
                           .toFloat();
    constexpr auto thumbCorner = 6.0f;

    // The shadow goes first, 2 px down and to the right, so that the thumb covers all but its
    // edge.
    g.setColour (juce::Colour (0x66000000));
    g.fillRoundedRectangle (thumb.translated (2.0f, 2.0f), thumbCorner);

    g.setColour (juce::Colour (isMouseOver ? 0xff919191 : 0xff666666));
    g.fillRoundedRectangle (thumb, thumbCorner);

    g.setColour (juce::Colour (0x22ffffff));
    g.drawRoundedRectangle (thumb, thumbCorner, 2.0f);
    // The narrower dark line lies on the middle of the 2 px light one, so light shows on both
    // sides of it.
    g.setColour (juce::Colour (0xaa000000));
    g.drawRoundedRectangle (thumb, thumbCorner, 1.0f);

    // The grip: three short lines across the thumb, 4 px apart.
    g.setColour (juce::Colour (0x33ffffff));
    // The three lines span 8 px, hence the 8. A thumb starting at 20 and 40 px long gives 20 + 32
    // / 2 = 36, so the lines fall at 36, 40 and 44.
    const auto firstLine = juce::roundToInt (static_cast<float> (thumbStartPosition)
                                             + static_cast<float> (thumbSize - 8) / 2.0f);
    const auto cross = static_cast<float> (crossSize);

    for (int k = 0; k < 3; ++k)
    {
        const auto along = static_cast<float> (firstLine + 4 * k);

        if (isScrollbarVertical)
            g.fillRect (juce::Rectangle<float> (cross * 0.3f, along, cross * 0.4f, 1.0f));
        else
            g.fillRect (juce::Rectangle<float> (along, cross * 0.3f, 1.0f, cross * 0.4f));
    }
}
