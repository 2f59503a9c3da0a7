#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace gui
{

class ComboOption;

// What the menu and its options need of their combo.
class ICombo
{
public:
    virtual ~ICombo() = default;

    virtual void setValue (const juce::String& text) = 0;
    virtual const juce::OwnedArray<ComboOption>& getOptions() const = 0;
    virtual void closeMenu() = 0;
};

// One row of a value combo's menu.
class ComboOption : public juce::Component
{
public:
    ComboOption (const juce::String& id, const juce::String& label, ICombo& combo);

    const juce::String id;
    const juce::String label;

    juce::Colour fillColour { 0xff666666 };
    juce::Colour textColour { 0xffffffff };
    juce::Colour hoverFillColour { 0xffcccccc };
    juce::Colour hoverTextColour { 0xff333333 };

    bool isHovered() const noexcept { return hovered; }

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    ICombo& combo;
    bool hovered = false;
};

// The menu of a value combo, shown as a temporary desktop window below the box.
class ComboMenu : public juce::Component
{
public:
    explicit ComboMenu (ICombo& combo);

    static constexpr int rowHeight = 20;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    ICombo& combo;
};

// A drop-down bound to a juce::Value that holds the chosen option's id as text.
class Combo : public ICombo,
              public juce::Component,
              private juce::Value::Listener
{
public:
    Combo();
    ~Combo() override;

    // Called with the value text: at once when an option is picked, and again when the
    // value's change notification arrives.
    std::function<void (const juce::String& text)> onChange;

    void addOption (const juce::String& id, const juce::String& label);

    void setValue (const juce::String& text) override;
    const juce::OwnedArray<ComboOption>& getOptions() const override { return options; }
    void closeMenu() override;

    // The first option whose id is the value's text; null when the text is empty or no
    // option has it.
    ComboOption* findSelectedOption() const;

    juce::Value& getValueObject() noexcept { return value; }
    ComboMenu& getMenu() noexcept { return menu; }

    void setFillColour (juce::Colour colour) { fillColour = colour; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    void valueChanged (juce::Value&) override;

    juce::OwnedArray<ComboOption> options;
    juce::Value value;
    ComboMenu menu { *this };
    juce::Colour fillColour { 0xff666666 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Combo)
};

} // namespace gui
