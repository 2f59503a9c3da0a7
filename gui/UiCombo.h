#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ui
{

class ComboPopUpMenu;

// A drop-down list of {id, label} entries drawn for dark panels. Its list opens as a window
// of its own below the box. The combo never changes its selection by itself: a choice goes
// to onChange and the owner answers with setSelectedId once it has stored the value.
class Combo : public juce::Component
{
public:
    struct Item
    {
        juce::String id;
        juce::String label;
    };

    Combo();
    ~Combo() override;

    // Called with the chosen id when it differs from the selected one.
    std::function<void (const juce::String& id)> onChange;

    // Appends an entry. Ids are not checked for repeats: the first entry with an id wins.
    void addItem (const juce::String& id, const juce::String& label);
    const std::vector<Item>& getItems() const noexcept { return items; }

    void setSelectedId (const juce::String& id);
    const juce::String& getSelectedId() const noexcept { return selectedId; }

    // The idle choice: the box is drawn lighter while it is selected.
    void setDefaultId (const juce::String& id);
    const juce::String& getDefaultId() const noexcept { return defaultId; }

    // The user's choice of id.
    void selectId (const juce::String& id);

    std::optional<Item> findItem (const juce::String& id) const;

    void setActiveFillColour (juce::Colour colour) { activeFillColour = colour; }
    void setIdleFillColour (juce::Colour colour) { idleFillColour = colour; }
    void setOutlineColour (juce::Colour colour) { outlineColour = colour; }
    void setTextColour (juce::Colour colour) { textColour = colour; }

    void showPopUpMenu();
    void closePopUpMenu();

    // The open list, or null.
    ComboPopUpMenu* getPopUpMenu() const noexcept { return popUpMenu.get(); }

    void paint (juce::Graphics& g) override;

    // Its own presses, and every press on the desktop while the list is open.
    void mouseDown (const juce::MouseEvent& e) override;

private:
    void closeListUnderPress();
    void deleteClosingMenu();

    std::vector<Item> items;
    juce::String defaultId;
    juce::String selectedId;
    juce::Colour activeFillColour { 0xff666666 };
    juce::Colour idleFillColour { 0xff888888 };
    juce::Colour outlineColour { 0xff000000 };
    juce::Colour textColour { 0xffffffff };
    std::unique_ptr<ComboPopUpMenu> popUpMenu;
    // A list closed by a choice in it, deleted once that press is over.
    std::unique_ptr<ComboPopUpMenu> closingMenu;
    bool listeningGlobally = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Combo)
};

// The open list of a ui::Combo: one row per entry, shown as a temporary desktop window.
class ComboPopUpMenu : public juce::Component
{
public:
    class OptionRect : public juce::Component
    {
    public:
        explicit OptionRect (Combo::Item item);

        std::function<void()> onClick;

        const Combo::Item& getItem() const noexcept { return item; }
        bool isHovered() const noexcept { return hovered; }

        void paint (juce::Graphics& g) override;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;

    private:
        bool hovered = false;
        Combo::Item item;
    };

    explicit ComboPopUpMenu (const std::vector<Combo::Item>& items);

    std::function<void()> onClose;
    std::function<void (const Combo::Item&)> onSelect;

    static constexpr int rowHeight = 20;

    void buildOptionRects();
    void showBelow (juce::Rectangle<int> screenArea);

    const std::vector<std::unique_ptr<OptionRect>>& getOptionRects() const noexcept { return optionRects; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    const std::vector<Combo::Item>& items;
    std::vector<std::unique_ptr<OptionRect>> optionRects;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboPopUpMenu)
};

} // namespace ui
