#pragma once

#include "comm/StructuredTextReader.h"
#include "model/CurvePoint.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/Transport.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>
#include <string_view>
#include <vector>

// Reads a host score text (bars, the active region, the tempo curve, hit points and the
// tracks with their notes, phantom notes, controller curves and wings) into a Score.
//
// The loader holds the reader and the score for one call; it owns neither. The editor
// product hands over its transport (the sound set's play-line delay goes there) and its
// track styles (track colours).
class HostScoreLoader
{
public:
    enum Mode : int
    {
        fullLoad = 0,     // "USER_TRIGGER", "OPEN"
        refresh = 1,      // "REFRESH": everything but the active region
        regionUpdate = 2  // "RE_EXPAND_REGION": adds to the model held
    };

    // Which end of the active region a region update widened.
    enum RegionChange : int
    {
        regionUnchanged = 0,
        regionWidenedAtStart = 1,
        regionWidenedAtEnd = 2
    };

    HostScoreLoader (StructuredTextReader& reader, model::Score& score);

    // Reads the whole score text. The text is read into a scratch copy first and applied
    // to the score only when all of it could be read: a malformed text (cut short, a bad
    // record, empty) leaves the score and the transport as they were. A full load or a
    // refresh then takes the scratch copy's content; a region update reads the text again
    // into the score. Nothing is thrown. True when the text was applied.
    bool load (int mode, model::Transport& transport, juce::ValueTree trackStyles);

    // The text of the last syntax error that load caught; empty after a complete read.
    const juce::String& getLastError() const noexcept { return lastError; }

    // Replaces every hit point with the list at the reader's position; hit points of bars
    // that the score does not hold are dropped. Throws Exception on a syntax error.
    void loadHitPoints();

    // Reads the tempo record ("T{level,[points]}") into the score's tempo curve. Throws
    // Exception on a syntax error.
    void loadTempoCurve (int regionChange);

    // Reads one tempo point (a pipe field); empty when the field has the wrong number of
    // elements for its type. Never throws.
    std::optional<model::CurvePoint> loadTempoPoints();

    // The state that node tokens of one track bar carry from node to node.
    struct NodeTokenState
    {
        int kind = 0; // 0 nothing, 1 controller node, 2 note event
        int control = -1;
        int value = -1;
        int nodeType = 1;
    };

    // Updates the state from one node token ("~C7,64", ",70", "~-B,8192", "N60,100"), read
    // straight from its bytes.
    static void parseNodeToken (std::string_view token, NodeTokenState& state);

    //==============================================================================
    // The records of a host score text, handed over in the order of the text as it is read.
    // Reading and taking the records apart: the loader takes them into a score, a scan of
    // the text (to measure the reading alone) takes none of them.
    class Records
    {
    public:
        struct BarRecord
        {
            int barId = 0;
            int extNumber = 0;
            bool hasMeter = false;
            int numerator = 0;
            int denominator = 0;
            int length = 0;
        };

        struct HitPointRecord
        {
            int id = 0;
            int barId = 0;
            int pos = 0;
            int timeMillis = 0;
            juce::String label;
        };

        struct TrackRecord
        {
            int trackId = 0;
            juce::String name, shortName, instrumentType;
            juce::juce_wchar solo = 0;
            juce::juce_wchar mute = 0;
        };

        // One side of a wing record: distance, bar id, ticks and value, each possibly empty.
        struct WingSide
        {
            int dist = 0;
            int barId = 0;
            int pos = 0;
            int val = 0;
            bool barIdEmpty = true;
            bool posEmpty = true;
            bool valEmpty = true;

            bool removesWing() const noexcept { return valEmpty || val == -1; }
        };

        struct NoteRecord
        {
            int potNum = 0;
            int ticks = 0;
            int duration = 0;
            int index = 0;
            int pitch = 0;
            int soundVel = 0;
            int soundDur = 0;
            int soundDelta = 0;
            bool soundVelEmpty = true;
            bool soundDurEmpty = true;
            bool soundDeltaEmpty = true;
        };

        virtual ~Records() = default;

        virtual void soundSetName (const juce::String&) { }
        virtual void fileName (const juce::String&) { }
        virtual void lastPoser (int /*barId*/, int /*ticks*/) { }
        virtual void bar (const BarRecord&) { }
        virtual void region (int /*firstBarId*/, int /*lastBarId*/) { }
        // The tempo record: its start level, then (once the list is open) its points, each
        // as the elements of its pipe field.
        virtual void tempoStartLevel (float) { }
        virtual void tempoPointsBegin() { }
        virtual void tempoPoint (const juce::StringArray& /*elements*/) { }
        // Before the hit point list is opened, then each hit point.
        virtual void hitPointsBegin() { }
        virtual void hitPoint (const HitPointRecord&) { }
        // A track's fields up to its wings; what follows belongs to that track.
        virtual void track (const TrackRecord&) { }
        virtual void wing (int /*controlId*/, const WingSide& /*left*/, const WingSide& /*right*/, const juce::String& /*reachShape*/) { }
        virtual void trackBar (int /*barId*/) { }
        virtual void note (int /*barId*/, const NoteRecord&) { }
        virtual void controllerNode (int /*control*/, int /*barId*/, int /*ticks*/, int /*value*/, int /*nodeType*/) { }
        // The track's note events paired into spans, after its last record.
        virtual void phantomNote (const NoteSpan&) { }
    };

    // Reads a whole score text from the reader's position, handing every record over.
    // Throws Exception on a syntax error.
    static void readScoreRecord (StructuredTextReader& reader, Records& records);

    // Reads a whole score text and keeps nothing. Throws Exception on a syntax error.
    static void scan (StructuredTextReader& reader);

private:
    class ScoreBuilder;

    // A detached copy of the score holding what a load in this mode starts from.
    model::Score makeScratchCopy (int mode) const;
    // Makes the score what the scratch copy of a full load or a refresh holds, taking the
    // scratch copy's bars and points and the tracks built apart from it.
    void adoptScratchCopy (model::Score& scratch, const std::vector<juce::ValueTree>& tracksApart);

    // Notes are built whole only into a scratch copy, which nobody listens to: the score
    // itself (a region update) gets each note as the editor's views have always seen it
    // arrive, listed first and then given its properties one by one. With tracksApart, the
    // tracks are built there, outside the score's list, in the order the list would hold them.
    void loadScoreRecord (int mode, model::Transport& transport, juce::ValueTree trackStyles, bool buildNotesWhole,
                          std::vector<juce::ValueTree>* tracksApart = nullptr);

    static void readBars (StructuredTextReader& reader, Records& records);
    static void readRegion (StructuredTextReader& reader, Records& records);
    static void readTempoRecord (StructuredTextReader& reader, Records& records);
    static void readHitPoints (StructuredTextReader& reader, Records& records);
    static void readTrack (StructuredTextReader& reader, Records& records);
    static void readWing (StructuredTextReader& reader, Records& records);
    static void readTrackBar (StructuredTextReader& reader, Records& records);
    static void readNoteEvents (StructuredTextReader& reader);
    // The tempo point of one pipe field's elements; empty when the field has the wrong
    // number of elements for its type.
    static std::optional<model::CurvePoint> makeTempoPoint (const model::Score& score, const juce::StringArray& elements);
    // Pairs the reader's note events into note spans: the first start of a pitch opens a
    // span, the next end of that pitch closes it; spans still open at the end are dropped.
    static void pairNoteEvents (StructuredTextReader& reader);

    StructuredTextReader& reader;
    model::Score& score;
    juce::String lastError;
};
