#include "tracker/PlaceholderTrackerWin.h"

#include "products/AppBridge.h"

namespace tracker
{

PlaceholderTrackerWin::PlaceholderTrackerWin()
    : juce::DocumentWindow (app::getAppTitle(), juce::Colours::darkgrey, juce::DocumentWindow::allButtons, false)
{
    setUsingNativeTitleBar (true);
    setResizable (true, false);
}

void PlaceholderTrackerWin::closeButtonPressed()
{
    if (onCloseButton)
        onCloseButton();
}

} // namespace tracker
