#pragma once

#include "platform/WindowSystem.h"

#include <optional>

namespace comm
{

// The Sibelius window the program depends on: the last visible top-level window whose
// title ends with the host's application name (exact letter case). None when Sibelius is
// not open.
std::optional<platform::TopLevelWindow> findHostWindow();

// The window of the open score: the last visible top-level window whose title is exactly
// program::scoreWindowTitle or program::scoreWindowTitleModified. None when there is none.
std::optional<platform::TopLevelWindow> findScoreWindow();

} // namespace comm
