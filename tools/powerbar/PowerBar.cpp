/*
 * Runs the life of the bar's window: build it from the saved state and the definition file, show
 * it, record changes in the state tree, save and delete it. The menu gets the tree's position node
 * and writes its moves there, while tab changes come in through a callback. Both reach the disk
 * only when the state is saved.
 */
#include "tools/powerbar/PowerBar.h"

#include "gui/DesktopAccess.h"
#include "gui/DisplayAreas.h"
#include "tools/powerbar/PowerBarIdentifiers.h"
#include "tools/powerbar/TvbActionPerform.h"

PowerBar::PowerBar()
    : state (powerbar::ids::STATE)
{
}

PowerBar::~PowerBar()
{
    // The state member is declared after the menu and would be destroyed first; this removes the
    // bar while the tree its callback writes to still exists.
    menu.reset();
}

void PowerBar::saveStateOfOpenMenu()
{
    // A bar being closed is already hidden and saved, so it is not written again.
    if (menu != nullptr && menu->isVisible())
        saveStateXml (state, stateFileName);
}

void PowerBar::processHostMessageStr (juce::StringRef methodId, juce::StringRef)
{
    if (juce::String (methodId) == "USER_TRIGGER")
        showMenu();
}

juce::File PowerBar::getPresetsFolder() const
{
    return getPreferencesFolder().getChildFile ("Presets");
}

void PowerBar::showMenu()
{
    loadStateXmlOfSameType (state, stateFileName);

    // Value trees share their data, so what the menu writes into this node is part of the state
    // that gets saved.
    auto positionState = state.getOrCreateChildWithName (powerbar::ids::POSITION_STATE, nullptr);
    // Whatever "state.xml" held, a bar is placed only from a complete position.
    const auto hasPosition = positionState.hasProperty (powerbar::ids::x) && positionState.hasProperty (powerbar::ids::y);
    const juce::Point<int> savedPosition { positionState[powerbar::ids::x], positionState[powerbar::ids::y] };

    menu.reset();
    menu = std::make_unique<PowerBarMenu> (positionState);
    menu->onAction = [this] (PowerAction& action)
    { sendAction (TvbActionPerform (action)); };
    menu->onClose = [this]
    { closeMenu(); };

    menu->loadDefinition (getPresetsFolder().getChildFile ("Default"));

    const auto userArea = gui::getDisplayAreas().getMainUserArea();
    // With a user area at (0, 0) and 1920 wide, a first bar opens at (0, 20), 1440 wide.
    const auto position = hasPosition ? savedPosition : juce::Point<int> { userArea.getX(), userArea.getY() + 20 };
    menu->setBounds (position.x, position.y, static_cast<int> (0.75 * userArea.getWidth()), barHeight);

    const int selectedTab = state.getProperty (powerbar::ids::selectedTab, 0);
    if (selectedTab >= 0 && selectedTab < menu->getNumTabs())
        menu->selectTabAt (selectedTab);

    // Connected only after the saved tab is restored, so that restoring it does not write to the
    // state.
    menu->onTabChange = [this]
    {
        if (menu != nullptr)
            state.setProperty (powerbar::ids::selectedTab, menu->getSelectedIndex(), nullptr);
    };

    // No window style flags: no title bar, no border, no task-bar entry.
    gui::getDesktopAccess().addToDesktop (*menu, 0);
    menu->setAlwaysOnTop (true);
    menu->setVisible (true);
}

void PowerBar::closeMenu()
{
    saveStateXml (state, stateFileName);

    // The click is still inside the bar: hide it now, delete it afterwards, unless it was
    // replaced (and so deleted) in the meantime.
    juce::Component::SafePointer<PowerBarMenu> closing (menu.get());
    if (closing == nullptr)
        return;
    closing->setVisible (false);
    juce::MessageManager::callAsync ([this, closing]
                                     {
        if (closing != nullptr && menu.get() == closing.getComponent())
            menu.reset(); });
}
