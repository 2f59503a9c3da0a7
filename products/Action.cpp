#include "products/Action.h"

#include "comm/Comm.h"
#include "products/AppBridge.h"

namespace products
{

void Action::begin()
{
    running = 1;
    cancelled = false;
    prepare();
}

void Action::cancel()
{
    cancelled = true;
    onCancelled();
    running = 0;
}

juce::String Action::getMessageText()
{
    const auto args = getArgs();
    return getMethodId() + "|" + args;
}

void Action::perform()
{
    // A cancelled edit changes nothing here either: a local change the host never hears
    // of would leave the two scores apart.
    if (cancelled)
        return;

    execute();
    if (cancelled)
        return;

    const auto text = getMessageText();
    if (cancelled)
        return;

    send (text);
    running = 0;
    onAfterCommit();
}

void Action::applyAndSend()
{
    applyLocally();
    send (getMessageText());
    afterSend();
}

void Action::send (const juce::String& messageText)
{
    if (auto* comm = products::getComm())
        comm->sendGuestText (messageText);
}

juce::String formatNamedArgs (juce::DynamicObject object)
{
    juce::StringArray pairs;

    for (const auto& property : object.getProperties())
        pairs.add (property.name.toString() + ":" + property.value.toString());

    return pairs.joinIntoString ("|");
}

} // namespace products
