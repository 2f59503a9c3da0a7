/*
 * Draws a box with the chosen option's label and, on a press, opens a menu of options as a window
 * of its own. A press on a row goes back through ICombo: setValue writes the id to the juce::Value
 * and calls onChange, then closeMenu takes the window down. The chosen option is not stored but
 * looked up from the value's text at every paint. The combo owns both the options and the menu,
 * which show each other only as parent and children.
 */
#include "gui/ValueCombo.h"

#include "gui/DesktopAccess.h"
#include "gui/Drawing.h"

#include <algorithm>

namespace gui
{
namespace
{
// A 200 x 20 row gives a 192 x 12 area at (4, 4); below 8 pixels the size stops at zero rather
// than going negative.
juce::Rectangle<int> labelArea (int width, int height)
{
    return { 4, 4, std::max (0, width - 8), std::max (0, height - 8) };
}
} // namespace

ComboOption::ComboOption (const juce::String& optionId, const juce::String& optionLabel, ICombo& owner)
    : id (optionId), label (optionLabel), combo (owner)
{
}

void ComboOption::paint (juce::Graphics& g)
{
    g.setColour (hovered ? hoverFillColour : fillColour);
    // The 2-pixel margin lets the menu's own fill show, so neighbouring rows are 4 pixels apart.
    g.fillRect (juce::Rectangle<int> (2, 2, std::max (0, getWidth() - 4), std::max (0, getHeight() - 4)));
    g.setColour (hovered ? hoverTextColour : textColour);
    g.drawText (label, labelArea (getWidth(), getHeight()), juce::Justification::centredLeft, false);
}

void ComboOption::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void ComboOption::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void ComboOption::mouseDown (const juce::MouseEvent&)
{
    // setValue does not repaint the box; closeMenu does, and the new label appears then.
    combo.setValue (id);
    combo.closeMenu();
}

ComboMenu::ComboMenu (ICombo& owner)
    : combo (owner)
{
    setSize (200, 200);
}

void ComboMenu::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xff666666));
    fillRoundedRectangle (g, area, 2.0f, true, true, true, true);
    g.setColour (juce::Colour (0xff000000));
    drawRoundedRectangle (g, area, 2.0f, 1.0f, true, true, true, true);
}

void ComboMenu::resized()
{
    const auto& options = combo.getOptions();

    // Row i starts at i * 20, so the third one lies at y = 40.
    for (int i = 0; i < options.size(); ++i)
        options[i]->setBounds (0, i * rowHeight, getWidth(), rowHeight);
}

Combo::Combo()
{
    value.addListener (this);
}

Combo::~Combo()
{
    value.removeListener (this);

    // An open menu is a desktop window, so it is taken down before the member behind it is
    // destroyed.
    auto& desktop = getDesktopAccess();

    if (desktop.isOnDesktop (menu))
        desktop.removeFromDesktop (menu);
}

void Combo::addOption (const juce::String& id, const juce::String& label)
{
    auto* option = options.add (new ComboOption (id, label, *this));
    menu.addAndMakeVisible (option);
}

void Combo::setValue (const juce::String& text)
{
    value = juce::var (text);

    if (onChange)
        onChange (text);
}

void Combo::closeMenu()
{
    auto& desktop = getDesktopAccess();

    if (desktop.isOnDesktop (menu))
    {
        desktop.removeFromDesktop (menu);
        repaint();
    }
}

ComboOption* Combo::findSelectedOption() const
{
    const auto text = value.toString();

    if (text.isEmpty())
        return nullptr;

    for (auto* option : options)
        if (option->id == text)
            return option;

    return nullptr;
}

void Combo::valueChanged (juce::Value&)
{
    // Picking an option leads here too, later, through the value's asynchronous notification.
    // Writing back text the value already holds sends no new one, so this does not loop.
    setValue (value.toString());
}

void Combo::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const juce::Rectangle<float> box (0.0f, 0.0f, w, h);

    g.setColour (fillColour);
    fillRoundedRectangle (g, box, 4.0f, true, true, true, true);
    g.setColour (juce::Colour (0xff000000));
    drawRoundedRectangle (g, box, 4.0f, 1.0f, true, true, true, true);

    if (const auto* option = findSelectedOption())
    {
        g.setColour (juce::Colour (0xffffffff));
        g.drawText (option->label, labelArea (getWidth(), getHeight()), juce::Justification::centredLeft, false);
    }

    constexpr float arrowHeight = 8.86f;
    // Centres the arrow: in a box 24 high it runs from y = 7.57 to 16.43.
    const auto m = (h - arrowHeight) / 2.0f;
    juce::Path arrow;
    arrow.addTriangle (w - 20.0f, m, w - 10.0f, m, w - 15.0f, m + arrowHeight);
    g.setColour (juce::Colour (0xffffffff));
    g.fillPath (arrow);
}

void Combo::mouseDown (const juce::MouseEvent&)
{
    auto& desktop = getDesktopAccess();

    // The rounded corners leave pixels unpainted, which an opaque component must not do.
    menu.setOpaque (false);

    if (desktop.isOnDesktop (menu))
        desktop.removeFromDesktop (menu);

    desktop.addToDesktop (menu, juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowHasDropShadow);
    menu.toFront (false);
    menu.setVisible (true);
    menu.setAlwaysOnTop (true);

    // A desktop window is placed in screen coordinates. For a 120 x 24 box at (100, 50) with three
    // options the menu lies at (102, 76), 116 wide and 60 high.
    const auto box = getScreenBounds();
    menu.setBounds (box.getX() + 2, box.getBottom() + 2, box.getWidth() - 4, options.size() * ComboMenu::rowHeight);
    menu.repaint();
}

} // namespace gui
