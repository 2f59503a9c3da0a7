#pragma once

#include "model/MessageSender.h"

#include <juce_core/juce_core.h>

namespace app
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

// Application message ids of the host message names the host link acts on itself.
namespace appMsgIds
{
inline constexpr int userTrigger = 1;
inline constexpr int startComm = 2;
inline constexpr int startAutomConsume = 3;
inline constexpr int stopAutomConsume = 4;
using AppMsgSender = gfx::MessageSender<AppMsg>;
using AppMsgListener = gfx::MessageListener<AppMsg>;

} // namespace appMsgIds

using AppMsgSender = gfx::MessageSender<AppMsg>;
using AppMsgListener = gfx::MessageListener<AppMsg>;

} // namespace app
