/*
 * Translates between the typed values of a tempo point and the properties of its tree node. The
 * coded properties go through two steps: a getter fetches the text and looks up its index in a
 * fixed list, and a setter turns the index back into text before storing it. Nothing is kept
 * outside the node, so each read reflects the latest write by any copy.
 */
#include "model/CurvePoint.h"
#include "model/Identifiers.h"
#include "model/ModelAccessors.h"
#include "model/Ordering.h"

namespace model
{

const juce::StringArray& CurvePoint::getTypeCodes()
{
    // The order must match the Type enumerators, since an enumerator's value is the index here:
    // leftWing is 3 and so stands for "LW". Reordering would change the meaning of points already
    // stored.
    static const juce::StringArray codes { "N", "M", "P", "LW", "RW" };
    return codes;
}

const juce::StringArray& CurvePoint::getReachShapeCodes()
{
    static const juce::StringArray codes { "J", "R" };
    return codes;
}

const juce::StringArray& CurvePoint::getMutedCodes()
{
    // "P" is index 0, played; the same letter in the type codes is index 2, probe, so the lists
    // are not interchangeable.
    static const juce::StringArray codes { "P", "M" };
    return codes;
}

CurvePoint::Type CurvePoint::typeFromText (const juce::String& text)
{
    // An unknown text comes back as index 0, so it reads as an ordinary node.
    return static_cast<Type> (property::codeToIndex (getTypeCodes(), text));
}

juce::String CurvePoint::typeToText (Type type)
{
    return property::indexToCode (getTypeCodes(), type);
}

CurvePoint::ReachShape CurvePoint::reachShapeFromText (const juce::String& text)
{
    return static_cast<ReachShape> (property::codeToIndex (getReachShapeCodes(), text));
}

juce::String CurvePoint::reachShapeToText (ReachShape shape)
{
    return property::indexToCode (getReachShapeCodes(), shape);
}

int CurvePoint::mutedFromText (const juce::String& text)
{
    return property::codeToIndex (getMutedCodes(), text);
}

juce::String CurvePoint::mutedToText (int mutedCodeIndex)
{
    return property::indexToCode (getMutedCodes(), mutedCodeIndex);
}

// Built afresh from the two properties, so a Poser obtained earlier does not follow later moves of
// the point.
Poser CurvePoint::getPoser() const { return { getBarId(), getPos() }; }

int CurvePoint::getBarId() const { return property::getInt (tree, ids::barId); }
void CurvePoint::setBarId (int barId) { property::setInt (tree, ids::barId, barId); }

int CurvePoint::getPos() const { return property::getInt (tree, ids::pos); }
void CurvePoint::setPos (int ticks) { property::setInt (tree, ids::pos, ticks); }

float CurvePoint::getVal() const { return property::getFloat (tree, ids::val); }
// Widening a float to double is exact, so the value stored is the one passed in.
void CurvePoint::setVal (float bpm) { property::setDouble (tree, ids::val, static_cast<double> (bpm)); }

CurvePoint::Type CurvePoint::getType() const { return typeFromText (property::getText (tree, ids::type)); }
void CurvePoint::setType (Type type) { property::setText (tree, ids::type, typeToText (type)); }

// The bare name muted is the enumerator 1, not the stored property. An unknown code gives index 0
// and therefore false.
bool CurvePoint::getMuted() const { return mutedFromText (property::getText (tree, ids::muted)) == muted; }
// Takes an index rather than a flag; a bool also works, as true converts to 1 and is stored as
// "M".
void CurvePoint::setMuted (int mutedCodeIndex) { property::setText (tree, ids::muted, mutedToText (mutedCodeIndex)); }

CurvePoint::ReachShape CurvePoint::getReachShape() const { return reachShapeFromText (property::getText (tree, ids::reachShape)); }
void CurvePoint::setReachShape (ReachShape shape) { property::setText (tree, ids::reachShape, reachShapeToText (shape)); }

void CurvePoint::setReachShapeText (const juce::String& shapeText)
{
    // The comparison is case-sensitive, so "r" gives a jump.
    setReachShape (shapeText == reachShapeToText (ramp) ? ramp : jump);
}

juce::String CurvePoint::getMotionType() const { return property::getText (tree, ids::motionType); }
void CurvePoint::setMotionType (const juce::String& motionType)
{
    property::setText (tree, ids::motionType, motionType == "P" || motionType == "S" ? motionType : juce::String());
}

int CurvePoint::getSpanDuration() const { return property::getInt (tree, ids::spanDuration); }
void CurvePoint::setSpanDuration (int ticks) { property::setInt (tree, ids::spanDuration, ticks); }

Poser CurvePoint::getSpanToPoser() const { return property::getPoser (tree, ids::spanToPoser); }
void CurvePoint::setSpanToPoser (const Poser& end) { property::setPoser (tree, ids::spanToPoser, end); }

juce::String CurvePoint::getLabel() const { return property::getText (tree, ids::label); }
void CurvePoint::setLabel (const juce::String& label) { property::setText (tree, ids::label, label); }

int CurvePoint::getDist() const { return property::getInt (tree, ids::dist); }
void CurvePoint::setDist (int ticks) { property::setInt (tree, ids::dist, ticks); }

bool isBeforeByBarAndPos (const CurvePoint& a, const CurvePoint& b)
{
    // Passing the trees selects the overload for ValueTree; CurvePoint's constructor is explicit,
    // so this cannot call itself. Bar 3 at 480 comes before bar 4 at 0, and of two points at one
    // position neither comes before the other.
    return isBeforeByBarAndPos (a.getTree(), b.getTree());
}

} // namespace model
