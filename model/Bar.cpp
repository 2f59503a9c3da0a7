/*
 * Passes a bar's values straight to and from its tree node, keeping no copy, so a change made
 * through one Bar shows in all that share the node.
 */
#include "model/Bar.h"
#include "model/Identifiers.h"
#include "model/ModelAccessors.h"

namespace model
{

int Bar::getId() const { return property::getInt (tree, ids::id); }
void Bar::setId (int barId) { property::setInt (tree, ids::id, barId); }

int Bar::getExtNumber() const { return property::getInt (tree, ids::extNumber); }
void Bar::setExtNumber (int number) { property::setInt (tree, ids::extNumber, number); }

int Bar::getGlobalPos() const { return property::getInt (tree, ids::globalPos); }
void Bar::setGlobalPos (int ticks) { property::setInt (tree, ids::globalPos, ticks); }

int Bar::getLength() const { return property::getInt (tree, ids::length); }
// Changes this one property; stored global positions are not recomputed here.
void Bar::setLength (int ticks) { property::setInt (tree, ids::length, ticks); }

Meter Bar::getMeter() const { return property::getMeter (tree, ids::meter); }
void Bar::setMeter (int num, int den) { property::setMeter (tree, ids::meter, { num, den }); }

} // namespace model
