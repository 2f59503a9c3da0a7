#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hostsim
{
/**
    The Sibelius window of the host simulator: a plain X window titled like a score window
    of Sibelius ("<score> - Sibelius"), on the display named by DISPLAY. The program
    checks that it is open, and in keystroke mode types the plug-in key into it.

    It shows a few lines of text (what it is, the keys it takes, the latest events) and
    reports every key pressed in it by its X key name ("F5", "space", "1"). Closing it
    (the window manager's close button, or close()) ends it, as quitting Sibelius does.

    Everything X happens on the window's own thread with its own display connection.
*/
class SibeliusStandIn
{
public:
    struct Callbacks
    {
        /** Called on the window's thread with the X key name of each key press. */
        std::function<void (const std::string& keyName)> keyPressed;
        /** Called on the window's thread once the window is gone (not when it never
            opened). */
        std::function<void()> closed;
    };

    /** Opens and maps the window and waits (up to 5 s) until it is viewable. */
    SibeliusStandIn (const std::string& scoreName, Callbacks callbacks);
    /** Closes the window (when still open) and joins its thread. */
    ~SibeliusStandIn();

    SibeliusStandIn (const SibeliusStandIn&) = delete;
    SibeliusStandIn& operator= (const SibeliusStandIn&) = delete;

    /** "<score> - Sibelius". */
    static std::string titleFor (const std::string& scoreName);

    /** False when there is no display or the window did not appear. */
    bool isShown() const;
    bool isOpen() const;
    std::uint64_t getWindowId() const;
    const std::string& getTitle() const noexcept;

    /** The text drawn in the window, line by line. */
    void setText (std::vector<std::string> lines);

    /** Every key name pressed so far, in order. */
    std::vector<std::string> getKeyPresses() const;

    /** Destroys the window; returns once it is gone. */
    void close();
    bool waitUntilClosed (std::chrono::milliseconds timeout) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace hostsim
