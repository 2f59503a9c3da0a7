#include "model/TempoCurve.h"
#include "model/Identifiers.h"
#include "model/ModelAccessors.h"

namespace tempoCurve
{

float getStartLevel (const juce::ValueTree& curve) { return property::getFloat (curve, ids::startLevel); }
void setStartLevel (juce::ValueTree curve, float bpm) { property::setDouble (curve, ids::startLevel, static_cast<double> (bpm)); }

} // namespace tempoCurve
