/*
 * Finds the application message id for a host message's name in one fixed table.
 */
#include "comm/HostMessageIds.h"

#include "comm/AppMsg.h"

namespace comm
{

const std::map<juce::String, int>& hostMessageIdMap()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const std::map<juce::String, int> map {
        { "USER_TRIGGER", appMsgIds::userTrigger },
        { "START_COMM", appMsgIds::startComm },
        { "START_AUTOM_CONSUME", appMsgIds::startAutomConsume },
        { "STOP_AUTOM_CONSUME", appMsgIds::stopAutomConsume },
        { "OPEN", appMsgIds::open },
        { "RE_EXPAND_REGION", appMsgIds::reExpandRegion },
        { "RE_TEST_PLUGIN_KEY", appMsgIds::reTestPluginKey },
        { "REFRESH", appMsgIds::refresh },
        { "RE_RESTORE_HOST_NODE", appMsgIds::reRestoreHostNode },
        { "RE_PLAY_LINE_POS", appMsgIds::rePlayLinePos },
        { "TEMPO_REFRESH", appMsgIds::tempoRefresh },
        { "RE_ADD_HIT_POINT", appMsgIds::reAddHitPoint },
    };
    return map;
}

int getAppMsgId (const juce::String& hostMessageName)
{
    const auto& map = hostMessageIdMap();
    const auto found = map.find (hostMessageName);
    // Names match by exact case: "OPEN" finds its id, while "open" gives 0, the same answer as a
    // name that is not listed.
    return found != map.end() ? found->second : 0;
}

} // namespace comm
