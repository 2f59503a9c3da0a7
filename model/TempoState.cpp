#include "model/TempoState.h"
#include "model/Identifiers.h"
#include "model/ModelAccessors.h"

bool getTempoChompMode (const juce::ValueTree& tempo) { return property::getBool (tempo, ids::chompMode); }
void setTempoChompMode (juce::ValueTree tempo, bool chomp) { property::setBool (tempo, ids::chompMode, chomp); }

CurvePoint::ReachShape getTempoNodeReachShape (const juce::ValueTree& tempo)
{
    return CurvePoint::reachShapeFromText (property::getText (tempo, ids::nodeReachShape));
}

void setTempoNodeReachShape (juce::ValueTree tempo, CurvePoint::ReachShape shape)
{
    property::setText (tempo, ids::nodeReachShape, CurvePoint::reachShapeToText (shape));
}

int getSnappingTicks (const juce::ValueTree& snapping) { return property::getInt (snapping, ids::ticks); }
void setSnappingTicks (juce::ValueTree snapping, int ticks) { property::setInt (snapping, ids::ticks, ticks); }
