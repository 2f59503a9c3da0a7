#include "tools/ovrelle/ScoreViewWin.h"

namespace ovrelle
{

void ScoreView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

ScoreViewWin::ScoreViewWin (const juce::String& title)
    : juce::DocumentWindow (title, juce::Colour (0xfff0f0f0), juce::DocumentWindow::closeButton, true)
{
    setUsingNativeTitleBar (true);
    centreWithSize (viewSize, viewSize);
    setVisible (true);
    setAlwaysOnTop (true);
    // The window takes the view's size; an empty view would shrink it to nothing.
    scoreView.setSize (viewSize, viewSize);
    setContentNonOwned (&scoreView, true);
}

ScoreViewWin::~ScoreViewWin()
{
    clearContentComponent();
}

void ScoreViewWin::closeButtonPressed()
{
    if (onClose)
        onClose();
}

} // namespace ovrelle
