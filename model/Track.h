#pragma once

#include "model/Note.h"
#include "model/WingNode.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace model
{

class ITrack
{
public:
    virtual int getId() const = 0;
    virtual ~ITrack() = default;
};

// One staff of the score as the editor shows it: a "TRACK" node of the score's
// "TRACKLIST", with its notes, chord frames, automation curves, wing nodes and track bars.
// Copies share the node. The child lists are created when first needed.
//
// On a Track without a node every getter reads the absent value, every lookup gives an
// invalid tree or an empty optional and every change does nothing.
class Track : public ITrack
{
public:
    enum MuteState : int
    {
        muted = 0,     // "muted"
        halfMuted = 1, // "halfMuted"
        notMuted = 2   // "notMuted"
    };

    static constexpr juce::uint32 defaultColor = 0xffffff00;

    // Shares the node; a node without a colour is given the default colour.
    explicit Track (juce::ValueTree trackTree);

    Track (const Track&) = default;
    Track (Track&&) noexcept = default;
    Track& operator= (const Track&) = default;
    Track& operator= (Track&&) noexcept = default;
    ~Track() override = default;

    const juce::ValueTree& getTree() const noexcept { return tree; }

    // The staff's index in the host score.
    int getId() const override;
    void setId (int trackId);

    juce::String getName() const;
    void setName (const juce::String& name);

    juce::String getShortName() const;
    void setShortName (const juce::String& shortName);

    // The host's instrument type, parts separated by "." ("instrument.wind.flute").
    juce::String getInstrumentType() const;
    void setInstrumentType (const juce::String& instrumentType);

    // Any text but "muted" and "halfMuted" (the empty text too) reads as notMuted; a value
    // outside MuteState stores the empty text.
    MuteState getMute() const;
    void setMute (MuteState state);

    bool getSolo() const;
    void setSolo (bool solo);

    juce::uint32 getColor() const;
    void setColor (juce::uint32 argb);

    // Notes
    juce::ValueTree getNoteList() const;
    juce::ValueTree getOrCreateNoteList();
    void appendNote (juce::ValueTree note);
    // Does nothing when the node is not one of this track's notes.
    void removeNote (const juce::ValueTree& note);
    void clearNotes();
    // A new note appended to the list: type 1 score note, 2 phantom note (which also gets
    // its "phantomIdf"); any other type is stored as 0.
    Note addNote (int barId, int pos, int pitch, int dur, int type);

    // Chord frames
    juce::ValueTree getOrCreateChordFrameList();
    void appendChordFrame (juce::ValueTree chordFrame);

    // Automation curves, one "CURVE" for each controller number.
    juce::ValueTree getCurveList() const;
    juce::ValueTree getOrCreateCurve (int controlNum);
    // Empties every curve; the curves themselves stay.
    void clearCurves();

    // Wing nodes. Callers keep at most one for each controller in each list: adding does
    // not replace an existing wing node of the same controller.
    juce::ValueTree getLeftWingNodeList() const;
    juce::ValueTree getRightWingNodeList() const;
    juce::ValueTree getOrCreateLeftWingNodeList();
    juce::ValueTree getOrCreateRightWingNodeList();
    std::optional<WingNode> findLeftWingNode (int controlNum) const;
    std::optional<WingNode> findRightWingNode (int controlNum) const;
    void addLeftWingNode (int controlNum, juce::ValueTree node);
    void addRightWingNode (int controlNum, juce::ValueTree node);
    void removeLeftWingNode (int controlNum);
    void removeRightWingNode (int controlNum);

    // Track bars, kept in ascending "barId".
    juce::ValueTree getTrackBarList() const;
    // The track bar of that bar. An existing one is returned unchanged (its length and
    // global position are not updated); a new one is inserted in bar order.
    juce::ValueTree getOrCreateTrackBar (int barId, int length, int globalPos);

    // Removes every child of the track.
    void clearAll();

private:
    juce::ValueTree getOrCreateList (const juce::Identifier& listType);

    juce::ValueTree tree;
};

} // namespace model
