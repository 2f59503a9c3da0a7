/*
 * Looks up displays' user areas through one owned, process-wide object, which is created when
 * asked for and can be swapped.
 */
#include "gui/DisplayAreas.h"

namespace gui
{
namespace
{
std::unique_ptr<DisplayAreas>& getInstanceSlot()
{
    static std::unique_ptr<DisplayAreas> instance;
    return instance;
}
} // namespace

juce::Rectangle<int> DisplayAreas::getUserAreaFor (juce::Rectangle<int> screenArea) const
{
    // JUCE returns a null pointer when it knows no display, hence the test before the area is
    // read.
    if (auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (screenArea))
        return display->userArea;
    return {};
}

juce::Rectangle<int> DisplayAreas::getMainUserArea() const
{
    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->userArea;
    return {};
}

DisplayAreas& getDisplayAreas()
{
    auto& instance = getInstanceSlot();

    if (instance == nullptr)
        instance = std::make_unique<DisplayAreas>();

    return *instance;
}

// Moving the old object out first keeps it alive for the caller; assigning straight away would
// delete it.
std::unique_ptr<DisplayAreas> setDisplayAreas (std::unique_ptr<DisplayAreas> displayAreas)
{
    auto& instance = getInstanceSlot();
    auto previous = std::move (instance);
    instance = std::move (displayAreas);
    return previous;
}

} // namespace gui
