#pragma once

#include "comm/StructuredTextReader.h"
#include "model/CurvePoint.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/Transport.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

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

    // Updates the state from one node token ("~C7,64", ",70", "~-B,8192", "N60,100").
    static void parseNodeToken (const juce::String& token, NodeTokenState& state);

    // Pairs the reader's note events into note spans: the first start of a pitch opens a
    // span, the next end of that pitch closes it; spans still open at the end are dropped.
    void pairNoteEvents();

private:
    // A detached copy of the score holding what a load in this mode starts from.
    model::Score makeScratchCopy (int mode) const;
    // Makes the score what the scratch copy of a full load or a refresh holds, taking the
    // scratch copy's bars, tracks and points.
    void adoptScratchCopy (model::Score& scratch);

    void loadScoreRecord (int mode, model::Transport& transport, juce::ValueTree trackStyles);
    void loadBars();
    int loadRegion (int mode);
    void loadTrack (int mode, int regionChange, juce::ValueTree trackStyles);
    void loadWing (model::Track& track, int regionChange);
    void loadTrackBar (model::Track& track);
    void loadNoteEvents();
    void addPhantomNotes (model::Track& track);

    StructuredTextReader& reader;
    model::Score& score;
    juce::String lastError;
};
