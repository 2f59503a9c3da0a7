#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class DocPane;
class ToolPropsPanel;
class TrackPane;

namespace tracker::roll
{
class RollGrid;
class RollNote;
} // namespace tracker::roll

namespace tracker::tools
{

// A tool of the note area. Tools form a tree in which each tool has at most one active child;
// an active tool listens to the mouse where its onActivate registered it. Every registration
// goes through listenTo, so that a tool being destroyed takes itself off every component it
// still listens to before those components go.
class Tool : public juce::MouseListener
{
public:
    Tool();
    ~Tool() override;

    // Called when a tool other than the last child becomes the active child.
    std::function<void (Tool&)> onActiveChildChanged;

    virtual void onActivate() { }
    virtual void onDeactivate() { }
    virtual void modifierKeysChanged (const juce::ModifierKeys&) { }
    // Draws the tool's overlay on the doc pane.
    virtual void paintOverlay (juce::Graphics&) { }
    virtual ToolPropsPanel* getPropsPanel() { return nullptr; }

    juce::Colour getColour() const noexcept { return colour; }
    void setColour (juce::Colour newColour) { colour = newColour; }

    // The "TOOL" tree: "active" while the tool is active, "SNAPPROPS" for tools that snap.
    juce::ValueTree getState() const { return state; }
    bool isActive() const;
    void setActive (bool shouldBeActive);

    // setActive (true), then onActivate.
    void activate();
    // Tears down the active branch below this tool, innermost first; the last children stay.
    void deactivateChild();
    void setActiveChild (Tool& tool);
    bool isActiveChild (const Tool& tool) const noexcept { return activeChild == &tool; }
    Tool* getActiveChild() const noexcept { return activeChild; }
    Tool* getLastChild() const noexcept { return lastChild; }
    // Makes the tool the last child without activating it; onActiveChildChanged hears a change.
    void setLastChild (Tool& tool);

    void setIcon (juce::Image image) { icon = std::move (image); }
    const juce::Image& getIcon() const noexcept { return icon; }

protected:
    // Registers the tool as a mouse listener of the component and its nested children.
    void listenTo (juce::Component& component);
    void stopListeningTo (juce::Component& component);

    // Every track pane of the doc pane shows the cursor and reports its mouse to the tool;
    // releaseTrackPanes gives them back with the normal cursor.
    void takeTrackPanes (DocPane& docPane, int cursorId);
    void releaseTrackPanes (DocPane& docPane);

private:
    void stopListeningToAll();

    juce::Colour colour { 0xff666666 };
    juce::ValueTree state;
    Tool* activeChild = nullptr;
    Tool* lastChild = nullptr;
    juce::Image icon;
    std::vector<juce::Component::SafePointer<juce::Component>> listened;

    JUCE_DECLARE_NON_COPYABLE (Tool)
};

} // namespace tracker::tools

// The note under the mouse: the note object and its top-left corner minus the grid
// component's position in its parent.
struct NoteHit
{
    juce::WeakReference<tracker::roll::RollNote> note;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
};

// A tool that finds the roll note under the mouse.
class RollNoteSeekerTool : public tracker::tools::Tool
{
public:
    explicit RollNoteSeekerTool (DocPane& docPane);

    DocPane& getDocPane() const noexcept { return docPane; }

    // The first note of the grid's list that holds the mouse (left and top edges in, right
    // and bottom edges out); empty off a grid.
    NoteHit seekNote (const juce::MouseEvent& event) const;
    // The grid of the track pane whose grid component is the innermost component under the
    // mouse; null over anything else (keyboard, velocity lanes, scroll bars).
    tracker::roll::RollGrid* findGrid (const juce::MouseEvent& event) const;

protected:
    void listenToTrackPanes();
    void stopListeningToTrackPanes();

    DocPane& docPane;
};
