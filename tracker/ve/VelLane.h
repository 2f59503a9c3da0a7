#pragma once

#include "comm/GuestMessages.h"
#include "tracker/Tag.h"
#include "tracker/timePort/TimeCanvas.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tracker::ve
{

// The velocity lane of one track: one stem per note, as high as the note's playback
// velocity. Dragging with the left button sets the velocity of every note whose stem column
// the pointer crosses; the right button removes the playback-velocity override. Edits go into
// the model at once; the release sends one "NOTE_VEL" message listing the notes changed.
class VelLane : public tracker::timePort::TimeCanvas1,
                private juce::ValueTree::Listener
{
public:
    enum EditMode : int
    {
        none = 0,
        set = 1,
        reset = 2
    };

    VelLane (timePort::ITimePort& port, juce::ValueTree track);
    ~VelLane() override;

    void paint (juce::Graphics& g) override;

    // Global ticks of the note's stem: the written start plus the sound offset, except for
    // phantom notes, which stand at their written start.
    int getNoteTicks (const juce::ValueTree& note) const;
    // The first note, in list order, whose stem column holds x; an invalid tree when none.
    juce::ValueTree findNoteAt (int x) const;
    // Gives every note whose stem column holds x the velocity of height y (or resets it).
    void applyVelocityAt (int x, int y);
    void setNoteVelocity (const juce::ValueTree& note, int value);
    void setEditMode (int mode);
    void paintStem (juce::Graphics& g, const juce::ValueTree& note);
    // 127 at the top row, 0 at and below the bottom.
    int yToVelocity (int y) const;

    int getEditMode() const noexcept { return editMode; }
    int getStemWidth() const noexcept { return stemWidth; }
    const comm::guestMessages::GM_NoteVel& getPendingMessage() const noexcept { return pending; }
    Tag& getValueTag() noexcept { return valueTag; }
    const juce::ValueTree& getTrack() const noexcept { return track; }

protected:
    void onMouseDown (const juce::MouseEvent& event) override;
    void onMouseUp (const juce::MouseEvent& event) override;
    void onMouseMove (const juce::MouseEvent& event) override;
    void onMouseDrag (const juce::MouseEvent& event) override;

private:
    float getStemX (const juce::ValueTree& note) const;
    // paintStem for a stem whose x is known.
    void paintStemAt (juce::Graphics& g, const juce::ValueTree& note, float x);
    bool isInStemColumn (const juce::ValueTree& note, float x) const;
    void setCursor (int cursorId);

    timePort::ITimePort& port;
    int stemWidth = 10;
    comm::guestMessages::GM_NoteVel pending;
    Tag valueTag;
    int editMode = none;
    juce::ValueTree track;
};

// Holds the track's velocity lane and gives it its whole area. Hidden until the tracker
// shows the velocity lanes.
class VelCon : public juce::Component
{
public:
    VelCon (timePort::ITimePort& port, juce::ValueTree track);

    VelLane& getLane() noexcept { return lane; }

    void resized() override;

private:
    VelLane lane;
    juce::ValueTree track;
};

} // namespace tracker::ve
