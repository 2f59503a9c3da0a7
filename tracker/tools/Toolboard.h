#pragma once

#include "tracker/tools/ToolPropsPanels.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace tracker::tools
{
class RollTool;
class Tool;
} // namespace tracker::tools

// A button of the toolboard, painted in its tool's colour while the tool is chosen.
class ToolboardButton : public juce::Component
{
public:
    explicit ToolboardButton (tracker::tools::Tool& tool);

    static constexpr juce::uint32 idleColour = 0xff575756;
    static constexpr juce::uint32 outlineColour = 0xff1d1d1b;
    static constexpr int cornerRadius = 3;

    std::function<void()> onClick;

    bool isActive() const noexcept { return active; }
    void setActive (bool shouldBeActive) { active = shouldBeActive; }
    tracker::tools::Tool& getTool() const noexcept { return tool; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    bool active = false;
    tracker::tools::Tool& tool;
};

// The pointer and phantom buttons, side by side.
class ToolboardButtonsBar : public juce::Component
{
public:
    explicit ToolboardButtonsBar (tracker::tools::RollTool& rollTool);

    const std::vector<ToolboardButton*>& getButtons() const noexcept { return buttons; }

    void resized() override;

private:
    tracker::tools::RollTool& rollTool;
    ToolboardButton pointerButton;
    ToolboardButton phantomButton;
    std::vector<ToolboardButton*> buttons;
};

// Shows the property panel of the chosen tool; the panels belong to their tools.
class ToolPropsPanelContainer : public juce::Component
{
public:
    void showPanel (tracker::tools::Tool& tool);
    ToolPropsPanel* getShownPanel() const { return shownPanel.get(); }

    void resized() override;

private:
    juce::WeakReference<ToolPropsPanel> shownPanel;
};

// The left end of the top bar: the buttons that choose the roll's tool and the chosen tool's
// property panel, on the chosen tool's colour. It follows every change of the roll tool's
// chosen tool, whoever makes it.
class Toolboard : public juce::Component
{
public:
    explicit Toolboard (tracker::tools::RollTool& rollTool);
    ~Toolboard() override;

    static constexpr juce::uint32 idleColour = 0xff444444;

    void showTool (tracker::tools::Tool& tool);

    ToolboardButtonsBar& getButtonsBar() noexcept { return buttonsBar; }
    ToolPropsPanelContainer& getPanelContainer() noexcept { return panelContainer; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    ToolboardButtonsBar buttonsBar;
    ToolPropsPanelContainer panelContainer;
    tracker::tools::RollTool& rollTool;
};
