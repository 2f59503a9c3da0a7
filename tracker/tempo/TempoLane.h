#pragma once

#include "model/CurvePoint.h"
#include "tracker/RegionExpander.h"
#include "tracker/timePort/TimeCanvas.h"
#include "tracker/tools/ToolsTarget.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The label of a tempo mark of the host score on the tempo lane: its text in a box from the
// mark to the end of its span, faded while a drawing has muted the mark. The tempo tools
// hear its mouse events.
class TempoLabel : public ToolTarget,
                   public tracker::timePort::TimeObject,
                   private juce::ValueTree::Listener
{
public:
    using BpmToY = std::function<float (float)>;

    TempoLabel (tracker::timePort::ITimePort& port, BpmToY bpmToY, model::CurvePoint mark);
    ~TempoLabel() override;

    const model::CurvePoint& getMark() const noexcept { return mark; }

    float getX() const override;
    // From the mark to the end of its span; 100 px when the span is not positive.
    float getWidth() const override;
    float getY() const override;
    float getHeight() const override { return height; }

    // Draws the box with its top at y.
    void paintLabel (juce::Graphics& g, float y) const;

    void mouseDown (const gui::MouseEvent& event) override;
    void mouseUp (const gui::MouseEvent& event) override;
    void mouseEnter (const gui::MouseEvent& event) override;
    void mouseExit (const gui::MouseEvent& event) override;

    static constexpr float height = 20.0f;
    static constexpr float defaultWidth = 100.0f;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    model::CurvePoint mark;
    juce::ValueTree markTree;
    juce::Colour textColour { 0xff432918 };
    juce::Colour outlineColour { 0xff432918 };
    juce::Colour fillColour { 0x99ffffff };
    BpmToY bpmToY;
};

// The score's tempo curve on the editor's time axis: the filled step-and-ramp line over the
// active region, a marker at each drawn point and mark, the tempo values as small labels and
// a label for every tempo mark. The tempo tools draw on it; it has no mouse handling of its
// own.
class TempoLane : public tracker::timePort::TimeCanvas1,
                  public ToolCanvas,
                  public RegionExpander,
                  private juce::ValueTree::Listener
{
public:
    TempoLane (tracker::timePort::ITimePort& port, juce::ValueTree tempoCurve, juce::ValueTree tempoState);
    ~TempoLane() override;

    // Linear, the high end of the view range at the top (y 0), the low end at the bottom.
    float bpmToY (float bpm) const;
    float yToBpm (float y) const;

    int getLowBpm() const noexcept { return lowBpm; }
    int getHighBpm() const noexcept { return highBpm; }

    // Where the point is drawn: wing points at their distance outside the active region,
    // other points at their score position (none when their bar is not held).
    std::optional<juce::Point<float>> getPointPosition (const model::CurvePoint& point) const;

    void addTempoLabel (model::CurvePoint mark);
    const std::vector<std::unique_ptr<TempoLabel>>& getTempoLabels() const noexcept { return tempoLabels; }
    // The label of this target, when it is one of the lane's tempo labels.
    TempoLabel* findTempoLabel (const ToolTarget& target) const;

    // The expand-region buttons of the two strips outside the active region (0 before it, 1
    // after it) are made by the region expander tool; the lane hosts them as its time
    // objects so that the tempo tool hears them.
    void addExpandRegionButton (tracker::timePort::TimeObject& button, ToolTarget& target, int side);
    // The side of an expand-region button, when the target is one.
    std::optional<int> findExpandRegionSide (const ToolTarget& target) const;

    // The small tempo values: the tempo at the left of the region first, then one per drawn
    // point, each shown unless it would cover one shown before it.
    struct ValueLabel
    {
        juce::Rectangle<float> area;
        float value = 0.0f;
        bool shown = true;
        bool first = false;
    };
    std::vector<ValueLabel> computeValueLabels() const;

    void paint (juce::Graphics& g) override;

    static constexpr juce::uint32 backgroundColour = 0xff333333;
    static constexpr juce::uint32 barLineColour = 0xff666666;
    static constexpr juce::uint32 beatLineColour = 0x33000000;

private:
    void paintCurve (juce::Graphics& g);
    void paintValueLabels (juce::Graphics& g) const;
    void readViewRange();
    void removeTempoLabelOf (const juce::ValueTree& point);

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;

    tracker::timePort::ITimePort& port;
    int lowBpm = 0;
    int highBpm = 200;
    juce::ValueTree tempo;
    juce::Path curvePath;
    juce::ValueTree curve;
    juce::Colour regionColour { 0xfff1d29b };
    juce::Colour curveColour { 0xffdb7d00 };
    juce::Colour valueLabelColour { 0xffb7690d };
    std::vector<std::unique_ptr<TempoLabel>> tempoLabels;

    struct ExpandRegionTarget
    {
        const ToolTarget* target;
        int side;
    };
    std::vector<ExpandRegionTarget> expandRegionTargets;
};
