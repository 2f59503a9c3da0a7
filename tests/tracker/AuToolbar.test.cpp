/*
 * The toolbar is checked from its preset list to the messages it sends: shown presets become tabs,
 * a press on a tab reaches the listeners with the tab's id, and the tab's painting is read back
 * pixel by pixel. Events are handed straight to the handlers, so no window is needed. A change to
 * the presets shows only after rebuildTabs.
 */
#include "products/prefs/AuTabPresets.h"
#include "support/GuiTestSupport.h"
#include "tracker/au/AuToolbar.h"

namespace tsl::test
{
namespace
{

// Keeps a copy of every message, so a test can look at them after the click has returned.
class Heard final : public tracker::au::AuToolbarMsgListener
{
public:
    void handleMessage (const tracker::au::AuToolbarMsg& message) override { messages.push_back (message); }
    std::vector<tracker::au::AuToolbarMsg> messages;
};

// A single left press at (5, 5) that has not moved. The enter and exit handlers are given the same
// event.
juce::MouseEvent pressOn (juce::Component& component)
{
    const juce::Point<float> at { 5.0f, 5.0f };
    return { juce::Desktop::getInstance().getMainMouseSource(), at,
             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &component, &component, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false };
}

// The toolbar is built on the preset list, so the list is declared first and outlives it.
class AuToolbarTest : public GuiTest
{
protected:
    AuToolbarTest()
    {
        presets.resetToDefaults();
        toolbar.setBounds (0, 0, 400, 30);
        // The toolbar was constructed before the defaults were loaded, so its tabs are built here,
        // once it has its size.
        toolbar.rebuildTabs();
    }

    // Puts label, id and bounds of each tab in one text, so that one comparison covers order, ids
    // and layout.
    juce::String tabsText() const
    {
        juce::StringArray parts;
        for (auto i = 0; i < toolbar.getNumTabs(); ++i)
        {
            const auto& tab = toolbar.getTab (i);
            parts.add (tab.getLabel() + "#" + juce::String (tab.getId()) + "@" + tab.getBounds().toString());
        }
        return parts.joinIntoString ("; ");
    }

    products::AuTabPresets presets;
    tracker::au::AuToolbar toolbar { presets };
};

TEST_F (AuToolbarTest, ShownPresetsBecomeTabsFortyWideFiveApart)
{
    // Tab i starts at 45 * i: 40 of width and 5 of gap.
    EXPECT_EQ (tabsText(), "MOD#1@0 0 40 30; EXP#2@45 0 40 30; VOL#3@90 0 40 30; PAN#4@135 0 40 30");
    EXPECT_EQ (toolbar.getTab (2).getColour(), juce::Colour (0xff75b94e));

    // Both start at the opposite of the expected value, so the call has to set them.
    bool self = true, children = false;
    toolbar.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self) << "the bar lets clicks through to its tabs only";
    EXPECT_TRUE (children);
}

TEST_F (AuToolbarTest, RebuildFollowsTheListAndClearRemovesEveryTab)
{
    presets.clear();
    presets.add ({ 7, 64, "SUS", "Orange", true });
    presets.add ({ 8, 1, "HID", "Red", false });
    presets.add ({ 9, -2, "BND", "Nope", true });
    toolbar.rebuildTabs();
    // The hidden preset takes no room: BND stands at 45, not at 90.
    EXPECT_EQ (tabsText(), "SUS#7@0 0 40 30; BND#9@45 0 40 30");
    // A colour name that is not known gives this grey.
    EXPECT_EQ (toolbar.getTab (1).getColour(), juce::Colour (0xff999999));
    // Counts the children too, since an old tab left in the component would not show in the tab
    // list.
    EXPECT_EQ (toolbar.getNumChildComponents(), 2);

    toolbar.clearTabs();
    EXPECT_EQ (toolbar.getNumTabs(), 0);
    EXPECT_EQ (toolbar.getNumChildComponents(), 0);

    toolbar.addTab (5, "NEW", juce::Colours::white);
    // Tabs follow the bar's height and keep their width.
    toolbar.setSize (300, 24);
    EXPECT_EQ (tabsText(), "NEW#5@0 0 40 24");
    EXPECT_TRUE (toolbar.getTab (0).isVisible());
}

TEST_F (AuToolbarTest, ClickingATabSendsItsIdToEveryLiveListenerInOrder)
{
    Heard first, second;
    auto gone = std::make_unique<Heard>();
    toolbar.addListener (&first);
    toolbar.addListener (gone.get());
    toolbar.addListener (&second);
    // Destroyed without being removed from the toolbar, so the click below must pass over it.
    gone.reset();

    auto& vol = toolbar.getTab (2);
    ASSERT_EQ (vol.getLabel(), "VOL");
    vol.mouseDown (pressOn (vol));

    ASSERT_EQ (first.messages.size(), 1u);
    // The 3 is the tab's id, not its index, which is 2.
    EXPECT_EQ (first.messages[0], (tracker::au::AuToolbarMsg { 1, 3 }));
    ASSERT_EQ (second.messages.size(), 1u);
    EXPECT_EQ (second.messages[0], (tracker::au::AuToolbarMsg { 1, 3 }));
}

TEST_F (AuToolbarTest, ATabIsLighterUnderThePointerAndPaintsItsLabel)
{
    auto& mod = toolbar.getTab (0);
    EXPECT_TRUE (mod.isOpaque());
    EXPECT_EQ (mod.getFillColour(), juce::Colour (0xffff4848));

    mod.mouseEnter (pressOn (mod));
    EXPECT_TRUE (mod.isHovered());
    // (int) (255 - (255 - c) * 2/3): 0xff stays, 0x48 becomes 0x85.
    EXPECT_EQ (mod.getFillColour(), juce::Colour (0xffff8585));
    mod.mouseExit (pressOn (mod));
    EXPECT_EQ (mod.getFillColour(), juce::Colour (0xffff4848));

    const auto image = mod.createComponentSnapshot (mod.getLocalBounds());
    EXPECT_EQ (pixelText (image, 3, 25), "ffff4848") << "the fill";
    EXPECT_EQ (pixelText (image, 0, 29), pixelText (image, 0, 15)) << "square bottom corners";
    EXPECT_NE (pixelText (image, 0, 0), pixelText (image, 0, 15)) << "rounded top corners";

    // Counts dark pixels instead of comparing glyphs, which differ between fonts. The red fill has
    // full brightness and cannot be counted.
    auto darkPixels = 0;
    for (auto y = 8; y < 22; ++y)
        for (auto x = 8; x < 32; ++x)
            darkPixels += image.getPixelAt (x, y).getBrightness() < 0.3f ? 1 : 0;
    EXPECT_GT (darkPixels, 10) << "the label is drawn in black";
}

} // namespace
} // namespace tsl::test
