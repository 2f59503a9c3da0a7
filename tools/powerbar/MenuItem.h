#pragma once

#include "tools/powerbar/PowerAction.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <optional>
#include <vector>

class MenuTab;

// A node of a button bar's tree: the bar, its tabs and their buttons. Colours are inherited
// down the tree; a button's click travels up it, through every action callback on the way.
class MenuItem
{
public:
    MenuItem() = default;
    virtual ~MenuItem() = default;

    MenuItem (const MenuItem&) = delete;
    MenuItem& operator= (const MenuItem&) = delete;

    // Called with the clicked button's action; only the bar's is set (by its product).
    std::function<void (PowerAction&)> onAction;

    void setLabel (const juce::String& newLabel) { label = newLabel; }
    const juce::String& getLabel() const noexcept { return label; }

    void setSelected (bool shouldBeSelected) noexcept { selected = shouldBeSelected; }
    bool isSelected() const noexcept { return selected; }

    void setColour (juce::Colour colour) { ownColour = colour; }
    std::optional<juce::Colour> getOwnColour() const { return ownColour; }
    // The own colour, else the parent's, else the bars' grey at the top of the tree.
    juce::Colour getColour() const;

    // The child is not owned: it belongs to whoever created it.
    void addChild (MenuItem* child);
    const std::vector<MenuItem*>& getChildItems() const noexcept { return children; }
    MenuItem* getParentItem() const noexcept { return parent; }

    static constexpr juce::uint32 defaultColour = 0xffcccccc;

private:
    juce::String label;
    bool selected = false;
    std::optional<juce::Colour> ownColour;
    std::vector<MenuItem*> children;
    MenuItem* parent = nullptr;
};

// What a tab asks of the bar it belongs to.
class IMenuBar
{
public:
    virtual ~IMenuBar() = default;
    virtual void selectTab (MenuTab& tab) = 0;
};
