#pragma once

#include "tracker/roll/RollGrid.h"
#include "tracker/tools/ToolsTarget.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace tracker::timePort
{
class ITimePort;
}

namespace tracker::roll
{

// The vertical mapping of one track's piano roll: 128 pitch rows, 127 at the top.
class IRollPort
{
public:
    virtual ~IRollPort() = default;
    virtual RollGrid& getGrid() = 0;
    virtual float getScrollY() const = 0;
    virtual void setScrollY (float y) = 0;
    virtual float getZoom() const = 0;
    virtual float getZoomedRowHeight() const = 0;
    // The unzoomed height of one pitch row.
    virtual float getRowHeight() const { return 18.0f; }
    virtual float contentToScreenY (float y) const = 0;
    virtual float screenToContentY (float y) const = 0;
    virtual float pitchToY (int pitch) const = 0;
    virtual float whiteKeyToY (int index) const = 0;
    virtual void repaintAll() = 0;
};

// The keyboard strip of one track row; the track helmet shows it at its right edge.
class PianoRollKeyboard : public juce::Component
{
public:
    explicit PianoRollKeyboard (IRollPort& port);

    void paint (juce::Graphics& g) override;
    void resized() override { }

    // The name written on a key: only the C keys have one, "C" and the octave (pitch 60 is
    // "C4"); the empty text for the other keys.
    static juce::String keyLabel (int pitch);

private:
    std::vector<int> blackKeys;
    std::vector<int> whiteKeys;
    IRollPort& port;
};

// One track's piano roll: the roll grid and a vertical scroll bar. Its vertical zoom follows
// "verticalZoom" of the "TRACKER" state tree, shared by all tracks.
class RollPort : public tracker::tools::ToolsTargetComponent,
                 public IRollPort,
                 private juce::ScrollBar::Listener,
                 private juce::ValueTree::Listener
{
public:
    RollPort (timePort::ITimePort& port, juce::ValueTree track, juce::ValueTree trackerState);
    ~RollPort() override;

    RollGrid& getGrid() override { return grid; }
    float getScrollY() const override { return scrollY; }
    void setScrollY (float y) override;
    float getZoom() const override { return zoom; }
    float getZoomedRowHeight() const override { return zoom * rowHeight; }
    float getRowHeight() const override { return rowHeight; }
    float contentToScreenY (float y) const override { return (y - scrollY) * zoom; }
    float screenToContentY (float y) const override { return y / zoom + scrollY; }
    float pitchToY (int pitch) const override { return contentToScreenY ((float) (127 - pitch) * rowHeight); }
    float whiteKeyToY (int index) const override;
    void repaintAll() override { repaint(); }

    PianoRollKeyboard& getKeyboard() noexcept { return keyboard; }
    juce::ScrollBar& getScrollBar() noexcept { return scrollBar; }

    void setVerticalZoom (float z);
    // Scrolls so that the mean pitch of the track's notes sits in the middle.
    void centreOnNotes();

    void resized() override;
    void paintOverChildren (juce::Graphics& g) override;

    // The highest scrollY for the port's height and zoom: the bottom row stays at the bottom.
    float getMaxScrollY() const;

private:
    void updateScrollBar();

    void scrollBarMoved (juce::ScrollBar* bar, double newRangeStart) override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    float scrollY = 0.0f;
    float rowHeight = 18.0f;
    juce::ValueTree track;
    juce::ValueTree trackerState;
    juce::ScrollBar scrollBar { true };
    RollGrid grid;
    PianoRollKeyboard keyboard;
    float zoom = 0.75f;
};

} // namespace tracker::roll
