#pragma once

#include "model/music/Interval.h"
#include "model/music/Pitch.h"
#include "tools/reelcast/RclIRollPort.h"
#include "tools/reelcast/RclScore.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <vector>

namespace rcl
{

class ScObject;

// A time axis over a score view: ticks run left to right at the view's zoom and the
// scroll position always lies under the play line at x = 300. Draws the bar lines and a
// list of objects; the objects belong to the subclass.
class ScoreCanvas : public juce::Component,
                    protected juce::ValueTree::Listener
{
public:
    static constexpr float playLineX = 300.0f;
    static constexpr juce::uint32 barLineColour = 0xffcccccc;

    explicit ScoreCanvas (ScoreView view);
    ~ScoreCanvas() override;

    // x of a global tick count.
    float ticksToX (double ticks) const { return ticksToX (view, ticks); }
    static float ticksToX (const ScoreView& view, double ticks);
    float durationToWidth (double ticks) const { return durationToWidth (view, ticks); }
    static float durationToWidth (const ScoreView& view, double ticks);
    // x of the start of a bar.
    float positionToX (int barNumber) const;

    void addObject (ScObject* object) { objects.push_back (object); }
    const std::vector<ScObject*>& getObjects() const noexcept { return objects; }

    const ScoreView& getView() const noexcept { return view; }

protected:
    virtual void paintBarLines (juce::Graphics& g);
    virtual void paintBackground (juce::Graphics&) { }

    // Repaints for a change of zoom or scroll made on the message thread.
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    ScoreView view;
    // Listeners stay with the tree object they were added to: this one is kept.
    juce::ValueTree viewStateTree;
    std::vector<ScObject*> objects;
};

// Something drawn on a score canvas at a place in time; its bounds follow the canvas's
// zoom and scroll at paint time.
class ScObject
{
public:
    explicit ScObject (ScoreView view);
    virtual ~ScObject() = default;

    virtual float getY() const = 0;
    virtual float getHeight() const = 0;
    virtual void paint (juce::Graphics& g) = 0;

    juce::Rectangle<float> getBounds() const;

    int getGlobalPos() const noexcept { return globalPos; }
    int getDuration() const noexcept { return duration; }
    void setFixedWidth (float width) noexcept
    {
        fixedWidth = width;
        hasFixedWidth = true;
    }

protected:
    ScoreView view;
    int globalPos = 0;
    int duration = 0;
    float fixedWidth = 0.0f;
    bool hasFixedWidth = false;
};

} // namespace rcl

// One note of the roll: a bar on its pitch's row, in its interval colour, with its
// movable-do syllable; haloed while it sounds.
class RclNoteRect final : public rcl::ScObject,
                          private juce::ValueTree::Listener
{
public:
    RclNoteRect (juce::ValueTree note, RclIRollPort& port, rcl::ScoreView view);
    ~RclNoteRect() override;

    float getY() const override;
    float getHeight() const override;
    void paint (juce::Graphics& g) override;

    const juce::ValueTree& getNote() const noexcept { return note; }
    int getMidiPitch() const noexcept { return midiPitch; }

    void setSolfegePitch (std::optional<music::Pitch> pitch) { solfegePitch = pitch; }
    const std::optional<music::Pitch>& getSolfegePitch() const noexcept { return solfegePitch; }
    // The syllable drawn on the note; empty when it has none.
    juce::String getLabel() const;

private:
    void update();
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    juce::ValueTree note;
    RclIRollPort& port;
    std::optional<music::Pitch> solfegePitch;
    int midiPitch = 0;
};

// A lyric syllable above the note it belongs to.
class RclLyricItemRect final : public rcl::ScObject,
                               private juce::ValueTree::Listener
{
public:
    RclLyricItemRect (juce::ValueTree lyric, RclIRollPort& port, rcl::ScoreView view);
    ~RclLyricItemRect() override;

    float getY() const override;
    float getHeight() const override;
    void paint (juce::Graphics& g) override;

    void setPitch (int midiPitch)
    {
        pitch = midiPitch;
        hasPitch = true;
    }
    int getPitch() const noexcept { return pitch; }
    void setNotes (juce::ValueTree ownNote, juce::ValueTree noteBefore);
    // 10 when the text is moved right (its note is lower than the note before), else 0.
    float getTextShift() const;

    const juce::ValueTree& getLyric() const noexcept { return lyric; }

private:
    void update();
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    juce::ValueTree lyric;
    RclIRollPort& port;
    int pitch = 0;
    bool hasPitch = false;
    juce::ValueTree note;
    juce::ValueTree previousNote;
};

// The roll: the first staff's notes and lyrics on a pitch grid with the tonic's octaves
// banded, bar lines, links showing the semitones between consecutive notes, and the play
// line. It takes no input.
class RclRollCanvas final : public rcl::ScoreCanvas
{
public:
    static constexpr juce::uint32 rowLineColour = 0x66cccccc;
    static constexpr juce::uint32 tonicBandColour = 0x66cccccc;
    static constexpr juce::uint32 playLineColour = 0xff21ed15;

    RclRollCanvas (RclIRollPort& port, rcl::ScoreView view);
    ~RclRollCanvas() override;

    void rebuild();
    void addNote (juce::ValueTree note);
    juce::ValueTree findStaff() const;

    // An export canvas: opaque, and no repaints after rebuilds or playback changes.
    void setSilent (bool shouldBeSilent);
    bool isSilent() const noexcept { return silent; }

    const std::vector<std::unique_ptr<RclNoteRect>>& getNoteRects() const noexcept { return noteRects; }
    const std::vector<std::unique_ptr<RclLyricItemRect>>& getLyricRects() const noexcept { return lyricRects; }

    static juce::Colour getIntervalColour (const music::Interval& interval);
    // The semitones a link between two notes shows; 0 for none (unison or octave).
    static int getLinkSemitones (const music::Pitch& from, const music::Pitch& to);

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;

protected:
    void paintBackground (juce::Graphics& g) override;

private:
    void paintIntervalLinks (juce::Graphics& g);
    void scoreChanged();

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;

    RclIRollPort& port;
    juce::ValueTree scoreTree;
    std::vector<std::unique_ptr<RclNoteRect>> noteRects;
    std::vector<std::unique_ptr<RclLyricItemRect>> lyricRects;
    bool silent = false;
};
