#pragma once

#include "tracker/tools/ToolsTarget.h"

#include <functional>
#include <vector>

// A tool attached to one or more canvases. It hands mouse presses, drags and releases to its
// active sub-tool (or handles them itself without one) and hears the targets of its canvases.
class Tool2 : public juce::MouseListener,
              public ToolTargetListener,
              public ToolCanvas::HintsPainter
{
public:
    Tool2() = default;
    ~Tool2() override;

    // Runs after every mouse up the tool receives.
    std::function<void (const juce::MouseEvent&)> afterMouseUp;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    // The id of the cursor (gui::Cursors) to show on the canvases.
    virtual int getCursor() const { return 0; }

    virtual void onTargetMouseEnter (ToolTarget&, const gui::MouseEvent&) { }
    virtual void onTargetMouseExit (ToolTarget&, const gui::MouseEvent&) { }
    virtual void onTargetMouseDown (ToolTarget&, const gui::MouseEvent&) { }
    virtual void onTargetMouseUp (ToolTarget&, const gui::MouseEvent&) { }
    virtual void onMouseDown (const juce::MouseEvent&) { }
    virtual void onMouseDrag (const juce::MouseEvent&) { }
    virtual void onMouseUp (const juce::MouseEvent&) { }
    virtual void onOwnPaintHints (juce::Graphics&) { }
    virtual void onActivate() { }
    virtual void onDeactivate() { }

    void targetMouseEnter (ToolTarget& target, const gui::MouseEvent& event) override;
    void targetMouseExit (ToolTarget& target, const gui::MouseEvent& event) override;
    void targetMouseDown (ToolTarget& target, const gui::MouseEvent& event) override;
    void targetMouseUp (ToolTarget& target, const gui::MouseEvent& event) override;
    // The active sub-tool's hints, else the tool's own.
    void paintHints (juce::Graphics& g) override;

    void addSubTool (Tool2& tool);
    void attachTo (ToolCanvas& canvas);
    void setActiveSubTool (Tool2& tool);
    void clearActiveSubTool();
    void updateCursor();
    void setCursorOnComponents (int cursorId);
    Tool2& getRootTool();

    Tool2* getActiveSubTool() const noexcept { return activeSubTool; }
    Tool2* getParent() const noexcept { return parent; }
    const std::vector<Tool2*>& getSubTools() const noexcept { return subTools; }
    const std::vector<ToolCanvas*>& getCanvases() const noexcept { return canvases; }

private:
    Tool2* activeSubTool = nullptr;
    Tool2* parent = nullptr;
    std::vector<Tool2*> subTools;
    std::vector<ToolCanvas*> canvases;
    // The same canvases as components, to tell those already gone.
    std::vector<juce::Component::SafePointer<juce::Component>> canvasComponents;

    JUCE_DECLARE_NON_COPYABLE (Tool2)
};
