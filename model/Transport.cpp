#include "model/Transport.h"
#include "model/Identifiers.h"
#include "model/ModelAccessors.h"

Transport::Transport()
    : tree (ids::TRANSPORT)
{
}

int Transport::getPlayStatus() const
{
    return property::getInt (tree, ids::playStatus) == playing ? playing : stopped;
}

void Transport::setPlayStatus (int status)
{
    if (status >= playing && status <= 3)
        property::setInt (tree, ids::playStatus, status);
}

Poser Transport::getPlayLinePoser() const { return property::getPoser (tree, ids::playLinePoser); }
void Transport::setPlayLinePoser (const Poser& poser) { property::setPoser (tree, ids::playLinePoser, poser); }

Poser Transport::getPlayFromPoser() const { return property::getPoser (tree, ids::playFromPoser); }
void Transport::setPlayFromPoser (const Poser& poser) { property::setPoser (tree, ids::playFromPoser, poser); }

Poser Transport::getCurrentPlayStartedFrom() const { return property::getPoser (tree, ids::currentPlayStartedFrom); }
void Transport::setCurrentPlayStartedFrom (const Poser& poser) { property::setPoser (tree, ids::currentPlayStartedFrom, poser); }

Meter Transport::getPlayLineMeter() const { return property::getMeter (tree, ids::playLineMeter); }
void Transport::setPlayLineMeter (const Meter& meter) { property::setMeter (tree, ids::playLineMeter, meter); }

int Transport::getTimeMillis() const { return property::getInt (tree, ids::timeMillis); }
void Transport::setTimeMillis (int millis) { property::setInt (tree, ids::timeMillis, millis); }

int Transport::getPlayLineDelayMillis() const { return property::getInt (tree, ids::playLineDelayMillis); }
void Transport::setPlayLineDelayMillis (int millis) { property::setInt (tree, ids::playLineDelayMillis, millis); }
