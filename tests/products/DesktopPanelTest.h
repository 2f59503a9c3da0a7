#pragma once

// Support for tests that show tool panels on the real X display and drive them with the
// server's own pointer (xdotool).

#include "support/GuiTestSupport.h"

#include "gui/TsxLookAndFeel.h"
#include "products/Product.h"

#include <gtest/gtest.h>

#include <functional>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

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

#if defined(_WIN32)
// The same pointer commands as xdotool's ("mousemove X Y", "mousedown B", "mouseup B",
// "click B"), through the system's input queue as a real mouse's would come.
inline bool xdotool (const juce::StringArray& arguments)
{
    const auto send = [] (DWORD flags, LONG dx = 0, LONG dy = 0)
    {
        INPUT input {};
        input.type = INPUT_MOUSE;
        input.mi.dx = dx;
        input.mi.dy = dy;
        input.mi.dwFlags = flags;
        return ::SendInput (1, &input, sizeof (INPUT)) == 1;
    };

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& command = arguments[i];
        if (command == "mousemove" && i + 2 < arguments.size())
        {
            // Absolute positions are in 1/65536 of the primary screen; rounded up so that the
            // system's rounding down lands on the pixel.
            const auto width = static_cast<LONG> (::GetSystemMetrics (SM_CXSCREEN));
            const auto height = static_cast<LONG> (::GetSystemMetrics (SM_CYSCREEN));
            const auto x = static_cast<LONG> (arguments[i + 1].getIntValue());
            const auto y = static_cast<LONG> (arguments[i + 2].getIntValue());
            if (! send (MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, (x * 65536 + width - 1) / width, (y * 65536 + height - 1) / height))
                return false;
            i += 2;
        }
        else if ((command == "mousedown" || command == "mouseup" || command == "click") && i + 1 < arguments.size())
        {
            const auto button = arguments[++i].getIntValue();
            if (button != 1 && button != 3)
                return false;
            const DWORD down = button == 1 ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_RIGHTDOWN;
            const DWORD up = button == 1 ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_RIGHTUP;
            if ((command != "mouseup" && ! send (down)) || (command != "mousedown" && ! send (up)))
                return false;
        }
        else
        {
            return false;
        }
    }
    return true;
}

// What the screen shows in the area, as a PNG file (read back from the screen's device
// context); false when it could not be read or written.
inline bool grabScreen (juce::Rectangle<int> area, const juce::File& file)
{
    const auto width = area.getWidth();
    const auto height = area.getHeight();
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    const auto screen = ::GetDC (nullptr);
    const auto memory = ::CreateCompatibleDC (screen);
    void* bits = nullptr;
    const auto bitmap = ::CreateDIBSection (screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto copied = false;
    juce::Image image (juce::Image::RGB, std::max (width, 1), std::max (height, 1), true);
    if (bitmap != nullptr)
    {
        const auto previous = ::SelectObject (memory, bitmap);
        copied = ::BitBlt (memory, 0, 0, width, height, screen, area.getX(), area.getY(), SRCCOPY) != FALSE;
        ::SelectObject (memory, previous);
        const auto* pixels = static_cast<const juce::uint32*> (bits);
        for (int y = 0; copied && y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixelAt (x, y, juce::Colour (0xff000000 | pixels[y * width + x]));
        ::DeleteObject (bitmap);
    }
    ::DeleteDC (memory);
    ::ReleaseDC (nullptr, screen);

    if (! copied)
        return false;
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}
#else
// Moves and clicks the real pointer of the X server.
inline bool xdotool (const juce::StringArray& arguments)
{
    juce::StringArray command { "xdotool" };
    command.addArray (arguments);
    return run (command);
}
#endif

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
