#pragma once

#include "model/settings/UiStateStore.h"
#include "tracker/RegionExpander.h"
#include "tracker/timePort/ITimePort.h"
#include "tracker/tools/Tool.h"
#include "tracker/tools/ToolPropsPanels.h"

// Moves and resizes the notes of the roll; given its target note by the pointer tool. A score
// note only changes how it plays (its sound offsets); a phantom note really moves. The gesture
// ends with one "NOTE_SOUND" message.
class EditNoteTool1 : public tracker::tools::Tool
{
public:
    explicit EditNoteTool1 (DocPane& docPane);

    enum Mode : int
    {
        move = 0,
        dragStart = 1,
        dragEnd = 2
    };

    static constexpr int edgeWidth = 10;

    void setTarget (const NoteHit& hit);
    const NoteHit& getTarget() const noexcept { return target; }
    int getMode() const noexcept { return mode; }
    bool isPressed() const noexcept { return pressed; }

    void onActivate() override;
    void onDeactivate() override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

private:
    void showModeCursor();
    void commit();

    int mode = move;
    DocPane& docPane;
    NoteHit target;
    bool pressed = false;
    // The note objects captured at the press, in pane and grid order: the selection cannot
    // change while the button is held, and a drag visits only these.
    std::vector<juce::WeakReference<tracker::roll::RollNote>> captured;
};

// Erases notes with the right mouse button: phantom notes are deleted, score notes lose their
// sound offsets. The gesture ends when the tool is deactivated, with one "NOTE_ERASE" message.
class EraserTool : public RollNoteSeekerTool
{
public:
    using RollNoteSeekerTool::RollNoteSeekerTool;

    static constexpr int cursorId = 6;

    void onActivate() override;
    void onDeactivate() override;
    void mouseDrag (const juce::MouseEvent& event) override;

private:
    void commit();

    // Whether this gesture changed any note: a click that touched none sends nothing.
    bool erasedAny = false;
};

// Selects the notes a rectangle drawn on the roll overlaps.
class LassoTool : public tracker::tools::Tool
{
public:
    explicit LassoTool (DocPane& docPane);
    ~LassoTool() override;

    static constexpr juce::uint32 outlineColour = 0xff3fa9f5;
    static constexpr juce::uint32 fillColour = 0x330065a3;
    static constexpr int cursorId = 7;

    void onActivate() override;
    void onDeactivate() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paintOverlay (juce::Graphics& g) override;

    // Selects the notes of every track pane the rectangle (doc pane coordinates) overlaps;
    // unless the gesture is additive, the others are deselected.
    void selectWith (juce::Rectangle<float> r);

    bool isDrawing() const noexcept { return drawing; }
    bool isPressed() const noexcept { return pressed; }
    juce::Rectangle<float> getRect() const noexcept { return rect; }

private:
    juce::Point<int> mouseOnDocPane (const juce::MouseEvent& event) const;
    // Asks the doc pane to repaint what the lasso covers now or covered before, and the notes
    // whose selection changed since the last call.
    void repaintChanges();

    bool drawing = false;
    juce::Rectangle<int> paintedRect;
    std::vector<juce::Rectangle<int>> changedNotes;
    int startX = 0;
    int startY = 0;
    juce::Rectangle<float> rect;
    DocPane& docPane;
    bool pressed = false;
    bool additive = false;
};

// A roll tool's snapping settings: the "SNAPPROPS" child of its "TOOL" tree.
juce::ValueTree getSnapPropsTree (juce::ValueTree toolState);

// The default tool of the roll: over a note it lets the note editor act, over empty space the
// lasso, and with the right button the eraser. Its snap step is kept under "pointerTool".
class PointerTool1 : public RollNoteSeekerTool,
                     public model::UiStateKeeper
{
public:
    explicit PointerTool1 (DocPane& docPane);
    ~PointerTool1() override;

    static constexpr juce::uint32 toolColour = 0xff666666;

    void onActivate() override;
    void onDeactivate() override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    ToolPropsPanel* getPropsPanel() override { return &panel; }

    // "snapTicks" from the stored values; a value without digits means no snapping.
    void loadUiState (ValueMap& values) override;
    void saveUiState (ValueMap& values) override;

    const tracker::timePort::GridSpec& getGridSpec() const noexcept { return gridSpec; }
    PointerToolPropsPanel& getPanel() noexcept { return panel; }
    LassoTool& getLassoTool() noexcept { return lassoTool; }
    EditNoteTool1& getEditNoteTool() noexcept { return editNoteTool; }
    EraserTool& getEraserTool() noexcept { return eraserTool; }

private:
    void route (const juce::MouseEvent& event);

    tracker::timePort::GridSpec gridSpec;
    PointerToolPropsPanel panel;
    LassoTool lassoTool;
    EditNoteTool1 editNoteTool;
    EraserTool eraserTool;
};

// Draws a new phantom note: the press places it, the drag sets its length, the release sends
// one "COMMAND_NOTE_INSERT" message.
class AddPhantomNoteTool : public RollNoteSeekerTool
{
public:
    using RollNoteSeekerTool::RollNoteSeekerTool;

    static constexpr int cursorId = 9;
    static constexpr int velocity = 100;

    void onActivate() override;
    void onDeactivate() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    bool isDrawing() const noexcept { return drawing; }
    const juce::ValueTree& getNote() const noexcept { return note; }

private:
    model::Poser position = model::Poser::null();
    juce::ValueTree note;
    bool drawing = false;
    juce::Component::SafePointer<juce::Component> grid;
};

// The roll's second tool, for phantom notes: draws them with the left button and erases with
// the right one. Its snap step is kept under "phantomTool".
class PhantomTool : public RollNoteSeekerTool,
                    public juce::KeyListener,
                    public model::UiStateKeeper
{
public:
    explicit PhantomTool (DocPane& docPane);
    ~PhantomTool() override;

    static constexpr juce::uint32 toolColour = 0xff009640;

    void onActivate() override;
    void onDeactivate() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    // Shift held: the eraser, else the add tool.
    void modifierKeysChanged (const juce::ModifierKeys& modifiers) override;
    bool keyPressed (const juce::KeyPress&, juce::Component*) override { return false; }
    ToolPropsPanel* getPropsPanel() override { return &panel; }

    void loadUiState (ValueMap& values) override;
    void saveUiState (ValueMap& values) override;

    const tracker::timePort::GridSpec& getGridSpec() const noexcept { return gridSpec; }
    PhantomToolPropsPanel& getPanel() noexcept { return panel; }
    AddPhantomNoteTool& getAddPhantomNoteTool() noexcept { return addPhantomNoteTool; }
    EraserTool& getEraserTool() noexcept { return eraserTool; }

private:
    tracker::timePort::GridSpec gridSpec;
    PhantomToolPropsPanel panel;
    AddPhantomNoteTool addPhantomNoteTool;
    EraserTool eraserTool;
};

// Widens the active region by a bar from the strips before and after it: while active it shows
// the arrows on every lane, and each press asks the host with one "EXPAND_REGION" message.
class ExpanderTool : public tracker::tools::Tool
{
public:
    explicit ExpanderTool (DocPane& docPane);

    HorizontalDirection getDirection() const noexcept { return direction; }
    void setDirection (HorizontalDirection newDirection) { direction = newDirection; }

    void onActivate() override;
    void onDeactivate() override;
    void mouseDown (const juce::MouseEvent& event) override;

private:
    HorizontalDirection direction = HorizontalDirection::left;
    DocPane& docPane;
};

namespace tracker::tools
{

// The piano-roll branch of the tool tree: the pointer and the phantom tool, one of them the
// chosen tool (the last child), made active again whenever the roll tool is.
class RollTool : public Tool
{
public:
    explicit RollTool (DocPane& docPane);

    void onActivate() override;
    void onDeactivate() override;

    PointerTool1& getPointerTool() noexcept { return pointerTool; }
    PhantomTool& getPhantomTool() noexcept { return phantomTool; }

private:
    PointerTool1 pointerTool;
    PhantomTool phantomTool;
    DocPane& docPane;
};

} // namespace tracker::tools

// The root of the note area's tools: it hears every mouse move over the doc pane and gives the
// strips before and after the active region to the expander, everything else to the roll.
class DocPaneTool : public tracker::tools::Tool
{
public:
    explicit DocPaneTool (DocPane& docPane);

    void mouseMove (const juce::MouseEvent& event) override { route (event); }
    void mouseEnter (const juce::MouseEvent& event) override { route (event); }
    void mouseDown (const juce::MouseEvent&) override { }
    void onActivate() override;
    void onDeactivate() override;

    tracker::tools::RollTool& getRollTool() noexcept { return rollTool; }
    ExpanderTool& getExpanderTool() noexcept { return expanderTool; }

private:
    void route (const juce::MouseEvent& event);

    tracker::tools::RollTool rollTool;
    DocPane& docPane;
    ExpanderTool expanderTool;
};
