/*
 * Exercises the recording fake that stands in for the desktop's windows and keyboard, and the
 * process-wide accessor through which code reaches the window system in force. The first two cases
 * drive the fake directly and compare its call log and window list. The other two install a fake,
 * by scope guard or by hand, and put the previous system back at the end, because later tests
 * share that state.
 */
#include "platform/WindowSystem.h"
#include "support/FakeWindowSystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;

TEST (FakeWindowSystem, RecordsActivationAndKeysInOrder)
{
    tsl::test::FakeWindowSystem fake;
    fake.setWindows ({ { 7, "Song - Sibelius", true } });

    EXPECT_TRUE (fake.bringToFront (7));
    fake.releaseModifiers();
    fake.releaseKey (0xA0);
    fake.releaseKey (0);
    fake.pressAndReleaseKey (0);
    fake.pressAndReleaseKey (0x70);
    EXPECT_FALSE (fake.bringToFront (8)) << "a window that is not listed";

    // Key codes are logged in decimal, so 0xA0 reads 160 and 0x70 reads 112. Code 0 leaves no
    // entry, while the refused activation of window 8 does.
    EXPECT_THAT (fake.getCalls(), ElementsAre ("bringToFront 7", "releaseModifiers", "release 160", "press 112", "release 112", "bringToFront 8"));
}

TEST (FakeWindowSystem, ListsTheWindowsSetAndCanRefuseActivation)
{
    tsl::test::FakeWindowSystem fake;
    fake.setWindows ({ { 1, "Untitled - Sibelius", false }, { 2, juce::String::fromUTF8 ("Ständchen - Sibelius"), true } });

    const auto windows = fake.getTopLevelWindows();
    ASSERT_EQ (windows.size(), 2u);
    EXPECT_EQ (windows[1].title, juce::String::fromUTF8 ("Ständchen - Sibelius"));
    EXPECT_FALSE (windows[0].visible);

    fake.setBringToFrontFails (true);
    // Window 2 is listed, so the refusal comes from the switch.
    EXPECT_FALSE (fake.bringToFront (2));
}

TEST (WindowSystemAccessor, AScopedFakeReplacesTheProcessWindowSystemAndRestoresIt)
{
    auto* before = &platform::getWindowSystem();
    {
        tsl::test::ScopedFakeWindowSystem fake;
        EXPECT_EQ (&platform::getWindowSystem(), &*fake);

        platform::getWindowSystem().pressAndReleaseKey (0x41);
        EXPECT_THAT (fake->getCalls(), ElementsAre ("press 65", "release 65"));
    }
    EXPECT_EQ (&platform::getWindowSystem(), before);
}

TEST (WindowSystemAccessor, ResettingBringsBackTheDesktopWindowSystem)
{
    auto fake = std::make_unique<tsl::test::FakeWindowSystem>();
    auto* fakePointer = fake.get();
    auto previous = platform::setWindowSystem (std::move (fake));
    EXPECT_EQ (&platform::getWindowSystem(), fakePointer);

    auto replaced = platform::setWindowSystem (nullptr);
    // Ownership of the fake returns to the caller, which keeps fakePointer valid for the
    // comparison.
    EXPECT_EQ (replaced.get(), fakePointer);
    EXPECT_EQ (dynamic_cast<tsl::test::FakeWindowSystem*> (&platform::getWindowSystem()), nullptr);

    platform::setWindowSystem (std::move (previous));
}
