#pragma once

#include "gui/NumberEditor.h"
#include "model/Node.h"
#include "model/utils/TimeOutFunction.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tracker::au::nodePanel
{

// One half of the node type switch: dark while off, light grey while it shows the node's
// type. Every press calls onClick.
class SwitchButton : public juce::Component
{
public:
    SwitchButton (int value, const juce::String& label);

    void setSelected (bool shouldBeSelected) { off = ! shouldBeSelected; }
    bool isOff() const noexcept { return off; }
    int getValue() const noexcept { return value; }
    const juce::String& getLabel() const noexcept { return label; }

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    std::function<void (const juce::MouseEvent&)> onClick = [] (const juce::MouseEvent&) {};

private:
    juce::String label;
    bool off = true;
    int value;
};

class SwitchButtonJump : public SwitchButton
{
public:
    SwitchButtonJump()
        : SwitchButton (model::Node::jump, "Jump")
    {
    }
};

class SwitchButtonRamp : public SwitchButton
{
public:
    SwitchButtonRamp()
        : SwitchButton (model::Node::ramp, "Ramp")
    {
    }
};

// "Ramp" on the left, "Jump" on the right; the button of the chosen type is lit.
class SwitchNodeType : public juce::Component
{
public:
    SwitchNodeType();

    // Lights the button of the type (for 1 or 2) and reports the type through onChange.
    void setType (int type);
    int getType() const noexcept { return type; }
    bool isTypeSet() const noexcept { return typeSet; }

    SwitchButton& getRampButton() noexcept { return rampButton; }
    SwitchButton& getJumpButton() noexcept { return jumpButton; }

    void resized() override;

    std::function<void (model::Node::Type)> onChange = [] (model::Node::Type) {};

private:
    void select (int newType);

    int type = 0;
    bool typeSet = false;
    SwitchButtonRamp rampButton;
    SwitchButtonJump jumpButton;
};

// The small window a lane opens over the tag of a node: a field for the node's value and the
// type switch. Both write into the node at once; the lane sends the edit when the panel is
// committed (Return, or a release outside it). For its first half second the panel does not
// hear the desktop's mouse, so the press that opened it does not close it.
class NodePanel : public juce::Component
{
public:
    explicit NodePanel (const model::Node& node);
    ~NodePanel() override;

    int getPanelWidth() const noexcept { return panelWidth; }
    int getPanelHeight() const noexcept { return panelHeight; }
    gui::NumberEditor& getValueEditor() noexcept { return valueEditor; }
    SwitchNodeType& getSwitch() noexcept { return typeSwitch; }
    const model::Node& getNode() const noexcept { return node; }
    // Fires once, 500 ms after the panel was built, and then listens to the desktop's mouse.
    utils::TimeOutFunction& getListenTimer() noexcept { return listenTimer; }
    bool isListening() const noexcept { return listening; }

    // Stops answering the user (the panel is about to go): hidden, deaf to the desktop's
    // mouse, callbacks dropped.
    void close();

    void resized() override;
    void paint (juce::Graphics& g) override;
    // Heard for every press and release in the program once the panel listens.
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    std::function<void()> onOutsidePress;
    std::function<void()> onCommit;

private:
    bool isOutside (const juce::MouseEvent& event) const;
    void valueTyped();

    int panelWidth = 100;
    int panelHeight = 100;
    gui::NumberEditor valueEditor;
    model::Node node;
    SwitchNodeType typeSwitch;
    utils::TimeOutFunction listenTimer;
    bool listening = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NodePanel)
};

} // namespace tracker::au::nodePanel
