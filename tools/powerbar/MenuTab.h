#pragma once

#include "tools/powerbar/MenuButton.h"
#include "tools/powerbar/MenuItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

// A tab of a button bar: a head in the row along the bar's top, and a body below the row
// holding the tab's buttons. Its head and body are children of the bar's window.
class MenuTab final : public MenuItem
{
public:
    class Head final : public juce::Component
    {
    public:
        explicit Head (MenuTab& owner);
        void paint (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent&) override;

    private:
        MenuTab& tab;
    };

    class Body final : public juce::Component
    {
    public:
        explicit Body (MenuTab& owner);
        ~Body() override;

        // Appends a visible button with that label, as a child item of the tab.
        MenuButton* addButton (const juce::String& label);
        int getNumButtons() const noexcept { return static_cast<int> (buttons.size()); }
        MenuButton* getButton (int index) const;

        void paint (juce::Graphics& g) override;
        void resized() override;

        static constexpr float inset = 5.0f;
        static constexpr float gap = 5.0f;
        static constexpr float buttonWidth = 70.0f;

    private:
        std::vector<std::unique_ptr<MenuButton>> buttons;
        MenuTab& tab;
    };

    explicit MenuTab (IMenuBar& owner);
    ~MenuTab() override;

    // The label and the head's width to fit it (at least the minimum width).
    void setLabel (const juce::String& newLabel);
    float getHeadWidth() const noexcept { return headWidth; }

    Head& getHead() noexcept { return head; }
    Body& getBody() noexcept { return body; }

    // Called when the head is pressed; selects the tab in its bar.
    std::function<void()> onHeadClick;

    static constexpr float minHeadWidth = 100.0f;
    static constexpr float headSideMargin = 10.0f;

private:
    IMenuBar& bar;
    Head head { *this };
    Body body { *this };
    float headWidth = minHeadWidth;
};
