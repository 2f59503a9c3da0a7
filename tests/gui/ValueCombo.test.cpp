/*
 * Checks how the value combo finds, reports and paints its choice and how it opens its menu, then
 * briefly the animation timer and the wizard's button row. The fixture puts a combo with three
 * options into a holder and collects the texts its callback reports. Mouse events are built by
 * hand and passed straight to the components, and the fake desktop tells which windows are up.
 * Changes of the value travel through the message queue, so a test that counts reports has to pump
 * messages before it looks.
 */
#include "FakeDesktopAccess.h"

#include "gui/Animation.h"
#include "gui/ValueCombo.h"
#include "gui/WizardLayout.h"

using tsl::test::FakeDesktopAccess;
using tsl::test::makeCanvas;
using tsl::test::pixelText;

namespace
{
class ValueComboTest : public tsl::test::WidgetTest
{
protected:
    ValueComboTest()
    {
        // Holder and combo offsets add up: the combo stands at (60, 80) on the screen and its
        // bottom edge is at 104. The menu test depends on these numbers.
        holder.setBounds (50, 60, 300, 200);
        holder.addAndMakeVisible (combo);
        combo.setBounds (10, 20, 140, 24);
        combo.addOption ("0", "No snap");
        combo.addOption ("240", "Quarter");
        combo.addOption ("120", "Eighth");
        combo.onChange = [this] (const juce::String& text) { reported.add (text); };
    }

    // A juce::Value tells its listeners of a change through a queued message, so that report
    // cannot arrive until the dispatch loop runs.
    static void pumpMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (20); }

    juce::Component holder;
    gui::Combo combo;
    juce::StringArray reported;
};
} // namespace

TEST_F (ValueComboTest, FindsTheOptionOfTheValue)
{
    // "24" is the start of "240" but must not match it, and the empty value must not fall back to
    // the first option: only a whole value counts.
    const struct
    {
        const char* value;
        const char* label; // null: no option
    } cases[] { { "", nullptr }, { "240", "Quarter" }, { "24", nullptr }, { "120", "Eighth" } };

    combo.onChange = nullptr;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("value \"") + c.value + "\"");
        combo.setValue (c.value);
        const auto* option = combo.findSelectedOption();

        EXPECT_EQ (option != nullptr ? option->label : juce::String ("(none)"),
                   c.label != nullptr ? juce::String (c.label) : juce::String ("(none)"));
    }
}

TEST_F (ValueComboTest, APickReachesTheCallbackAtOnceAndAgainWhenTheValueReportsIt)
{
    combo.mouseDown (FakeDesktopAccess::makeEvent (combo, { 5.0f, 5.0f }));
    auto& option = *combo.getOptions()[1];
    // The pick stores the value and calls onChange itself, before any message is handled.
    option.mouseDown (FakeDesktopAccess::makeEvent (option, { 5.0f, 5.0f }));

    EXPECT_EQ (combo.getValueObject().toString(), "240");
    EXPECT_EQ (reported, juce::StringArray { "240" });
    EXPECT_FALSE (desktop->isOnDesktop (combo.getMenu())) << "a pick closes the menu";

    // Now the queued notice of the changed value arrives and reports the same pick a second time.
    pumpMessages();
    EXPECT_EQ (reported, (juce::StringArray { "240", "240" }));

    // Picking the chosen option again still reports it (the value does not change, so once).
    option.mouseDown (FakeDesktopAccess::makeEvent (option, { 5.0f, 5.0f }));
    pumpMessages();
    EXPECT_EQ (reported, (juce::StringArray { "240", "240", "240" }));
}

TEST_F (ValueComboTest, AValueChangedBySomeoneElseIsReportedOnce)
{
    juce::Value shared;
    // From here on the combo and shared use one value source. Linking them may cause a report of
    // its own, so the pump and the clear empty the list before the change that is counted.
    combo.getValueObject().referTo (shared);
    pumpMessages();
    reported.clear();

    shared = "120";
    // A change from outside has no direct call as a pick has; it is reported by the queued notice
    // alone.
    EXPECT_TRUE (reported.isEmpty());
    pumpMessages();
    EXPECT_EQ (reported, juce::StringArray { "120" });
    EXPECT_EQ (combo.findSelectedOption()->label, "Eighth");
}

TEST_F (ValueComboTest, TheMenuOpensBelowTheBoxAndStaysUntilAPickOrClose)
{
    combo.mouseDown (FakeDesktopAccess::makeEvent (combo, { 5.0f, 5.0f }));

    auto& menu = combo.getMenu();
    EXPECT_EQ (desktop->getWindowFlags (menu),
               juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowHasDropShadow);
    // The box spans x 60 to 200 and ends at y 104. The menu is inset by 2 on both sides and starts
    // 2 lower, so x = 62, y = 106, width = 140 - 4 = 136 and height = 3 * 20 = 60.
    EXPECT_EQ (menu.getBounds(), juce::Rectangle<int> (62, 106, 136, 60));
    EXPECT_FALSE (menu.isOpaque());
    EXPECT_TRUE (menu.isAlwaysOnTop());
    EXPECT_EQ (desktop->getNumGlobalListeners(), 0u) << "no close on a click elsewhere";

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (combo.getOptions()[i]->getBounds(), juce::Rectangle<int> (0, i * 20, 136, 20)) << "option " << i;

    // A second press puts it up again, in the same place.
    combo.mouseDown (FakeDesktopAccess::makeEvent (combo, { 5.0f, 5.0f }));
    EXPECT_TRUE (desktop->isOnDesktop (menu));

    combo.closeMenu();
    EXPECT_FALSE (desktop->isOnDesktop (menu));
    // Closing a menu that is already closed has to be harmless.
    combo.closeMenu();
}

TEST_F (ValueComboTest, PaintsTheBoxWithTheLabelOfTheChosenOption)
{
    // Looks for label text by its near-white pixels. The searched area, x 4 to 99 and y 5 to 18,
    // leaves out the white arrow at x = 125, and the grey fill has a brightness of only 0.4, far
    // under the 0.95 limit.
    const auto hasWhiteText = [this] {
        auto canvas = makeCanvas (combo.getWidth(), combo.getHeight());
        {
            juce::Graphics g (canvas);
            combo.paintEntireComponent (g, false);
        }
        EXPECT_EQ (pixelText (canvas, 60, 12), "ff666666") << "fill";
        EXPECT_EQ (pixelText (canvas, 60, 0), "ff000000") << "outline";
        EXPECT_EQ (pixelText (canvas, 125, 9), "ffffffff") << "arrow";

        for (int x = 4; x < 100; ++x)
            for (int y = 5; y < 19; ++y)
                if (canvas.getPixelAt (x, y).getBrightness() > 0.95f)
                    return true;
        return false;
    };

    combo.onChange = nullptr;
    EXPECT_FALSE (hasWhiteText()) << "empty value";
    combo.setValue ("240");
    EXPECT_TRUE (hasWhiteText()) << "known value";
    combo.setValue ("7");
    EXPECT_FALSE (hasWhiteText()) << "unknown value";
}

TEST_F (ValueComboTest, AHoveredOptionSwapsItsColours)
{
    auto& option = *combo.getOptions()[0];
    // The menu is not opened in this test, so the option gets its size by hand before it is
    // painted.
    option.setSize (100, 20);
    const auto fillAt = [&] {
        auto canvas = makeCanvas (100, 20);
        juce::Graphics g (canvas);
        option.paintEntireComponent (g, false);
        return pixelText (canvas, 95, 10);
    };

    EXPECT_EQ (fillAt(), "ff666666");
    option.mouseEnter (FakeDesktopAccess::makeEvent (option, {}));
    EXPECT_EQ (fillAt(), "ffcccccc");
    option.mouseExit (FakeDesktopAccess::makeEvent (option, {}));
    EXPECT_EQ (fillAt(), "ff666666");
}

TEST_F (ValueComboTest, DestroyingTheComboTakesItsMenuOffTheDesktop)
{
    auto other = std::make_unique<gui::Combo>();
    other->mouseDown (FakeDesktopAccess::makeEvent (*other, {}));
    const auto* menu = &other->getMenu();
    EXPECT_TRUE (desktop->isOnDesktop (*menu));
    other.reset();
    EXPECT_FALSE (desktop->isOnDesktop (*menu));
}

namespace
{
struct CountingPage final : public gui::Animation
{
    void animate() override { ++ticks; }
    int ticks = 0;
};
} // namespace

TEST (AnimationTest, TicksOnceASecondWhileStarted)
{
    // There is no fixture here to start JUCE. Declared first, the initialiser outlives the page
    // and its timer.
    juce::ScopedJuceInitialiser_GUI gui;
    CountingPage page;
    auto& timer = page.getAnimationTimer();
    EXPECT_FALSE (timer.isTimerRunning());

    page.startAnimation();
    EXPECT_TRUE (timer.isTimerRunning());
    EXPECT_EQ (timer.getTimerInterval(), 1000);

    // Calling the callback by hand gives two ticks without two seconds of waiting.
    timer.timerCallback();
    timer.timerCallback();
    EXPECT_EQ (page.ticks, 2);

    page.stopAnimation();
    EXPECT_FALSE (timer.isTimerRunning());
}

TEST (WizardLayoutTest, PlacesButtonsAtTheEndsOfTheButtonRow)
{
    juce::ScopedJuceInitialiser_GUI gui;
    gui::WizardLayout layout;
    juce::Component left, right;

    layout.placeLeft (left, 150);
    layout.placeRight (right);

    // The left button takes the width passed in, 150. The right one is given 100 when no width is
    // passed and ends at 472 + 100 = 572.
    EXPECT_EQ (left.getBounds(), juce::Rectangle<int> (28, 330, 150, 40));
    EXPECT_EQ (right.getBounds(), juce::Rectangle<int> (472, 330, 100, 40));
}
