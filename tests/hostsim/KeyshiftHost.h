#pragma once

#include <string>

namespace hostsim
{
/** The source-key payload as Keyshift's host plug-in builds it by hand, a comma before the
    closing brace: {"srcKeyName":"D","srcKeyIsMajor":1,}. It goes with "KSH.USER_TRIGGER"
    when the user runs the plug-in and with "KSH.UPDATE_SOURCE_KEY" when it stores a new
    passage. */
inline std::string makeKeyshiftSourceKeyPayload (const std::string& keyName, bool isMajor)
{
    return "{\"srcKeyName\":\"" + keyName + "\",\"srcKeyIsMajor\":" + (isMajor ? "1" : "0") + ",}";
}

} // namespace hostsim
