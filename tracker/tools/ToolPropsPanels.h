#pragma once

#include "tracker/ruler/ComboSnap.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The property panel of a tool, shown by the toolboard while its tool is chosen. It belongs to
// its tool.
class ToolPropsPanel : public juce::Component
{
public:
    virtual void setColour (juce::Colour newColour) { colour = newColour; }
    juce::Colour getColour() const noexcept { return colour; }

private:
    juce::Colour colour { 0xff666666 };

    JUCE_DECLARE_WEAK_REFERENCEABLE (ToolPropsPanel)
};

// A roll tool's panel: the snap chooser bound to the tool's "SNAPPROPS" tree, following every
// change of "snapTicks" whoever makes it.
class SnapToolPropsPanel : public ToolPropsPanel,
                           private juce::ValueTree::Listener
{
public:
    explicit SnapToolPropsPanel (juce::ValueTree snapProps);
    ~SnapToolPropsPanel() override;

    void setColour (juce::Colour newColour) override;
    void resized() override;

    tracker::ruler::ComboSnap& getComboSnap() noexcept { return comboSnap; }

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    tracker::ruler::ComboSnap comboSnap;
    juce::ValueTree snapTree;
};

// The pointer tool's panel.
class PointerToolPropsPanel final : public SnapToolPropsPanel
{
public:
    using SnapToolPropsPanel::SnapToolPropsPanel;
};

// The phantom-note tool's panel.
class PhantomToolPropsPanel final : public SnapToolPropsPanel
{
public:
    using SnapToolPropsPanel::SnapToolPropsPanel;
};
