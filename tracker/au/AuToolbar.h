#pragma once

#include "model/MessageSender.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace products { class AuTabPresets; }

namespace tracker::au
{

// A choice on the automation tab bar: type 1 = the tab with tabId was chosen.
struct AuToolbarMsg
{
    int type = 0;
    int tabId = 0;

    bool operator== (const AuToolbarMsg& other) const { return type == other.type && tabId == other.tabId; }
};

using AuToolbarMsgSender = gfx::MessageSender<AuToolbarMsg>;
using AuToolbarMsgListener = gfx::MessageListener<AuToolbarMsg>;

// One tab of the bar: its label on its colour, lighter under the pointer; a press calls onClick.
class AuTab : public juce::Component
{
public:
    AuTab();

    std::function<void (const juce::MouseEvent&)> onClick;

    int getId() const noexcept { return id; }
    void setId (int newId) noexcept { id = newId; }
    juce::Colour getColour() const noexcept { return colour; }
    void setColour (juce::Colour newColour);
    const juce::String& getLabel() const noexcept { return label; }
    void setLabel (const juce::String& newLabel);
    bool isHovered() const noexcept { return hovered; }
    // The tab colour, lightened while the pointer is over the tab.
    juce::Colour getFillColour() const;

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseMove (const juce::MouseEvent&) override { }

private:
    bool hovered = false;
    int id = 0;
    juce::Colour colour { 0xff999999 };
    juce::String label;
};

// The automation tab bar along the top of the window: one tab per shown preset of the
// editor's automation tab presets, 40 pixels wide, 5 apart. It takes no clicks itself; a
// click on a tab sends {1, the preset's id} to its listeners.
class AuToolbar : public juce::Component,
                  public AuToolbarMsgSender
{
public:
    explicit AuToolbar (const products::AuTabPresets& presets);
    ~AuToolbar() override;

    void addTab (int tabId, const juce::String& label, juce::Colour colour);
    void clearTabs();
    // The tabs of the shown presets, in list order.
    void rebuildTabs();

    int getNumTabs() const noexcept { return static_cast<int> (tabs.size()); }
    AuTab& getTab (int index) const { return *tabs[static_cast<size_t> (index)]; }

    void paint (juce::Graphics&) override { }
    void resized() override;

    static constexpr int tabWidth = 40;
    static constexpr int tabGap = 5;

private:
    const products::AuTabPresets& presets;
    std::vector<std::unique_ptr<AuTab>> tabs;
};

} // namespace tracker::au
