#pragma once

#include "model/MessageSender.h"

namespace tracker
{

// What the velocity tab asks of the window's hub: 0 show the velocity lanes, 1 hide them.
struct TrackerHubMsg
{
    int type = 0;
};

using TrackerHubMsgSender = gfx::MessageSender<TrackerHubMsg>;
using TrackerHubMsgListener = gfx::MessageListener<TrackerHubMsg>;

} // namespace tracker
