#pragma once

#include "model/Poser.h"

#include <juce_data_structures/juce_data_structures.h>

namespace model
{

// A "CURVEPOINT" of the tempo curve. Copies share the node.
//
// Its "type", "muted" and "reachShape" are codes: one text of a fixed list, read back as
// the index of that text. A text outside the list reads as index 0; an index outside the
// list writes the empty text.
class CurvePoint
{
public:
    enum Type : int
    {
        node = 0,     // "N": written by the tempo lane
        mark = 1,     // "M": a tempo mark of the score, always reached by a jump
        probe = 2,    // "P": a sample of the tempo inside a spanning mark
        leftWing = 3, // "LW"
        rightWing = 4 // "RW"
    };

    enum ReachShape : int
    {
        jump = 0, // "J": the tempo changes at the point
        ramp = 1  // "R": the tempo moves linearly from the previous point
    };

    // Index of the "muted" code.
    enum MutedCode : int
    {
        played = 0, // "P"
        muted = 1   // "M"
    };

    explicit CurvePoint (juce::ValueTree pointTree) : tree (std::move (pointTree)) {}

    const juce::ValueTree& getTree() const noexcept { return tree; }

    // The point's position; never null.
    Poser getPoser() const;

    int getBarId() const;
    void setBarId (int barId);

    int getPos() const;
    void setPos (int ticks);

    // Beats per minute in quarter notes, stored as a double.
    float getVal() const;
    void setVal (float bpm);

    Type getType() const;
    void setType (Type type);

    // True only when the code is "M".
    bool getMuted() const;
    void setMuted (int mutedCodeIndex);

    ReachShape getReachShape() const;
    void setReachShape (ReachShape shape);

    // "R" is a ramp; any other text, a jump.
    void setReachShapeText (const juce::String& shapeText);

    // "P" a mark at one position, "S" a mark spanning a stretch, "" otherwise; any other
    // text is stored as the empty text.
    juce::String getMotionType() const;
    void setMotionType (const juce::String& motionType);

    int getSpanDuration() const;
    void setSpanDuration (int ticks);

    Poser getSpanToPoser() const;
    void setSpanToPoser (const Poser& end);

    juce::String getLabel() const;
    void setLabel (const juce::String& label);

    int getDist() const;
    void setDist (int ticks);

    static const juce::StringArray& getTypeCodes();
    static const juce::StringArray& getReachShapeCodes();
    static const juce::StringArray& getMutedCodes();

    static Type typeFromText (const juce::String& text);
    static juce::String typeToText (Type type);
    static ReachShape reachShapeFromText (const juce::String& text);
    static juce::String reachShapeToText (ReachShape shape);
    static int mutedFromText (const juce::String& text);
    static juce::String mutedToText (int mutedCodeIndex);

private:
    juce::ValueTree tree;
};

// The first point's bar id is smaller, or equal with a smaller "pos": a strict ordering of
// tempo points held outside the tree.
bool isBeforeByBarAndPos (const CurvePoint& a, const CurvePoint& b);

} // namespace model
