#pragma once

#include "products/ProductCloseButton.h"
#include "tools/powerbar/MenuItem.h"
#include "tools/powerbar/MenuTab.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

// The window of a button bar: a semi-transparent strip with the tab heads along its top,
// the selected tab's body below them and a close button in the top right corner. Dragging
// its bare background moves it.
class MenuBar : public IMenuBar,
                public MenuItem,
                public juce::Component
{
public:
    MenuBar();
    ~MenuBar() override;

    using juce::Component::setColour;
    using MenuItem::setColour;

    std::function<void()> onClose;
    // Called when another tab becomes the selected one.
    std::function<void()> onTabChange;

    // Appends a tab (its head keeps the minimum width) and lays the tabs out.
    MenuTab* addTab (const juce::String& tabLabel);
    int getNumTabs() const noexcept { return static_cast<int> (tabs.size()); }
    MenuTab* getTab (int index) const;

    // Hides the bodies of the other tabs and, when the tab is not the selected one yet,
    // makes it the selected one and shows its body.
    void selectTab (MenuTab& tab) override;
    // Nothing for an index outside the tabs.
    void selectTabAt (int index);
    int getSelectedIndex() const noexcept { return selectedIndex; }

    products::ProductCloseButton& getCloseButton() noexcept { return closeButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

    static constexpr juce::uint32 backgroundColour = 0x66000000;
    static constexpr int closeButtonSize = 25;

private:
    void layoutTabs();

    std::vector<std::unique_ptr<MenuTab>> tabs;
    int selectedIndex = 0;
    float headHeight = 25.0f;
    products::ProductCloseButton closeButton;
    juce::ComponentDragger dragger;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuBar)
};
