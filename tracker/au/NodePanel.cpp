/*
 * Edits one node's value and type in a small pop-up and tells its owner when the user is done.
 * Typed text goes through valueTyped and a switch press through select; both write to the node
 * straight away. Return or a release outside calls onCommit, and a press outside calls
 * onOutsidePress. The desktop's mouse is heard only after the opening delay, and close undoes that
 * registration.
 */
#include "tracker/au/NodePanel.h"

#include "gui/DesktopAccess.h"
#include "gui/Fonts.h"

namespace tracker::au::nodePanel
{
namespace
{
constexpr int openingDeafTimeMs = 500;
} // namespace

SwitchButton::SwitchButton (int valueToUse, const juce::String& labelToUse)
    : label (labelToUse)
    , value (valueToUse)
{
}

void SwitchButton::mouseDown (const juce::MouseEvent& event)
{
    if (onClick)
        onClick (event);
}

void SwitchButton::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.setColour (juce::Colour (off ? 0xff575756 : 0xff999999));
    g.fillRoundedRectangle (area, 3.0f);
    g.setColour (juce::Colour (0xff111111));
    g.drawRoundedRectangle (area.reduced (0.5f), 3.0f, 1.0f);

    // The label is centred in the bottom 20 pixels: on a button 30 high it occupies y from 10 to
    // 30.
    const auto textHeight = juce::jmin (getHeight(), 20);
    gui::setFont (g, 0);
    g.setColour (juce::Colours::white);
    g.drawText (label, juce::Rectangle<int> (0, getHeight() - textHeight, getWidth(), textHeight),
                juce::Justification::centred, false);
}

//==============================================================================
SwitchNodeType::SwitchNodeType()
{
    addAndMakeVisible (rampButton);
    addAndMakeVisible (jumpButton);
    rampButton.onClick = [this] (const juce::MouseEvent&)
    { select (model::Node::ramp); };
    jumpButton.onClick = [this] (const juce::MouseEvent&)
    { select (model::Node::jump); };
}

// Shared by the button presses and setType. The state and both buttons are updated before onChange
// runs, so a handler that queries the switch sees the new type. Choosing the current type again
// still reports it.
void SwitchNodeType::select (int newType)
{
    type = newType;
    typeSet = true;
    rampButton.setSelected (newType == model::Node::ramp);
    jumpButton.setSelected (newType == model::Node::jump);

    if (onChange)
        onChange ((model::Node::Type) newType);

    rampButton.repaint();
    jumpButton.repaint();
    repaint();
}

void SwitchNodeType::setType (int newType)
{
    if (newType == model::Node::jump || newType == model::Node::ramp)
    {
        select (newType);
        return;
    }

    // A type the switch has no button for: the buttons stay as they are.
    type = newType;
    typeSet = true;
    if (onChange)
        onChange ((model::Node::Type) newType);
}

void SwitchNodeType::resized()
{
    // Integer halves: at the panel's width of 85 each button gets 42 pixels and the last column
    // stays free.
    const auto half = getWidth() / 2;
    rampButton.setBounds (0, 0, half, getHeight());
    jumpButton.setBounds (half, 0, half, getHeight());
}

//==============================================================================
NodePanel::NodePanel (const model::Node& nodeToEdit)
    : node (nodeToEdit)
{
    addAndMakeVisible (valueEditor);
    addAndMakeVisible (typeSwitch);
    setSize (panelWidth, panelHeight);

    valueEditor.onTextChange = [this]
    { valueTyped(); };
    valueEditor.onReturnKey = [this]
    {
        if (onCommit)
            onCommit();
    };
    typeSwitch.onChange = [this] (model::Node::Type type)
    { node.setNodeType (type); };

    // Passing false asks for no change notification, so filling the field does not go through
    // valueTyped.
    valueEditor.setText (juce::String (node.getVal()), false);
    valueEditor.moveCaretToEnd();
    // onChange is already set, so this also writes the node's own type back to it.
    typeSwitch.setType (node.getNodeType());
    setWantsKeyboardFocus (true);

    listenTimer.function = [this]
    {
        gui::getDesktopAccess().addGlobalMouseListener (this);
        listening = true;
    };
    listenTimer.startTimer (openingDeafTimeMs);
}

NodePanel::~NodePanel()
{
    // The desktop holds a plain pointer to this listener, so it must be unregistered before the
    // panel goes. Running close a second time does no harm, because the listening flag guards the
    // removal.
    close();

    auto& desktop = gui::getDesktopAccess();
    if (desktop.isOnDesktop (*this))
        desktop.removeFromDesktop (*this);
}

void NodePanel::close()
{
    onCommit = nullptr;
    onOutsidePress = nullptr;
    // Closing within the opening delay cancels the pending registration, so the desktop never
    // learns of this panel.
    listenTimer.function = nullptr;
    listenTimer.stopTimer();

    if (listening)
    {
        gui::getDesktopAccess().removeGlobalMouseListener (this);
        listening = false;
    }

    setVisible (false);
}

void NodePanel::valueTyped()
{
    const auto text = valueEditor.getText();
    // An emptied field leaves the node at its last value, so the user can clear it and type a new
    // number.
    if (text.isEmpty())
        return;

    // At most three digits: no overflow, no sign.
    const auto value = juce::jlimit (0, 127, text.getIntValue());
    // Rewrites the field in its normal form: "200" becomes 127 and "007" becomes 7. That form maps
    // to itself, so a repeated notification settles on the same value.
    valueEditor.setText (juce::String (value), true);
    node.setVal (value);
}

bool NodePanel::isOutside (const juce::MouseEvent& event) const
{
    // Events from the desktop listener are relative to the component under the pointer, so only
    // screen coordinates can be compared with the panel.
    return ! getScreenBounds().contains (event.getScreenPosition());
}

void NodePanel::mouseDown (const juce::MouseEvent& event)
{
    if (isOutside (event) && onOutsidePress)
        onOutsidePress();
}

void NodePanel::mouseUp (const juce::MouseEvent& event)
{
    // Only the release position counts, so a drag that starts inside the panel and ends outside
    // commits too.
    if (isOutside (event) && onCommit)
        onCommit();
}

void NodePanel::resized()
{
    valueEditor.setBounds (10, 30, 30, 25);
    typeSwitch.setBounds (10, 65, 85, 30);
}

void NodePanel::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xff666666));
    g.fillRoundedRectangle (area, 2.0f);
    g.setColour (juce::Colour (0xff000000));
    g.drawRoundedRectangle (area.reduced (0.5f), 2.0f, 1.0f);

    gui::setFont (g, 7);
    g.setColour (juce::Colour (0xffffffff));
    // Leaves 4 pixels on each side, 92 of 100, and keeps the width from going negative on a tiny
    // panel.
    const auto textWidth = getWidth() < 9 ? 0 : getWidth() - 8;
    g.drawText ("Edit node", juce::Rectangle<int> (4, 4, textWidth, 20), juce::Justification::centredLeft, true);
}

} // namespace tracker::au::nodePanel
