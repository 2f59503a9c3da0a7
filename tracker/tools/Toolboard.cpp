/*
 * Draws the tool buttons and swaps in the chosen tool's property panel. A click lights nothing by
 * itself: it asks the roll tool to change its active child, and the roll tool's callback runs
 * showTool, which marks the matching button and passes the tool to the panel container. The board
 * sets that callback in its constructor and clears it in its destructor, so the roll tool must
 * outlive the board.
 */
#include "tracker/tools/Toolboard.h"

#include "gui/Drawing.h"
#include "tracker/tools/RollTools.h"

ToolboardButton::ToolboardButton (tracker::tools::Tool& toolToUse)
    : tool (toolToUse)
{
}

void ToolboardButton::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const juce::Rectangle<float> area (0.0f, 0.0f, w, h);

    g.setColour (active ? tool.getColour() : juce::Colour (idleColour));
    g.fillRoundedRectangle (area, (float) cornerRadius);
    g.setColour (juce::Colour (outlineColour));
    g.drawRoundedRectangle (area.reduced (0.5f), (float) cornerRadius, 1.0f);

    if (! active)
    {
        // A one-pixel highlight below the top edge, 3 pixels in from each side: 28 wide on a
        // 34-pixel button.
        g.setColour (gui::brighterChannels (juce::Colour (idleColour), 0.625f));
        g.drawRect (juce::Rectangle<float> (3.0f, 1.0f, juce::jmax (0.0f, w - 6.0f), 1.0f), 1.0f);
    }

    if (const auto& icon = tool.getIcon(); icon.isValid())
    {
        // The icon of an active button moves one pixel right and down, as if pressed in.
        const auto target = active ? juce::Rectangle<float> (1.0f, 1.0f, w, h) : area;
        g.drawImage (icon, target, juce::RectanglePlacement::centred);
    }
}

void ToolboardButton::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

//==============================================================================
ToolboardButtonsBar::ToolboardButtonsBar (tracker::tools::RollTool& rollToolToUse)
    : rollTool (rollToolToUse)
    , pointerButton (rollToolToUse.getPointerTool())
    , phantomButton (rollToolToUse.getPhantomTool())
    , buttons { &pointerButton, &phantomButton }
{
    pointerButton.onClick = [this]
    { rollTool.setActiveChild (rollTool.getPointerTool()); };
    phantomButton.onClick = [this]
    { rollTool.setActiveChild (rollTool.getPhantomTool()); };
    addAndMakeVisible (pointerButton);
    addAndMakeVisible (phantomButton);
}

void ToolboardButtonsBar::resized()
{
    const auto h = juce::jmax (0, getHeight() - 4);
    pointerButton.setBounds (2, 2, 34, h);
    phantomButton.setBounds (pointerButton.getRight() + 2, 2, 34, h);
}

//==============================================================================
void ToolPropsPanelContainer::showPanel (tracker::tools::Tool& tool)
{
    auto* panel = tool.getPropsPanel();
    // Also true when the tool has no panel and none is shown.
    if (panel == shownPanel.get())
        return;

    // The weak reference is null if the panel was deleted along with its tool, and there is then
    // nothing to remove.
    if (auto* shown = shownPanel.get())
        removeChildComponent (shown);

    shownPanel = panel;
    if (panel != nullptr)
        addAndMakeVisible (panel);

    // A newly added panel has no bounds of its own yet, and the container's size has not changed,
    // so the layout is run by hand.
    resized();
    repaint();
}

void ToolPropsPanelContainer::resized()
{
    if (auto* panel = shownPanel.get())
        panel->setBounds (getLocalBounds());
}

//==============================================================================
Toolboard::Toolboard (tracker::tools::RollTool& rollToolToUse)
    : buttonsBar (rollToolToUse)
    , rollTool (rollToolToUse)
{
    addAndMakeVisible (buttonsBar);
    addAndMakeVisible (panelContainer);

    // The callback reports only later changes, so a tool chosen earlier is shown here.
    if (auto* last = rollTool.getLastChild())
        showTool (*last);

    rollTool.onActiveChildChanged = [this] (tracker::tools::Tool& tool)
    { showTool (tool); };
}

Toolboard::~Toolboard()
{
    // The callback captures this board and would otherwise be left pointing at a destroyed object.
    rollTool.onActiveChildChanged = nullptr;
}

void Toolboard::showTool (tracker::tools::Tool& tool)
{
    for (auto* button : buttonsBar.getButtons())
        button->setActive (&button->getTool() == &tool);

    // setActive only stores a flag; this repaint redraws the buttons as well as the background,
    // whose colour depends on the tool.
    repaint();
    panelContainer.showPanel (tool);
}

void Toolboard::paint (juce::Graphics& g)
{
    const auto* last = rollTool.getLastChild();
    g.fillAll (last != nullptr ? gui::darkerChannels (last->getColour(), 0.625f) : juce::Colour (idleColour));
}

void Toolboard::resized()
{
    buttonsBar.setBounds (0, 0, 120, getHeight());
    panelContainer.setBounds (122, 0, juce::jmax (0, getWidth() - 120), getHeight());
}
