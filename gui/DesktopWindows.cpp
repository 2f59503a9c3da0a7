/*
 * Answers where windows may go and puts them on the desktop, through an object that can be
 * replaced by a plain pointer.
 */
#include "gui/DesktopWindows.h"

namespace gui
{

juce::Rectangle<int> DesktopWindows::getUserAreaFor (juce::Rectangle<int> screenArea) const
{
    if (auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (screenArea))
        return display->userArea;
    // Callers have to expect an empty rectangle before placing a window by it.
    return {};
}

juce::Rectangle<int> DesktopWindows::getMainUserArea() const
{
    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->userArea;
    return {};
}

void DesktopWindows::addToDesktop (juce::Component& window, int styleFlags)
{
    window.addToDesktop (styleFlags);
}

namespace
{
DesktopWindows* replacementDesktop = nullptr;
} // namespace

DesktopWindows& getDesktopWindows()
{
    // The real desktop stays alive while a replacement is in force, so passing null to
    // setDesktopWindows returns to the same object.
    static DesktopWindows realDesktop;
    return replacementDesktop != nullptr ? *replacementDesktop : realDesktop;
}

void setDesktopWindows (DesktopWindows* replacement)
{
    replacementDesktop = replacement;
}

} // namespace gui
