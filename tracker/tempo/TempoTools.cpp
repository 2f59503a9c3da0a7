/*
 * Turns mouse input on the tempo lane into edits of the tempo curve. TempoTool draws by itself and
 * makes another tool its active sub-tool for a right press, a tempo label or an expand-region
 * button; the eraser and the label tool later hand control back through their parent. Drawing and
 * erasing both run as begin on the press, one step per mouse event and perform on release, with
 * isRunning telling the later handlers whether a stroke was begun.
 */
#include "tracker/tempo/TempoTools.h"

#include "model/Identifiers.h"
#include "model/Rounding.h"
#include "model/Score.h"
#include "model/TempoState.h"
#include "tracker/tempo/TempoLane.h"
#include "tracker/timePort/ITimePort.h"

namespace
{
// The event may be relative to another component, so it is converted first: the port is given an x
// measured from the lane's left edge. The result is empty where the port finds no position.
std::optional<model::Poser> positionUnder (TempoLane& lane, const juce::MouseEvent& event)
{
    return lane.getPort().xToPosition (event.getEventRelativeTo (&lane).position.x);
}

void handBackToParent (Tool2& tool)
{
    if (auto* parent = tool.getParent(); parent != nullptr && parent->getActiveSubTool() != nullptr)
        parent->clearActiveSubTool();
}
} // namespace

//==============================================================================
TempoToolEraser::TempoToolEraser (TempoLane& laneToUse, juce::ValueTree tempoCurve, model::Transport& transport)
    : eraseAction (std::move (tempoCurve), transport)
    , lane (laneToUse)
{
}

void TempoToolEraser::onMouseDown (const juce::MouseEvent& event)
{
    const auto position = positionUnder (lane, event);
    // Without a position the action is not begun, so the drags that follow are ignored and the
    // release only hands the lane back.
    if (! position)
        return;

    eraseAction.begin();
    eraseAction.eraseAt (*position);
    lane.repaint();
}

void TempoToolEraser::onMouseDrag (const juce::MouseEvent& event)
{
    if (! eraseAction.isRunning())
        return;

    // A spot without a position is skipped but does not end the stroke; erasing goes on at the
    // next drag that has one.
    if (const auto position = positionUnder (lane, event))
    {
        eraseAction.eraseAt (*position);
        lane.repaint();
    }
}

void TempoToolEraser::onMouseUp (const juce::MouseEvent&)
{
    if (eraseAction.isRunning())
        eraseAction.perform();

    // Runs even when no erasure was begun, because TempoTool activates the eraser before it knows
    // whether the press has a position. Otherwise the eraser would stay active after such a press.
    handBackToParent (*this);
    lane.repaint();
}

void TempoToolEraser::onOwnPaintHints (juce::Graphics& g)
{
    const auto& start = eraseAction.getEraseStart();
    const auto& end = eraseAction.getEraseEnd();
    if (! eraseAction.isRunning() || start.isNull() || end.isNull())
        return;

    // Both ends are rounded before the subtraction, so the band's edges fall on whole pixels: 10.4
    // and 20.6 become 10 and 21, which gives a width of 11.
    const auto x1 = utils::roundHalfToEvenToInt (lane.getPort().poserToX (start));
    const auto x2 = utils::roundHalfToEvenToInt (lane.getPort().poserToX (end));
    g.setColour (juce::Colour (rangeColour));
    g.fillRect (x1, 0, x2 - x1, lane.getHeight());
}

//==============================================================================
TempoToolHostNode::TempoToolHostNode (TempoLane& laneToUse, model::Transport& transportToUse)
    : lane (laneToUse)
    , transport (transportToUse)
{
}

void TempoToolHostNode::onTargetMouseDown (ToolTarget& target, const gui::MouseEvent&)
{
    auto* label = lane.findTempoLabel (target);
    if (label == nullptr)
        return;

    // The whole edit happens within this press, so the action can be a local and the tool keeps no
    // state between events.
    ActionRestoreMark restore (transport);
    restore.begin();
    restore.setPoint (label->getMark());
    restore.perform();
}

void TempoToolHostNode::onTargetMouseExit (ToolTarget&, const gui::MouseEvent&)
{
    handBackToParent (*this);
}

//==============================================================================
TempoTool::TempoTool (TempoLane& laneToUse, model::Score& score, model::Transport& transport, juce::ValueTree tempoState)
    : eraser (laneToUse, score.getTempoCurve(), transport)
    , hostNodeTool (laneToUse, transport)
    , lane (laneToUse)
    , curve (score.getTempoCurve())
    , drawing (score, transport, tempoState)
    , tempo (std::move (tempoState))
{
    // The initialisers above rely on the member order: drawing is declared before tempo and so
    // receives tempoState before it is moved from. Swapping the two members would give drawing an
    // emptied tree.
    addSubTool (eraser);
    addSubTool (hostNodeTool);
    tempo.addListener (this);
}

TempoTool::~TempoTool()
{
    tempo.removeListener (this);
}

void TempoTool::setRegionTool (Tool2& tool)
{
    // Only a pointer is kept, so the caller owns the tool and must keep it alive while this one
    // can still activate it.
    regionTool = &tool;
    addSubTool (tool);
}

int TempoTool::getCursor() const
{
    return model::getTempoChompMode (tempo) ? 10 : 4;
}

float TempoTool::bpmAtY (int y) const
{
    // Linear from the high bound at y 0 to the low bound at the lane's full height. With a height
    // of 100 and a range of 60 to 160, y 25 gives 160 - 25 / (100 / 100) = 135. Nothing is clamped
    // here, so a y outside the lane gives a tempo outside the range.
    const auto h = static_cast<float> (static_cast<int> (lane.getHeight()));
    const auto low = static_cast<float> (lane.getLowBpm());
    const auto high = static_cast<float> (lane.getHighBpm());
    const auto bpm = high - static_cast<float> (y) / (h / (high - low));

    // For a reading of 127.3, case 1 gives 127. Case 2 doubles before rounding and halves after,
    // so 254.6 becomes 255 and then 127.5.
    switch (model::getTempoTogglePosition (tempo))
    {
        case 1:
            return static_cast<float> (utils::roundHalfAwayFromZero (bpm));
        case 2:
            return static_cast<float> (utils::roundHalfAwayFromZero (2.0 * bpm) / 2.0);
        default:
            return bpm;
    }
}

void TempoTool::drawAt (const juce::MouseEvent& event)
{
    const auto onLane = event.getEventRelativeTo (&lane);
    const auto bpm = bpmAtY (onLane.y);

    if (const auto position = lane.getPort().xToPosition (onLane.position.x))
        drawing.addPoint (position->barId, position->pos, bpm);
}

void TempoTool::onMouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isLeftButtonDown())
    {
        drawing.begin();
        drawAt (event);
    }

    if (event.mods.isRightButtonDown())
    {
        // The press is passed on by hand because the eraser ignores drags until its own
        // onMouseDown has begun the action.
        setActiveSubTool (eraser);
        eraser.onMouseDown (event);
    }
}

void TempoTool::onMouseDrag (const juce::MouseEvent& event)
{
    if (drawing.isRunning())
        drawAt (event);
}

void TempoTool::onMouseUp (const juce::MouseEvent&)
{
    if (drawing.isRunning())
        drawing.perform();
}

void TempoTool::onTargetMouseEnter (ToolTarget& target, const gui::MouseEvent&)
{
    if (lane.findTempoLabel (target) != nullptr)
    {
        setActiveSubTool (hostNodeTool);
        return;
    }

    if (const auto side = lane.findExpandRegionSide (target))
    {
        if (regionTool != nullptr)
            setActiveSubTool (*regionTool);
        if (lane.onShow)
            lane.onShow (static_cast<HorizontalDirection> (*side));
    }
}

void TempoTool::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    // Chomp mode is the one property getCursor reads, so other changes to the tree need no new
    // cursor.
    if (property == ids::chompMode)
        updateCursor();
}
