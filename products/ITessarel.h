#pragma once

#include "comm/IEditorProduct.h"

// The MIDI editor product as the rest of the program reaches it (app::getTessarel).
class ITessarel : public comm::IEditorProduct
{
public:
    // Polls the host outbox for about a second: a tool calls it after a mailbox request
    // whose answer comes back as a host message.
    virtual void consumeNextHostMessage() = 0;
};
