/*
 * Runs a drop-down box and the desktop window that holds its rows. A press on the box opens the
 * list and makes the combo a global mouse listener, so that a press elsewhere can close it. A
 * press on a row goes through the row's onClick and the list's onSelect to selectId, after which
 * the list is hidden and deleted later. The list refers to the combo's own entries, so the combo
 * must outlive it.
 */
#include "gui/UiCombo.h"

#include "gui/DesktopAccess.h"
#include "gui/Drawing.h"

#include <algorithm>

namespace ui
{
namespace
{
void drawRowLabel (juce::Graphics& g, const juce::String& label, int width, int height)
{
    g.drawText (label, juce::Rectangle<int> (4, 4, std::max (0, width - 8), std::max (0, height - 8)),
                juce::Justification::centredLeft, false);
}
} // namespace

Combo::Combo() = default;

Combo::~Combo()
{
    // Both lists refer to items, and a list hidden after a choice may still be waiting for its
    // deletion, so both go before the members do.
    closePopUpMenu();
    deleteClosingMenu();
}

void Combo::addItem (const juce::String& id, const juce::String& label)
{
    items.push_back ({ id, label });
}

void Combo::setSelectedId (const juce::String& id)
{
    selectedId = id;
    repaint();
}

void Combo::setDefaultId (const juce::String& id)
{
    defaultId = id;
}

void Combo::selectId (const juce::String& id)
{
    // Choosing the entry that is already selected tells the owner nothing, though the list still
    // closes.
    if (id != selectedId && onChange)
        onChange (id);
}

std::optional<Combo::Item> Combo::findItem (const juce::String& id) const
{
    const auto found = std::find_if (items.begin(), items.end(), [&] (const Item& item) { return item.id == id; });

    if (found == items.end())
        return std::nullopt;

    return *found;
}

void Combo::showPopUpMenu()
{
    // Ends any list that is still open, so there is one list and one listener registration at a
    // time.
    closePopUpMenu();

    popUpMenu = std::make_unique<ComboPopUpMenu> (items);
    popUpMenu->showBelow (getScreenBounds());

    popUpMenu->onSelect = [this] (const Item& item) {
        // Copied: the item lives in the option that is deleted by the close.
        const auto id = item.id;
        // The owner hears of the choice while the list is still open.
        selectId (id);
        closeListUnderPress();
    };
    popUpMenu->onClose = [this] { closePopUpMenu(); };

    gui::getDesktopAccess().addGlobalMouseListener (this);
    listeningGlobally = true;
}

void Combo::closePopUpMenu()
{
    if (popUpMenu != nullptr)
    {
        auto& desktop = gui::getDesktopAccess();

        if (desktop.isOnDesktop (*popUpMenu))
            desktop.removeFromDesktop (*popUpMenu);

        popUpMenu.reset();
    }

    // Tested apart from the list, since each can be gone without the other. Calling this with
    // nothing open does nothing.
    if (listeningGlobally)
    {
        gui::getDesktopAccess().removeGlobalMouseListener (this);
        listeningGlobally = false;
    }
}

void Combo::closeListUnderPress()
{
    // The press is still inside the list's window. Deleting that window now would leave the
    // mouse button held for the rest of the program (its release has nowhere to go), and the
    // next press elsewhere would count as a drag: the list is closed and hidden now, and its
    // window deleted once the press is over.
    if (listeningGlobally)
    {
        // Removed at once: if the same press also came in through the global listener, mouseDown
        // would find no open list and open a new one.
        gui::getDesktopAccess().removeGlobalMouseListener (this);
        listeningGlobally = false;
    }

    if (popUpMenu == nullptr)
        return;

    // The move leaves popUpMenu null, so the next press on the box opens a new list even if the
    // old one is not deleted yet.
    closingMenu = std::move (popUpMenu);
    closingMenu->setVisible (false);
    // The combo may be deleted before this runs. Its destructor has then deleted the list, and the
    // SafePointer is null.
    juce::MessageManager::callAsync ([self = juce::Component::SafePointer<Combo> (this)] {
        if (self != nullptr)
            self->deleteClosingMenu();
    });
}

void Combo::deleteClosingMenu()
{
    if (closingMenu == nullptr)
        return;

    auto& desktop = gui::getDesktopAccess();
    if (desktop.isOnDesktop (*closingMenu))
        desktop.removeFromDesktop (*closingMenu);
    closingMenu.reset();
}

void Combo::mouseDown (const juce::MouseEvent& e)
{
    if (popUpMenu == nullptr)
    {
        showPopUpMenu();
        return;
    }

    // A global press can belong to any component, and its position is relative to that one. It is
    // turned into screen coordinates to compare with the screen bounds below.
    const auto pressed = e.eventComponent != nullptr ? e.eventComponent->localPointToGlobal (e.position).roundToInt()
                                                     : e.getScreenPosition();

    // Presses in the list are left to its rows. Those on the box are ignored too, as the press
    // that opened the list may arrive again through the global listener.
    if (popUpMenu->getScreenBounds().contains (pressed) || getScreenBounds().contains (pressed))
        return;

    closePopUpMenu();
}

void Combo::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const juce::Rectangle<float> box (0.0f, 0.0f, w, h);
    const bool isIdle = selectedId == defaultId;

    g.setColour (isIdle ? idleFillColour : activeFillColour);
    gui::fillRoundedRectangle (g, box, 3.0f, true, true, true, true);
    g.setColour (outlineColour);
    gui::drawRoundedRectangle (g, box, 3.0f, 1.0f, true, true, true, true);

    if (! isIdle)
    {
        juce::Path outline;
        outline.addRoundedRectangle (0.5f, 0.5f, w, h, 3.0f);
        g.strokePath (outline, juce::PathStrokeType (2.0f));
    }

    // A selected id without an entry leaves the box without text.
    if (const auto item = findItem (selectedId))
    {
        g.setColour (textColour);
        drawRowLabel (g, item->label, getWidth(), getHeight());
    }

    // Centres the 4 px high arrow: in a box 20 px high, m is 8 and the tip is at 12.
    const auto m = (h - 4.0f) / 2.0f;
    juce::Path arrow;
    arrow.addTriangle (w - 10.0f, m, w - 5.0f, m, w - 7.5f, m + 4.0f);
    g.setColour (juce::Colour (0xffffffff));
    g.fillPath (arrow);

    if (isIdle)
    {
        g.setColour (juce::Colour (0x99ffffff));
        g.fillRect (juce::Rectangle<float> (3.0f, 2.0f, w - 6.0f, 1.0f));
    }
}

ComboPopUpMenu::OptionRect::OptionRect (Combo::Item itemToShow)
    : item (std::move (itemToShow))
{
}

void ComboPopUpMenu::OptionRect::paint (juce::Graphics& g)
{
    if (hovered)
        g.fillAll (juce::Colour (0x33ffffff));

    g.setColour (juce::Colour (0xffffffff));
    drawRowLabel (g, item.label, getWidth(), getHeight());
}

void ComboPopUpMenu::OptionRect::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void ComboPopUpMenu::OptionRect::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void ComboPopUpMenu::OptionRect::mouseDown (const juce::MouseEvent&)
{
    // May delete this option and its list.
    if (onClick)
        onClick();
}

// Keeps a reference to the vector, not a copy.
ComboPopUpMenu::ComboPopUpMenu (const std::vector<Combo::Item>& comboItems)
    : items (comboItems)
{
}

void ComboPopUpMenu::buildOptionRects()
{
    optionRects.clear();

    for (const auto& item : items)
    {
        auto rect = std::make_unique<OptionRect> (item);
        // Each handler carries its own copy of the entry, so it does not depend on the vector's
        // storage.
        rect->onClick = [this, copy = item] {
            if (onSelect)
                onSelect (copy);
        };
        addAndMakeVisible (*rect);
        optionRects.push_back (std::move (rect));
    }

    // Called directly because setBounds lays the rows out only when the size changes, and rows may
    // be rebuilt at the same size.
    resized();
}

void ComboPopUpMenu::showBelow (juce::Rectangle<int> screenArea)
{
    buildOptionRects();
    // As wide as the box and one row high per entry: three entries make 60 px, none makes 0.
    setBounds (screenArea.getX(), screenArea.getBottom(), screenArea.getWidth(),
               std::max (0, static_cast<int> (items.size()) * rowHeight));

    gui::getDesktopAccess().addToDesktop (*this, juce::ComponentPeer::windowIsTemporary
                                                     | juce::ComponentPeer::windowHasDropShadow);
    setVisible (true);
    setAlwaysOnTop (true);
}

void ComboPopUpMenu::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff333333));
}

void ComboPopUpMenu::resized()
{
    for (size_t i = 0; i < optionRects.size(); ++i)
        optionRects[i]->setBounds (0, static_cast<int> (i) * rowHeight, getWidth(), rowHeight);
}

} // namespace ui
