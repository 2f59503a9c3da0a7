#pragma once

#include "comm/GuestMessage.h"
#include "model/NodeSnapshot.h"
#include "model/Note.h"
#include "model/Poser.h"
#include "model/Score.h"
#include "model/Transport.h"

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace comm
{
class Comm;
}

namespace comm::guestMessages
{

// Grows the active region by one bar: the host answers with the score text of the grown
// region, loaded as a region update.
class GM_ExpandRegion final : public GuestMessage
{
public:
    // The editor's score, transport and track styles: the reply handler loads the host's
    // answer into them.
    GM_ExpandRegion (model::Score score, model::Transport& transport, juce::ValueTree trackStyles);

    int getType() const override { return 3; }
    juce::String getName() const override { return "EXPAND_REGION"; }
    // The track list, "|", the bar id, "|", then the bar range the region grows to.
    juce::String getPayload() const override;

    // One after the region's end bar to grow it at its end, one before its start bar to
    // grow it at its start.
    int getBarId() const noexcept { return barId; }
    void setBarId (int newBarId) noexcept { barId = newBarId; }

    // The ids of the score's tracks in list order, leaving out id 0, joined by ",".
    juce::String trackIdList() const;

    // Loads a host score text as a region update. Returns false when the text was not
    // read whole (what was read before the error stays).
    static bool loadReply (const juce::String& reply, model::Score& score, model::Transport& transport, juce::ValueTree trackStyles);

private:
    int barId = 0;
    model::Score score;
};

// A range of an automation curve that the editor has redrawn: the host replaces the
// curve's nodes in the range with the ones the payload lists.
class GM_EditCurve final : public GuestMessage
{
public:
    // The range starts null at both ends.
    GM_EditCurve (juce::ValueTree trackTree, juce::int8 controlId);

    int getType() const override { return 4; }
    juce::String getName() const override { return "EDIT_CURVE"; }
    juce::String getPayload() const override;

    // Widens the range to hold the position; a null position widens nothing unless an end
    // is still null.
    void includePoser (const model::Poser& poser);
    void reset();

    const model::Poser& getFrom() const noexcept { return from; }
    const model::Poser& getTo() const noexcept { return to; }
    juce::int8 getControlId() const noexcept { return controlId; }

private:
    model::Poser from, to;
    juce::ValueTree track;
    juce::int8 controlId = 0;
};

// A range of an automation curve that the editor's eraser emptied. The eraser removes the
// nodes while the gesture goes on; the message keeps the first and last node erased.
class GM_EraseCurve final : public GuestMessage
{
public:
    explicit GM_EraseCurve (juce::ValueTree trackTree);

    int getType() const override { return 5; }
    juce::String getName() const override { return "ERASE_CURVE"; }
    juce::String getPayload() const override;

    // Widens the range and records the extremes of the nodes now in it; call it before
    // the nodes of the step are removed.
    void includePoser (const model::Poser& poser);
    void reset();

    juce::int8 getControlId() const noexcept { return controlId; }
    void setControlId (juce::int8 newControlId) noexcept { controlId = newControlId; }

    const model::Poser& getFrom() const noexcept { return from; }
    const model::Poser& getTo() const noexcept { return to; }
    const model::NodeSnapshot& getFirstErased() const noexcept { return firstErased; }
    const model::NodeSnapshot& getLastErased() const noexcept { return lastErased; }

    // The stretch the host redraws: from the node now at or before the first erased one
    // (else the first erased itself) to the node now at or after the last erased one.
    model::NodeSpan nearNodes() const;

private:
    juce::ValueTree getCurve() const;

    juce::ValueTree track;
    juce::int8 controlId = 0;
    model::Poser from, to;
    model::NodeSnapshot firstErased, lastErased;
};

// A note the note tool has just inserted.
class GM_CommandNoteInsert final : public GuestMessage
{
public:
    explicit GM_CommandNoteInsert (juce::ValueTree noteTree)
        : note (std::move (noteTree))
    {
    }

    int getType() const override { return 6; }
    juce::String getName() const override { return "COMMAND_NOTE_INSERT"; }
    // Track id, bar id, ticks, pitch, sound velocity and duration, joined by ",".
    juce::String getPayload() const override;

private:
    juce::ValueTree note;
};

// Notes whose playback timing the note editor changed, one record per note.
class GM_NoteSound final : public GuestMessage
{
public:
    int getType() const override { return 6; }
    juce::String getName() const override { return "NOTE_SOUND"; }
    juce::String getPayload() const override { return payload; }

    // Appends the note's record (";" between records) and returns the whole text.
    juce::String addNote (const model::Note& note);

private:
    juce::String payload;
};

// Notes whose velocity the velocity lane changed; each note is listed once.
class GM_NoteVel final : public GuestMessage
{
public:
    int getType() const override { return 6; }
    juce::String getName() const override { return "NOTE_VEL"; }
    juce::String getPayload() const override;

    // Does nothing for a note already listed.
    void addNote (const model::Note& note);
    void clear() { notes.clear(); }

    const std::vector<juce::ValueTree>& getNotes() const noexcept { return notes; }

private:
    std::vector<juce::ValueTree> notes;
};

// The editor's track views as the note eraser walks them: each view's piano-roll note
// items, in order, with whether the item is selected.
class ITrackViewList
{
public:
    struct NoteItem
    {
        juce::ValueTree note;
        bool selected = false;
    };

    virtual ~ITrackViewList() = default;

    virtual int getNumTrackViews() const = 0;
    virtual std::vector<NoteItem> getNoteItems (int trackViewIndex) const = 0;
};

// The selected notes the eraser removes. Sent only when the payload is not empty.
class GM_NoteErase final : public GuestMessage
{
public:
    // The list is the editor's and must outlive the message.
    explicit GM_NoteErase (const ITrackViewList& trackViewList)
        : trackViews (&trackViewList)
    {
    }

    int getType() const override { return 7; }
    juce::String getName() const override { return "NOTE_ERASE"; }
    juce::String getPayload() const override { return payload; }

    // Writes the payload from the selected notes of every track view, in order.
    void collectNotes();

    // Collects the notes and sends the message through the link when any note is
    // selected. False, and nothing written, when none is.
    bool collectAndSend (Comm& link);

private:
    juce::String payload;
    const ITrackViewList* trackViews;
};

// "C" for a phantom note, "W" for any other.
juce::String noteKindLetter (const model::Note& note);

} // namespace comm::guestMessages
