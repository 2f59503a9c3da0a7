#pragma once

#include "model/CurvePoint.h"

#include <juce_data_structures/juce_data_structures.h>

namespace model
{

// Accessors of the editor's tempo-lane state: the "TEMPO" node of the UI-state tree and
// its "SNAPPING" child.

// The "TEMPO" child of the editor's UI-state tree ("UISTATE"), created when missing. Each
// missing entry gets its default, in this order: "show" empty, "SNAPPING" (enabled, 64
// ticks), "bpmViewRange" 0 to 200, "nodeReachShape" "J", "chompMode" true and
// "togglePosition" "T". Present values are never touched.
juce::ValueTree getTempoState (juce::ValueTree uiState);

// Whether the tempo tray is shown: 1 for "showTempo", 0 for the empty text or anything else.
// Any mode but 1 writes the empty text.
int getTempoShowMode (const juce::ValueTree& tempo);
void setTempoShowMode (juce::ValueTree tempo, int mode);

// The tempi at the bottom and at the top of the tempo lane. Always at least minimumSpan
// apart, and never below 0: a high end too close to the low end moves up.
class BpmRange
{
public:
    static constexpr int minimumSpan = 20;

    // 0 to 20.
    BpmRange() = default;
    BpmRange (int lowToUse, int highToUse) { setLowAndHigh (lowToUse, highToUse); }

    int getLow() const noexcept { return low; }
    int getHigh() const noexcept { return high; }
    void setLowAndHigh (int newLow, int newHigh);

    // "low,high". Any text that is not two parts reads as 0 to 20; parts that are no
    // number read as 0.
    juce::String toString() const;
    static BpmRange fromString (const juce::String& text);

    bool operator== (const BpmRange& other) const noexcept { return low == other.low && high == other.high; }

private:
    int low = 0;
    int high = minimumSpan;
};

BpmRange getTempoBpmViewRange (const juce::ValueTree& tempo);
void setTempoBpmViewRange (juce::ValueTree tempo, const BpmRange& range);
// One end moved, the other kept unless the range would become too narrow: then the high end
// is the low end plus the minimum span.
void setTempoBpmLow (juce::ValueTree tempo, int low);
void setTempoBpmHigh (juce::ValueTree tempo, int high);

// The tray's three-position size knob: 1 "T" (top), 2 "M" (middle), 3 "B" (bottom); any
// other text reads as 0, and any other position writes the empty text.
int getTempoTogglePosition (const juce::ValueTree& tempo);
void setTempoTogglePosition (juce::ValueTree tempo, int position);

bool getTempoChompMode (const juce::ValueTree& tempo);
void setTempoChompMode (juce::ValueTree tempo, bool chomp);

// The reach shape given to new tempo points, stored as "J" or "R".
CurvePoint::ReachShape getTempoNodeReachShape (const juce::ValueTree& tempo);
void setTempoNodeReachShape (juce::ValueTree tempo, CurvePoint::ReachShape shape);

// The "SNAPPING" child, created when missing.
juce::ValueTree getTempoSnapping (juce::ValueTree tempo);

// Snap step in ticks; 0 means no snapping.
int getSnappingTicks (const juce::ValueTree& snapping);
void setSnappingTicks (juce::ValueTree snapping, int ticks);
bool getSnappingEnabled (const juce::ValueTree& snapping);
void setSnappingEnabled (juce::ValueTree snapping, bool enabled);

// The snap combo's text: "off" disables snapping with 0 ticks; any other text enables it
// with the text's decimal value (0 for a text that is no number).
void setTempoSnapFromText (juce::ValueTree snapping, const juce::String& text);
// The ticks in decimal, or "off" for 0.
juce::String getTempoSnapText (const juce::ValueTree& snapping);

} // namespace model
