#pragma once

#include <juce_core/juce_core.h>

// The application state tree, stored in "AppState.xml"; its properties are in
// model/Identifiers.h, where the host link reads them.
namespace app::ids
{

inline const juce::Identifier APP_STATE { "APP_STATE" };

} // namespace app::ids
