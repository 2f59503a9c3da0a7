#include "model/Score.h"
#include "model/Identifiers.h"
#include "model/ModelAccessors.h"

Region Score::getActiveRegion() const { return property::getRegion (tree, ids::activeRegion); }
void Score::setActiveRegion (const Region& region) { property::setRegion (tree, ids::activeRegion, region); }

Poser Score::getLastPoser() const { return property::getPoser (tree, ids::lastPoser); }
void Score::setLastPoser (const Poser& poser) { property::setPoser (tree, ids::lastPoser, poser); }
