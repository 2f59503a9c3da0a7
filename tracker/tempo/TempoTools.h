#pragma once

#include "tracker/tempo/TempoEdits.h"
#include "tracker/tools/Tool2.h"

namespace model
{
class Score;
class Transport;
} // namespace model

class TempoLane;

// The right-button part of the tempo tool: erases the drawn points the pointer sweeps, then
// hands the lane back to the drawing tool when the button is released.
class TempoToolEraser : public Tool2
{
public:
    TempoToolEraser (TempoLane& lane, juce::ValueTree tempoCurve, model::Transport& transport);

    int getCursor() const override { return 6; }
    void onMouseDown (const juce::MouseEvent& event) override;
    void onMouseDrag (const juce::MouseEvent& event) override;
    void onMouseUp (const juce::MouseEvent& event) override;
    // The swept range as a band over the lane while erasing.
    void onOwnPaintHints (juce::Graphics& g) override;

    const ActionEraseTempoCurve& getAction() const noexcept { return eraseAction; }

    static constexpr juce::uint32 rangeColour = 0x33000000;

private:
    ActionEraseTempoCurve eraseAction;
    TempoLane& lane;
};

// Active while the pointer is over a tempo mark's label: a click gives the mark its effect
// back.
class TempoToolHostNode : public Tool2
{
public:
    TempoToolHostNode (TempoLane& lane, model::Transport& transport);

    int getCursor() const override { return 8; }
    void onTargetMouseDown (ToolTarget& target, const gui::MouseEvent& event) override;
    void onTargetMouseExit (ToolTarget& target, const gui::MouseEvent& event) override;

private:
    TempoLane& lane;
    model::Transport& transport;
};

// The tool of the tempo lane: the left button draws tempo points, the right button erases
// them (TempoToolEraser), a mark's label restores the mark (TempoToolHostNode).
class TempoTool : public Tool2,
                  private juce::ValueTree::Listener
{
public:
    TempoTool (TempoLane& lane, model::Score& score, model::Transport& transport, juce::ValueTree tempoState);
    ~TempoTool() override;

    // The pencil, notched while chomp mode is on.
    int getCursor() const override;
    void onMouseDown (const juce::MouseEvent& event) override;
    void onMouseDrag (const juce::MouseEvent& event) override;
    void onMouseUp (const juce::MouseEvent& event) override;
    void onTargetMouseEnter (ToolTarget& target, const gui::MouseEvent& event) override;

    // The region expander tool, registered as the third sub-tool: it becomes active while
    // the pointer is over one of the lane's expand-region buttons. Until it is set those
    // buttons only reach the lane's region-expander hover callback.
    void setRegionTool (Tool2& tool);

    TempoToolEraser& getEraser() noexcept { return eraser; }
    TempoToolHostNode& getHostNodeTool() noexcept { return hostNodeTool; }
    const ActionEditTempoCurve& getDrawingAction() const noexcept { return drawing; }

    // The tempo drawn for a pointer height: read from the lane's view range, then rounded
    // by the tray's size knob ("T" whole, "M" half beats per minute, "B" as read).
    float bpmAtY (int y) const;

private:
    void drawAt (const juce::MouseEvent& event);
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    TempoToolEraser eraser;
    TempoToolHostNode hostNodeTool;
    Tool2* regionTool = nullptr;
    TempoLane& lane;
    juce::ValueTree curve;
    ActionEditTempoCurve drawing;
    juce::ValueTree tempo;
};
