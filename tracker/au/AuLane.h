#pragma once

#include "comm/GuestMessages.h"
#include "model/Poser.h"
#include "tracker/Tag.h"
#include "tracker/timePort/TimeCanvas.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <vector>

namespace tracker::au
{

namespace nodePanel
{
class NodePanel;
}

// The curve of one controller of one track on the editor's time axis: its nodes, the lines
// joining them, the wings carrying the curve in from before the active region and out past
// its end, and a translucent fill down to the baseline. The left button draws the curve, the
// right button erases it and a press on the value tag opens the node panel. Each gesture
// changes the model at once and ends with one "EDIT_CURVE" or "ERASE_CURVE" message.
class AuLane : public timePort::TimeCanvas1,
               private juce::ValueTree::Listener
{
public:
    enum Mode : int
    {
        drawMode = 0,
        eraseMode = 1,
        overTagMode = 2
    };

    AuLane (timePort::ITimePort& port, juce::ValueTree track, int controlId);
    ~AuLane() override;

    int getControlId() const noexcept { return controlId; }
    // The id of the tab the lane belongs to in its container.
    int getTabId() const noexcept { return tabId; }
    void setTabId (int newTabId) noexcept { tabId = newTabId; }

    juce::Colour getTabColour() const noexcept { return tabColour; }
    void setTabColour (juce::Colour colour);
    juce::Colour getCurveColour() const noexcept { return curveColour; }
    // The tag takes the curve's colour too.
    void setCurveColour (juce::Colour colour);

    // 127 at the margin from the top, 0 at the margin from the bottom.
    float valueToY (int value) const;
    // The inverse of valueToY rounded halves to even, clamped to 0..127.
    int yToValue (float y) const;
    float getMargin() const noexcept { return margin; }
    float getScaleHeight() const noexcept { return laneHeight - 2.0f * margin; }
    // Pitch bend (-2) and controllers 8 and 10 are centred on 64.
    bool isBipolar() const noexcept;
    int getBaselineY() const;

    void resized() override;
    void paint (juce::Graphics& g) override;
    void paintCurve (juce::Graphics& g);

    void setHoveredNode (const juce::ValueTree& node);
    juce::ValueTree getHoveredNode() const { return hoveredNode; }
    void updateTag();
    // The tag's text for a value: the value, or on a bipolar lane its distance from 64.
    juce::String getTagText (int value) const;

    // One step of a drawing gesture at the pointer.
    void drawAt (int x, int y, juce::ModifierKeys mods);
    // One step of an erasing gesture at the pointer.
    void eraseAt (int x, int y);
    // Sends the pending edit, forgets the stroke and closes the node panel.
    void finishEdit();

    void handleTagEvent (Tag::Event event);
    void setMode (int mode);
    int getMode() const noexcept { return mode; }

    void showNodePanel();
    void onNodePanelOutsidePress();
    void onNodePanelCommit();
    // Lets go of the node panel: it hides at once and is deleted once the events under way
    // are over (it may be calling the lane).
    void closeNodePanel();
    nodePanel::NodePanel* getNodePanel() const noexcept { return panel.get(); }

    juce::ValueTree getCurve() const { return curve; }
    Tag& getTag() noexcept { return tag; }
    const std::optional<comm::guestMessages::GM_EditCurve>& getPendingEdit() const noexcept { return pendingEdit; }
    const comm::guestMessages::GM_EraseCurve& getEraseMessage() const noexcept { return eraseMessage; }
    const std::vector<juce::Point<int>>& getEraserTrail() const noexcept { return eraserTrail; }
    const model::Poser& getLastDrawn() const noexcept { return lastDrawn; }

protected:
    void onMouseDown (const juce::MouseEvent& event) override;
    void onMouseDrag (const juce::MouseEvent& event) override;
    void onMouseUp (const juce::MouseEvent& event) override;
    void onMouseMove (const juce::MouseEvent& event) override;
    void onMouseEnter (const juce::MouseEvent& event) override;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    void paintCentreLine (juce::Graphics& g);
    void paintNodeMarker (juce::Graphics& g, float x, float y, int type, bool centred);
    // Adds the segment's 2-pixel lines to those drawn at the end of paintCurve.
    void paintSegment (juce::Graphics& g, float x1, float y1, float x2, float y2, int type);
    void addLine (float x1, float y1, float x2, float y2);
    void paintLeftWingTo (juce::Graphics& g, float x, float y, int type);
    void paintRightWingFrom (juce::Graphics& g, float x, float y);
    void paintOpenEnd (juce::Graphics& g, float x, float y);
    void paintWingsOnly (juce::Graphics& g);

    model::Poser clampToLastPoser (const model::Poser& position) const;
    void removeNodesBetween (const model::Poser& a, const model::Poser& b);
    // The lane's full height from a little before the last node preceding from to a little
    // after the first node following to.
    juce::Rectangle<int> getStretchAround (const model::Poser& from, const model::Poser& to) const;
    void hover (int x);
    void includeInPendingEdit (const model::Poser& position);
    void setCursor (int cursorId);

    timePort::ITimePort& port;
    juce::ValueTree track;
    juce::ValueTree curve;
    juce::int8 controlId;
    int tabId;
    juce::Colour tabColour { 0x00000000 };
    float laneHeight = 200.0f;
    float margin = 6.0f;
    juce::Colour curveColour { 0x00000000 };
    juce::Path fillPath;
    juce::Path linePath, markerPath, haloPath;

    // A node of the curve placed on the lane, as the last paint placed it.
    struct NodeOnLane
    {
        float x, y;
        int type;
        bool centred;
    };
    std::vector<NodeOnLane> placedNodes;
    // Set while a drawing step changes the curve: it repaints what changed itself.
    bool inDrawingStep = false;
    model::Poser lastDrawn;
    std::optional<comm::guestMessages::GM_EditCurve> pendingEdit;
    int drawing = 0;
    comm::guestMessages::GM_EraseCurve eraseMessage;
    int erasing = 0;
    std::vector<juce::Point<int>> eraserTrail;
    int mode = drawMode;
    std::shared_ptr<nodePanel::NodePanel> panel;
    juce::ValueTree hoveredNode;
    Tag tag;

    JUCE_DECLARE_NON_COPYABLE (AuLane)
};

} // namespace tracker::au
