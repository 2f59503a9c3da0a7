#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The look of every window of the program. The application installs one instance as the
// default look-and-feel for the whole run.
class TsxLookAndFeel : public juce::LookAndFeel_V1
{
public:
    TsxLookAndFeel();

    const juce::Colour accentColour { 0xff0078d7 }; // outline of a highlighted text button
    const juce::Colour hoverFillColour { 0xffe5f1fb }; // fill of a highlighted text button
    const juce::Colour backgroundColour { 0xffffffff }; // toggle box, combo box, pop-up menu
    const juce::Colour outlineColour { 0xff333333 }; // toggle box and combo box outline
    const juce::Colour buttonFillColour { 0xffe1e1e1 };
    const juce::Colour buttonOutlineColour { 0xffadadad };
    const juce::Colour textColour { 0xff333333 };

    juce::Font getAlertWindowFont() override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    juce::Font getPopupMenuFont() override;
    juce::Font getLabelFont (juce::Label&) override;

    // Fonts that name a Windows family resolve to the typeface installed in its place.
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override;
    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box) override;
    void drawComboBoxTextWhenNothingSelected (juce::Graphics& g, juce::ComboBox& box, juce::Label& label) override;
    void drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                        bool isMouseOver, bool isMouseDown) override;
};
