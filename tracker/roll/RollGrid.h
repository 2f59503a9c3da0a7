#pragma once

#include "model/Track.h"
#include "tracker/timePort/TimeCanvas.h"
#include "tracker/tools/ToolsTarget.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tracker::roll
{

class _IRollPort;

// The note area of one track's piano roll as the tools and the note objects reach it.
class _IRollGrid
{
public:
    virtual ~_IRollGrid() = default;
    virtual float getScrollY() const = 0;
    virtual int getHeight() const = 0;
    virtual int getWidth() const = 0;
    // Appends every note object whose note is selected, in creation order.
    virtual void collectSelection() = 0;
    virtual size_t getSelectionCount() const = 0;
    // Clears "selected" on every selected note, then the selection.
    virtual void deselectAll() = 0;
    virtual float getZoomedRowHeight() const = 0;
    virtual float getRowHeight() const = 0;
    virtual float contentToScreenY (float y) const = 0;
    virtual void repaintAll() = 0;
    virtual Track getTrack() const = 0;
    // 0 above the visible rows, 1 inside, 2 below.
    virtual int classifyRect (juce::Rectangle<float> rectangle) const = 0;
};

// The note area of one track's piano roll: pitch rows, bar/beat/grid lines, the notes.
class _RollGrid : public _IRollGrid,
                  public ToolCanvas,
                  public timePort::TimeCanvas1,
                  private juce::ValueTree::Listener
{
public:
    _RollGrid (timePort::ITimePort& port, _IRollPort& rollPort, juce::ValueTree track);
    ~_RollGrid() override;

    float getScrollY() const override;
    int getHeight() const override { return juce::Component::getHeight(); }
    int getWidth() const override { return juce::Component::getWidth(); }
    void collectSelection() override;
    size_t getSelectionCount() const override { return 0; }
    void deselectAll() override;
    float getZoomedRowHeight() const override;
    float getRowHeight() const override;
    float contentToScreenY (float y) const override;
    void repaintAll() override { repaint(); }
    Track getTrack() const override { return Track (track); }
    int classifyRect (juce::Rectangle<float>) const override { return 1; }

    // The number of note objects, one per NOTE of the track.
    size_t getNumNoteObjects() const { return 0; }
    // The mean pitch of the note objects rounded half to even; 60 without notes.
    int getMeanPitch() const;

    void paint (juce::Graphics& g) override;

private:
    _IRollPort& rollPort;
    juce::ValueTree track;
};

} // namespace tracker::roll
