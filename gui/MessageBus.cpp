#include "gui/MessageBus.h"

namespace gui
{

void MessageSender::addListener (MessageListener* listener)
{
    listeners.emplace_back (listener);
}

void MessageSender::sendMessage (const Message& message)
{
    // By index and by copy: handlers may register more listeners, which moves the list.
    const auto count = listeners.size();

    for (size_t i = 0; i < count; ++i)
    {
        const auto reference = listeners[i];

        if (auto* listener = reference.get())
            listener->handleMessage (message);
    }
}

} // namespace gui
