#pragma once

// Support for tests that show tool panels on the real X display and drive them with the
// server's own pointer (xdotool).

#include "support/GuiTestSupport.h"

#include "gui/TsxLookAndFeel.h"
#include "products/Product.h"

#include <gtest/gtest.h>

#include <functional>

namespace tsl::test
{

inline void pump (int ms = 20)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

inline bool pumpUntil (const std::function<bool()>& done, int timeoutMs = 3000)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        pump (10);
    }
    return true;
}

inline bool run (const juce::StringArray& command)
{
    juce::ChildProcess process;
    return process.start (command, 0) && process.waitForProcessToFinish (10000) && process.getExitCode() == 0;
}

// Moves and clicks the real pointer of the X server.
inline bool xdotool (const juce::StringArray& arguments)
{
    juce::StringArray command { "xdotool" };
    command.addArray (arguments);
    return run (command);
}

// A product that only places panels on the desktop.
class ShowingProduct final : public products::Product
{
public:
    juce::String getCode() const override { return "TST"; }
    juce::String getId() const override { return "Testbench"; }
    juce::String getName() const override { return "Test Bench"; }
    void processHostMessageStr (juce::StringRef, juce::StringRef) override {}
};

// Panels shown on the X display with the program's look; skipped without a display.
class DesktopPanelTest : public GuiTest
{
protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";

        ignoreXErrors();
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    }

    void TearDown() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    TsxLookAndFeel lookAndFeel;
    ShowingProduct product;
};

} // namespace tsl::test
