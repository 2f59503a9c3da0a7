/*
 * Shows a plain text summary of a score in a desktop-style window. The window owns one content
 * component, which reads the score again at each paint, so after a load the owner only has to call
 * scoreChanged to have new text drawn.
 */
#include "tracker/PlaceholderTrackerWin.h"

#include "products/AppBridge.h"

namespace tracker
{

// Keeps no copy of the texts it draws, so nothing here can go stale between a load and the next
// repaint.
class PlaceholderTrackerWin::ScoreSummary final : public juce::Component
{
public:
    explicit ScoreSummary (const Score& s) : score (s) { setSize (600, 400); }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff2b2b2b));

        const auto name = score.fileName.isNotEmpty() ? score.fileName : juce::String ("No score loaded");
        const auto bars = score.getBarList().getNumChildren();
        const auto staves = score.getTrackList().getNumChildren();

        // Each removeFromTop cuts a strip off this area, so the order of the calls below sets the
        // order of the lines on screen.
        auto area = getLocalBounds().reduced (24);
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font (22.0f, juce::Font::bold));
        g.drawFittedText (name, area.removeFromTop (34), juce::Justification::centredLeft, 1);

        g.setColour (juce::Colour (0xffc8c8c8));
        g.setFont (juce::Font (15.0f));
        g.drawFittedText (juce::String (bars) + (bars == 1 ? " bar, " : " bars, ") + juce::String (staves)
                              + (staves == 1 ? " staff" : " staves"),
                          area.removeFromTop (26), juce::Justification::centredLeft, 1);
        g.drawFittedText (score.getTrackNamesSummary(), area.removeFromTop (60), juce::Justification::topLeft, 3);
    }

private:
    // Held by reference, so the score must outlive this component.
    const Score& score;
};

// The last argument keeps the window off the desktop at construction, so its owner has to add and
// show it.
PlaceholderTrackerWin::PlaceholderTrackerWin (const Score& score)
    : juce::DocumentWindow (app::getAppTitle(), juce::Colours::darkgrey, juce::DocumentWindow::allButtons, false)
{
    setUsingNativeTitleBar (true);
    setResizable (true, false);
    // The window takes ownership of the summary and deletes it. With false, a later change of the
    // summary's size does not resize the window.
    setContentOwned (new ScoreSummary (score), false);
}

void PlaceholderTrackerWin::closeButtonPressed()
{
    // The window neither hides nor deletes itself here, so without a handler the close button has
    // no effect.
    if (onCloseButton)
        onCloseButton();
}

void PlaceholderTrackerWin::scoreChanged()
{
    if (auto* content = getContentComponent())
        content->repaint();
}

} // namespace tracker
