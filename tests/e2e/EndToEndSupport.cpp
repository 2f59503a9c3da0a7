/*
 * Supports tests that drive a real program on an X display. A background thread counts renames
 * onto one file name through inotify, and the waiting calls share that count with it under one
 * mutex. Free functions capture the screen through Xlib, find windows by their exact size and send
 * input by running xdotool. The test fixture ties this together: it skips when a display or tool
 * is absent, starts a simulator, and only then writes the program's settings, because they contain
 * the port the simulator got.
 */
#include "EndToEndSupport.h"

#include "support/HostWindowStandIn.h"
#include "support/XScreen.h"

#include <juce_graphics/juce_graphics.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace tsl::test
{

// The file name and descriptors are set before the thread starts and stay unchanged until it has
// been joined, so they need no lock. The mutex guards count, lastChange, actionCount and action,
// which the thread and the callers both use.
struct FileReplacementWatch::Impl
{
    juce::String fileName;
    int inotifyFd = -1;
    int wakeFds[2] { -1, -1 };
    std::thread thread;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    int count = 0;
    std::chrono::steady_clock::time_point lastChange = std::chrono::steady_clock::now();
    int actionCount = 0;
    std::function<void()> action;

    void run()
    {
        // One read can return several events of varying length back to back. The alignment lets
        // the start of the buffer be read as an inotify_event.
        alignas (inotify_event) char buffer[64 * 1024];

        for (;;)
        {
            pollfd fds[2] { { inotifyFd, POLLIN, 0 }, { wakeFds[0], POLLIN, 0 } };
            // After a failed poll, for example one interrupted by a signal, revents holds nothing
            // to go by, so the wait starts again.
            if (::poll (fds, 2, -1) < 0)
                continue;

            if (fds[0].revents & POLLIN)
            {
                // The descriptor is non-blocking, so a read with nothing to fetch returns -1 and
                // the loop below does not run at all.
                const auto length = ::read (inotifyFd, buffer, sizeof (buffer));
                auto matches = 0;
                for (ssize_t offset = 0; offset < length;)
                {
                    const auto* event = reinterpret_cast<const inotify_event*> (buffer + offset);
                    // The watch also delivers IN_MOVED_FROM events and renames of other files in
                    // the folder; neither may raise the count.
                    if ((event->mask & IN_MOVED_TO) != 0 && event->len > 0 && fileName == juce::String::fromUTF8 (event->name))
                        ++matches;
                    // An event is a fixed header followed by len bytes of padded name. With a
                    // 16-byte header and len 16, the next event starts 32 bytes on.
                    offset += static_cast<ssize_t> (sizeof (inotify_event) + event->len);
                }

                if (matches > 0)
                {
                    // The action is taken out under the lock but called after its release, so it
                    // may itself call getCount() or whenCountReaches() without deadlock.
                    std::function<void()> due;
                    {
                        const std::scoped_lock lock (mutex);
                        count += matches;
                        lastChange = std::chrono::steady_clock::now();
                        // One batch can jump past the number: with count 2, two matches and
                        // actionCount 3, count becomes 4, hence >= and not ==. The exchange
                        // empties action, so it runs once per setting.
                        if (action && count >= actionCount)
                            due = std::exchange (action, nullptr);
                    }
                    if (due)
                        due();
                    changed.notify_all();
                }
            }

            // Stop only after the events that came before the stop have been counted.
            if ((fds[1].revents & POLLIN) && ! (fds[0].revents & POLLIN))
                return;
        }
    }
};

FileReplacementWatch::FileReplacementWatch (const juce::File& folder, const juce::String& fileName)
    : impl (std::make_unique<Impl>())
{
    impl->fileName = fileName;
    impl->inotifyFd = ::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);
    // Each early return leaves the thread unstarted, which isWatching() reports as false.
    // Descriptors opened so far are closed by the destructor.
    if (impl->inotifyFd < 0 || ::pipe2 (impl->wakeFds, O_CLOEXEC) != 0)
        return;

    // The kernel merges an event into the one queued before it when both are alike, so two
    // renames onto the file in a row could count once. Each rename also queues its
    // source's name (a fresh temporary name) in between, which keeps them apart.
    if (::inotify_add_watch (impl->inotifyFd, folder.getFullPathName().toRawUTF8(), IN_MOVED_FROM | IN_MOVED_TO) < 0)
        return;

    // Started last, since run() reads the descriptors and the name without a lock. Renames between
    // adding the watch and this point are queued by the kernel and still counted.
    impl->thread = std::thread ([this] { impl->run(); });
}

FileReplacementWatch::~FileReplacementWatch()
{
    if (impl->thread.joinable())
    {
        // The byte's value is irrelevant; it only makes the pipe readable, which ends the endless
        // poll. The join must come before the descriptors are closed, as the thread uses them
        // until it returns.
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write (impl->wakeFds[1], &byte, 1);
        impl->thread.join();
    }

    for (const auto fd : { impl->inotifyFd, impl->wakeFds[0], impl->wakeFds[1] })
        if (fd >= 0)
            ::close (fd);
}

// The count runs from construction, not from this call. It is compared only when a matching rename
// arrives, so a number already reached fires at the next replacement, not at once. A second call
// replaces an action still pending.
void FileReplacementWatch::whenCountReaches (int count, std::function<void()> action)
{
    const std::scoped_lock lock (impl->mutex);
    impl->actionCount = count;
    impl->action = std::move (action);
}

bool FileReplacementWatch::isWatching() const noexcept
{
    return impl->thread.joinable();
}

int FileReplacementWatch::getCount() const
{
    const std::scoped_lock lock (impl->mutex);
    return impl->count;
}

bool FileReplacementWatch::waitForCount (int count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock (impl->mutex);
    // The condition is tested before waiting, so a count already reached returns true immediately,
    // and wake-ups without enough replacements go on waiting.
    return impl->changed.wait_for (lock, timeout, [this, count] { return impl->count >= count; });
}

int FileReplacementWatch::waitUntilQuiet (std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock (impl->mutex);
    while (std::chrono::steady_clock::now() < deadline)
    {
        // Each replacement moves the end of the quiet time. With quiet at 200 ms and a last change
        // at 1000 ms, the wait aims for 1200 ms; a change at 1100 ms moves that to 1300 ms.
        // lastChange starts at construction, so a watch that saw nothing also becomes quiet. The
        // returned count does not tell quiet from time-out.
        const auto quietUntil = impl->lastChange + quiet;
        if (std::chrono::steady_clock::now() >= quietUntil)
            break;
        impl->changed.wait_until (lock, std::min (quietUntil, deadline));
    }
    return impl->count;
}

//==============================================================================
juce::Image captureScreen()
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return {};

    const auto root = DefaultRootWindow (display);
    XWindowAttributes attributes {};
    XGetWindowAttributes (display, root, &attributes);

    auto* picture = XGetImage (display, root, 0, 0, static_cast<unsigned> (attributes.width),
                               static_cast<unsigned> (attributes.height), AllPlanes, ZPixmap);
    if (picture == nullptr)
    {
        XCloseDisplay (display);
        return {};
    }

    // TrueColor masks (the 24-bit displays the tests run on).
    const auto channel = [] (unsigned long pixel, unsigned long mask)
    {
        // Without this, a zero mask would keep the shift loop below from ever finding a set bit.
        if (mask == 0)
            return static_cast<juce::uint8> (0);
        auto shift = 0;
        while (((mask >> shift) & 1) == 0)
            ++shift;
        // The shifted mask is the channel's largest value, so scaling by 255 / bits fills the
        // 8-bit range. For mask 0xF800, shift is 11 and bits is 31: a channel value of 31 gives
        // 255, and 16 gives 131.
        const auto bits = (mask >> shift);
        return static_cast<juce::uint8> (((pixel & mask) >> shift) * 255 / bits);
    };

    // The image is not cleared first, as the loops below write every pixel.
    juce::Image image (juce::Image::RGB, attributes.width, attributes.height, false);
    {
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x)
            {
                const auto pixel = XGetPixel (picture, x, y);
                pixels.setPixelColour (x, y, juce::Colour (channel (pixel, picture->red_mask),
                                                           channel (pixel, picture->green_mask),
                                                           channel (pixel, picture->blue_mask)));
            }
    }

    XDestroyImage (picture);
    XCloseDisplay (display);
    return image;
}

bool saveScreenshot (const juce::String& name)
{
    return saveScreenshotImage (captureScreen(), name);
}

bool saveScreenshotImage (const juce::Image& image, const juce::String& name)
{
    if (! image.isValid())
        return false;

    const juce::File folder (TSL_E2E_SCREENSHOT_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    // FileOutputStream continues at the end of an existing file, so an earlier picture has to go
    // first.
    file.deleteFile();

    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}

//==============================================================================
juce::String runCommand (const juce::StringArray& command)
{
    juce::ChildProcess process;
    if (! process.start (command))
        return {};
    // Reading to the end of the output comes before the wait, so a command that prints a lot
    // cannot block on a full pipe. The five seconds apply only to its exit after that.
    auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (5000);
    return output;
}

bool xdotool (const juce::StringArray& arguments)
{
    juce::StringArray command { "xdotool" };
    command.addArray (arguments);
    juce::ChildProcess process;
    return process.start (command) && process.waitForProcessToFinish (10000) && process.getExitCode() == 0;
}

namespace
{
// The shown windows of that size; nothing when the display cannot be read.
std::optional<std::vector<juce::Rectangle<int>>> findWindowsOfSize (int width, int height)
{
    // An unreadable display stays nullopt and is not turned into an empty list;
    // countWindowsOfSize() relies on this to return -1 rather than 0.
    auto windows = getViewableTopLevelWindows();
    if (windows.has_value())
        windows->erase (std::remove_if (windows->begin(), windows->end(), [&] (const auto& window)
                                        { return window.getWidth() != width || window.getHeight() != height; }),
                        windows->end());
    return windows;
}
} // namespace

int countWindowsOfSize (int width, int height)
{
    const auto found = findWindowsOfSize (width, height);
    return found.has_value() ? static_cast<int> (found->size()) : -1;
}

std::optional<ScreenPoint> findWindowOfSize (int width, int height)
{
    const auto found = findWindowsOfSize (width, height);
    if (! found.has_value() || found->empty())
        return std::nullopt;
    return found->front().getPosition();
}

std::optional<ScreenPoint> waitForWindowOfSize (int width, int height, std::chrono::milliseconds timeout)
{
    std::optional<ScreenPoint> found;
    // The condition stores each attempt in found, so the position returned is the one from the
    // attempt that succeeded, without a second search.
    eventually ([&]
                { return (found = findWindowOfSize (width, height)).has_value(); },
                timeout);
    return found;
}

void click (ScreenPoint at)
{
    xdotool ({ "mousemove", juce::String (at.x), juce::String (at.y), "click", "1" });
}

bool hasXdotool()
{
    return juce::File ("/usr/bin/xdotool").existsAsFile();
}

//==============================================================================
EndToEndTest::EndToEndTest (XTools tools)
    : program (juce::File (TSL_PROGRAM_EXECUTABLE))
    , neededTools (tools)
{
}

void EndToEndTest::SetUp()
{
    // GTEST_SKIP returns from SetUp, and the test body then does not run.
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    const auto hasXwininfo = juce::File ("/usr/bin/xwininfo").existsAsFile();
    if (neededTools == XTools::xwininfoOnly)
    {
        if (! hasXwininfo)
            GTEST_SKIP() << "needs xwininfo";
    }
    else if (! hasXdotool() || ! hasXwininfo)
    {
        GTEST_SKIP() << "needs xdotool and xwininfo";
    }
}

void EndToEndTest::TearDown()
{
    // TearDown also runs after a skip, when the pointer is still null and reset does nothing.
    simulator.reset();
}

void EndToEndTest::startSimulator (hostsim::SimulatorOptions options)
{
    // These three fields override whatever the caller passed; the other options are kept.
    options.program = program.getProgramFolder().getChildFile ("Tessarel").getFullPathName().toStdString();
    options.hostVersion = 20240300;
    options.port = 0;
    simulator = std::make_unique<hostsim::SibeliusSimulator> (options);
}

void EndToEndTest::writeProgramSettings()
{
    // Needs a started simulator, whose port it reads. The assertions leave only this function, so
    // a caller that must stop has to check for the failure itself.
    const auto settings = program.getRoot().getChildFile ("Preferences/general.txt");
    ASSERT_TRUE (settings.getParentDirectory().createDirectory());
    ASSERT_TRUE (settings.replaceWithText ("[COMM]\r\nwebSocketPort=" + juce::String (simulator->getPort())
                                           + "\r\n\r\n[general]\r\npluginKey=F5\r\n"));
}

void EndToEndTest::startSibelius (hostsim::SimulatorOptions options)
{
    // The order matters: the port exists only once the simulator has been created.
    startSimulator (std::move (options));
    ASSERT_TRUE (simulator->isWindowShown());
    writeProgramSettings();
}

} // namespace tsl::test
