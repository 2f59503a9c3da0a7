#pragma once

#include "model/MessageSender.h"

#include <juce_core/juce_core.h>

namespace comm
{

// An application message: what a host message name, or a window command, asks of the
// editor product.
struct AppMsg
{
    // The application message id (a host message name's id, or a window command).
    int id = 0;
    // The id of the host outbox line that caused the message; 0 when none did.
    int hostMessageId = 0;
    juce::String payload;

    bool operator== (const AppMsg&) const = default;
};

// Application message ids, as the host message names map to them (comm/HostMessageIds);
// id 6 is not used. The host link acts on the first four itself.
namespace appMsgIds
{
inline constexpr int userTrigger = 1;
inline constexpr int startComm = 2;
inline constexpr int startAutomConsume = 3;
inline constexpr int stopAutomConsume = 4;
inline constexpr int open = 5;
inline constexpr int reExpandRegion = 7;
inline constexpr int reTestPluginKey = 8;
inline constexpr int refresh = 9;
inline constexpr int reRestoreHostNode = 10;
inline constexpr int rePlayLinePos = 11;
inline constexpr int tempoRefresh = 12;
inline constexpr int reAddHitPoint = 13;
} // namespace appMsgIds

using AppMsgSender = gfx::MessageSender<AppMsg>;
using AppMsgListener = gfx::MessageListener<AppMsg>;

} // namespace comm
