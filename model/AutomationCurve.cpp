#include "model/AutomationCurve.h"
#include "model/Identifiers.h"
#include "model/ModelAccessors.h"

namespace auCurve
{

int getControlNum (const juce::ValueTree& curve) { return property::getInt (curve, ids::controlNum); }
void setControlNum (juce::ValueTree curve, int controlNum) { property::setInt (curve, ids::controlNum, controlNum); }

} // namespace auCurve
