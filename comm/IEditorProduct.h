#pragma once

#include "comm/AppMsg.h"

namespace comm
{

// What the host link needs of the editor product. The editor's interface implements it;
// the host link never owns it.
class IEditorProduct
{
public:
    virtual ~IEditorProduct() = default;

    // A host message name turned into an application message. The editor hands the ids
    // "START_COMM", "START_AUTOM_CONSUME" and "STOP_AUTOM_CONSUME" map to back to the link
    // (Comm::resetMailbox, Comm::startAutoConsume, Comm::stopAutoConsume).
    virtual void handleAppMessage (const comm::AppMsg& message) = 0;

    // Reads "playState.txt" into the editor's transport; with syncPlayStatus the
    // transport's play status also follows the host's flag.
    virtual void syncTransport (bool syncPlayStatus) = 0;

    // Whether the editor's transport is playing.
    virtual bool isTransportPlaying() const = 0;
};

} // namespace comm
