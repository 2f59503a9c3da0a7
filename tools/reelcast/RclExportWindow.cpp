/*
 * Shows the state of a running export in a small window. Status text and progress enter through
 * the window, which passes them to its content; each setter stores the value and asks for a
 * repaint, so drawing happens later from what was stored. The content has a fixed size and places
 * its bar itself.
 */
#include "tools/reelcast/RclExportWindow.h"

#include "gui/DesktopAccess.h"
#include "gui/Fonts.h"

void RclProgressBar::setValue (float newValue)
{
    // Keeps the fill inside the frame: 1.2 is stored as 1.
    value = juce::jlimit (0.0f, 1.0f, newValue);
    repaint();
}

void RclProgressBar::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    // The cast picks the 0 to 255 alpha overload, so 0x33 is about 20 percent.
    g.setColour (juce::Colour (frameColour).withAlpha (static_cast<juce::uint8> (0x33)));
    g.fillRoundedRectangle (area, 3.0f);
    g.setColour (juce::Colour (fillColour));
    // At 0.25 a 220 wide bar fills 55 pixels.
    g.fillRoundedRectangle (area.withWidth (area.getWidth() * value), 3.0f);
    g.setColour (juce::Colour (frameColour));
    g.drawRoundedRectangle (area, 3.0f, 1.0f);
}

RclExportWindow::Content::Content()
{
    // Setting the size calls resized(), which puts the bar at x = (300 - 220) / 2 = 40.
    setSize (contentWidth, contentHeight);
    addAndMakeVisible (progressBar);
}

void RclExportWindow::Content::setStatus (const juce::String& text)
{
    status = text;
    repaint();
}

void RclExportWindow::Content::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    g.fillAll (juce::Colour (0xfff5d362));
    gui::setFont (g, 25);
    g.setColour (juce::Colour (0xff111111));
    g.drawText ("Exporting to video...", 10, 20, w - 20, 20, juce::Justification::centredLeft, true);
    gui::setFont (g, 26);
    g.drawText (status, juce::roundToInt ((w - barWidth) * 0.5), 80, barWidth, 30, juce::Justification::centredLeft, true);
}

void RclExportWindow::Content::resized()
{
    progressBar.setBounds (juce::roundToInt ((getWidth() - barWidth) * 0.5), 60, barWidth, 30);
}

RclExportWindow::RclExportWindow()
    : juce::DocumentWindow ("Exporting...", juce::Colour (0xff555555), juce::DocumentWindow::closeButton, false)
{
    setUsingNativeTitleBar (true);
    setResizable (false, false);
    setContentNonOwned (&content, true);
    centreWithSize (getWidth(), getHeight());
    setAlwaysOnTop (true);
    // The base was told not to add itself to the desktop, so it happens here, once the title bar
    // choice that the style flags depend on is made.
    gui::getDesktopAccess().addToDesktop (*this, getDesktopWindowStyleFlags());
    setVisible (true);
}

RclExportWindow::~RclExportWindow()
{
    // The content is a member and dies before the base window, so it is detached first.
    clearContentComponent();
}

void RclExportWindow::setStatus (const juce::String& text)
{
    content.setStatus (text);
    repaint();
}

void RclExportWindow::setProgress (float value)
{
    content.getProgressBar().setValue (value);
    repaint();
}
