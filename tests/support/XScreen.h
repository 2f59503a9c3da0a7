#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <optional>
#include <vector>

namespace tsl::test
{

// What the X server shows in that area of the screen (the pixels the windows have drawn,
// not a fresh painting of the components); an invalid image without a display.
juce::Image captureScreenArea (juce::Rectangle<int> area);

// The atom names of a top-level window's _NET_WM_STATE, as the window manager keeps them
// (the window is JUCE's native handle, or any X window id).
juce::StringArray getWindowManagerState (void* nativeWindowHandle);

// Where the X server has a top-level window's top-left corner on the screen (the toolkit
// may learn of a window manager's move late); (0, 0) without a display.
juce::Point<int> getWindowOriginOnScreen (void* nativeWindowHandle);

// The places of the top-level windows the X server shows: mapped and viewable, with the
// top-left corner relative to the root window (a window that exists but is not mapped yet
// takes no clicks). Nothing when the display cannot be read.
std::optional<std::vector<juce::Rectangle<int>>> getViewableTopLevelWindows();

// Openbox as a child process for one test: started by the constructor, ended with it.
class OpenboxSession
{
public:
    OpenboxSession();
    ~OpenboxSession();

    OpenboxSession (const OpenboxSession&) = delete;
    OpenboxSession& operator= (const OpenboxSession&) = delete;

    // False when openbox is not installed or another window manager runs on the display.
    static bool canStart();
    // True once openbox has announced itself on the display (waits up to ten seconds).
    bool waitUntilRunning();

private:
    std::unique_ptr<juce::ChildProcess> process;
};

} // namespace tsl::test
