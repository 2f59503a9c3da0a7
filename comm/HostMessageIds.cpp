#include "comm/HostMessageIds.h"

namespace comm
{

const std::map<juce::String, int>& hostMessageIdMap()
{
    static const std::map<juce::String, int> map {
        { "USER_TRIGGER", 1 },
        { "START_COMM", 2 },
        { "START_AUTOM_CONSUME", 3 },
        { "STOP_AUTOM_CONSUME", 4 },
        { "OPEN", 5 },
        { "RE_EXPAND_REGION", 7 },
        { "RE_TEST_PLUGIN_KEY", 8 },
        { "REFRESH", 9 },
        { "RE_RESTORE_HOST_NODE", 10 },
        { "RE_PLAY_LINE_POS", 11 },
        { "TEMPO_REFRESH", 12 },
        { "RE_ADD_HIT_POINT", 13 },
    };
    return map;
}

int getAppMsgId (const juce::String& hostMessageName)
{
    const auto& map = hostMessageIdMap();
    const auto found = map.find (hostMessageName);
    return found != map.end() ? found->second : 0;
}

} // namespace comm
