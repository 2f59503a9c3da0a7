#include "tracker/Tessarel.h"

#include "comm/Comm.h"
#include "model/settings/PreferencesStore.h"
#include "products/AppBridge.h"
#include "products/ProductRegistry.h"

namespace
{
const ProductRegistration registration { "TSL", [] { return std::make_unique<Tessarel>(); } };
} // namespace

void Tessarel::startUp (std::function<void()> completion)
{
    if (auto* comm = app::getComm())
        if (auto* preferences = PreferencesStore::getInstance())
            comm->setPluginKey (preferences->getValue ("general", "general", "pluginKey"));

    completion();
}

void Tessarel::processHostMessageStr (juce::StringRef, juce::StringRef)
{
}

void Tessarel::handleAppMessage (const app::AppMsg& message)
{
    auto* comm = app::getComm();
    if (comm == nullptr)
        return;

    switch (message.id)
    {
        case app::appMsgIds::startComm:
            comm->resetMailbox();
            break;
        case app::appMsgIds::startAutomConsume:
            comm->startAutoConsume();
            break;
        case app::appMsgIds::stopAutomConsume:
            comm->stopAutoConsume();
            break;
        default:
            break;
    }
}

void Tessarel::syncTransport (bool)
{
}

void Tessarel::consumeNextHostMessage()
{
    if (auto* comm = app::getComm())
        comm->startAutoConsumeNextMessage();
}
