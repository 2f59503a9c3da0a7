/*
 * Both searches walk the whole window list without stopping at a match, so a later match replaces
 * an earlier one and an empty result means that none matched.
 */
#include "comm/HostWindow.h"

#include "model/ProgramConstants.h"

namespace comm
{

std::optional<platform::TopLevelWindow> findHostWindow()
{
    std::optional<platform::TopLevelWindow> found;

    for (auto& window : platform::getWindowSystem().getTopLevelWindows())
        if (window.visible && window.title.endsWith (program::hostAppName))
            found = std::move (window);

    return found;
}

std::optional<platform::TopLevelWindow> findScoreWindow()
{
    std::optional<platform::TopLevelWindow> found;

    // The titles are shared program state, which HostTrigger updates before calling this.
    for (auto& window : platform::getWindowSystem().getTopLevelWindows())
        if (window.visible && (window.title == program::scoreWindowTitleModified || window.title == program::scoreWindowTitle))
            found = std::move (window);

    return found;
}

} // namespace comm
