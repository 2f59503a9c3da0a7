/*
 * Replacing the process-wide desktop access hands back the previous object, so a scoped fake can
 * take over and later restore the very same one.
 */
#include "FakeDesktopAccess.h"

TEST (DesktopAccessTest, ATestReplacementIsUsedUntilItIsPutBack)
{
    juce::ScopedJuceInitialiser_GUI gui;
    auto* real = &gui::getDesktopAccess();

    // Read before the other counter, so the unsigned difference cannot wrap below zero.
    const auto before = juce::Time::getMillisecondCounter();
    const auto counter = real->getMillisecondCounter();
    EXPECT_LT (counter - before, 1000u) << "JUCE's own millisecond counter";

    {
        tsl::test::ScopedFakeDesktopAccess fake;
        fake->now = 1234;
        fake->modifiers = juce::ModifierKeys::shiftModifier;
        fake->mousePosition = { 10.0f, 20.0f };

        auto& inUse = gui::getDesktopAccess();
        EXPECT_EQ (&inUse, &*fake);
        EXPECT_EQ (inUse.getMillisecondCounter(), 1234u);
        EXPECT_TRUE (inUse.getCurrentModifiers().isShiftDown());
        EXPECT_EQ (inUse.getMousePosition(), juce::Point<float> (10.0f, 20.0f));
    }

    EXPECT_EQ (&gui::getDesktopAccess(), real);

    // Null brings back JUCE's own on next use.
    auto previous = gui::setDesktopAccess (nullptr);
    // The returned pointer owns the old object, which keeps real valid for this comparison.
    EXPECT_EQ (previous.get(), real);
    EXPECT_NE (&gui::getDesktopAccess(), nullptr);
}
