#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace gui
{

// The program's mouse cursors, by id:
//   0 JUCE's normal arrow          6 eraser
//   1 double arrow, right head grey 7 thin cross-hair
//   2 double arrow, left head grey  8 JUCE's pointing hand
//   3 double arrow                  9 pencil carrying a ghost
//   4 black pencil                 10 black pencil, notched end
//   5 white pencil with eraser     11 pencil with chevron stripes
// The pictures are PNGs carried inside the executable, decoded once and kept in JUCE's
// image cache for as long as the cache keeps them.
class Cursors
{
public:
    // The process-wide instance, made on first use. Null once deleteInstance has run: it is
    // not made again.
    static Cursors* getInstance();
    static void deleteInstance();

    // Sets the cursor of the given id on component. Ids without a cursor change nothing.
    void setCursor (juce::Component* component, int cursorId);

    struct Picture
    {
        juce::Image image; // invalid for ids without a picture of their own
        juce::Point<int> hotSpot;
    };

    // The picture of an image cursor and its hot spot, from the image cache when it is there.
    static Picture getPicture (int cursorId);

    // How many cursor pictures have been decoded in this process (for tests).
    static int getImageDecodeCount() noexcept { return imageDecodeCount.load(); }

private:
    Cursors() = default;

    static inline std::atomic<int> imageDecodeCount { 0 };
};

} // namespace gui
