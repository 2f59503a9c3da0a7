#pragma once

#include <juce_core/juce_core.h>

// The application state tree, stored in "AppState.xml".
namespace app::ids
{

inline const juce::Identifier APP_STATE { "APP_STATE" };
inline const juce::Identifier webSocketSessionToken { "webSocketSessionToken" };
inline const juce::Identifier hostVersion { "hostVersion" };

} // namespace app::ids
