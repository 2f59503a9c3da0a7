#pragma once

#include "products/Product.h"
#include "tools/powerbar/PowerBarMenu.h"

#include <memory>

// The common base of the two user-defined button bars (Tavrin Bar and Osker Bar): each
// "USER_TRIGGER" builds the bar from the user's definition file, puts it where the user
// left it, and sends every button click to the bar's host plug-in as "perform".
//
// The bar's place and selected tab are kept in "state.xml" of the product's temp folder,
// written when the user closes the bar (and when the product goes with the bar still open).
class PowerBar : public products::Product
{
public:
    PowerBar();
    ~PowerBar() override;

    void processHostMessageStr (juce::StringRef methodId, juce::StringRef payload) override;

    // "Preferences/<id>/Presets" beside the program's folder.
    juce::File getPresetsFolder() const;

    // Replaces the open bar (without saving) by one built from the definition file and from
    // "state.xml", and shows it.
    void showMenu();

    PowerBarMenu* getMenu() const noexcept { return menu.get(); }
    const juce::ValueTree& getState() const noexcept { return state; }

    static constexpr int barHeight = 120;
    static constexpr const char* stateFileName = "state.xml";

protected:
    // Quitting with the bar open keeps its place and tab, as closing it would. The bars call
    // it from their destructors, while their names (and so the state file's folder) are
    // still there.
    void saveStateOfOpenMenu();

private:
    void closeMenu();

    std::unique_ptr<PowerBarMenu> menu;
    juce::ValueTree state;
};
