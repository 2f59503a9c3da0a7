#pragma once

#include "model/Bar.h"
#include "model/Track.h"
#include "tracker/roll/RollNote.h"
#include "tracker/timePort/ITimePort.h"
#include "tracker/timePort/TimeCanvas.h"
#include "tracker/tools/ToolsTarget.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tracker::roll
{

class IRollPort;

// The note area of one track's piano roll as the tools and the note objects reach it.
class IRollGrid
{
public:
    virtual ~IRollGrid() = default;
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
    virtual model::Track getTrack() const = 0;
    // 0 above the visible rows, 1 inside, 2 below.
    virtual int classifyRect (juce::Rectangle<float> rectangle) const = 0;
    // The global tick of each bar's start by bar id, as the time port places them; null when
    // the grid keeps none (the note then asks the time port).
    virtual const std::unordered_map<int, juce::int64>* findBarPositions() { return nullptr; }
};

// The note area of one track's piano roll: pitch rows, bar/beat/grid lines, the notes.
//
// A track may hold hundreds of thousands of notes and a score thousands of bars, so painting
// visits only what meets the clip: bars through a list sorted by global position, notes
// through an index sorted by global start ticks. Both are rebuilt lazily; a note whose span
// changes is re-filed at the next paint.
class RollGrid : public IRollGrid,
                 public ToolCanvas,
                 public timePort::TimeCanvas1,
                 private juce::ValueTree::Listener,
                 private juce::AsyncUpdater
{
public:
    RollGrid (timePort::ITimePort& port, IRollPort& rollPort, juce::ValueTree track);
    ~RollGrid() override;

    float getScrollY() const override;
    int getHeight() const override { return juce::Component::getHeight(); }
    int getWidth() const override { return juce::Component::getWidth(); }
    const std::unordered_map<int, juce::int64>* findBarPositions() override;
    void collectSelection() override;
    size_t getSelectionCount() const override { return selection.size(); }
    void deselectAll() override;
    float getZoomedRowHeight() const override;
    float getRowHeight() const override;
    float contentToScreenY (float y) const override;
    void repaintAll() override { repaint(); }
    model::Track getTrack() const override { return model::Track (track); }
    int classifyRect (juce::Rectangle<float> rectangle) const override;

    // The number of note objects, one per NOTE of the track.
    size_t getNumNoteObjects() const { return noteObjects.size(); }
    const std::vector<std::unique_ptr<RollNote>>& getNoteObjects() const noexcept { return noteObjects; }
    const std::vector<RollNote*>& getSelection() const noexcept { return selection; }
    // The note object of a NOTE tree, or nullptr.
    RollNote* findNoteObject (const juce::ValueTree& noteTree) const;
    // The mean pitch of the note objects rounded half to even; 60 without notes.
    int getMeanPitch() const;

    void addNote (juce::ValueTree note);

    void paint (juce::Graphics& g) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }

    // From this grid height on, notes outside the visible pitch range are shown as markers in
    // black bands.
    static constexpr int minBandsHeight = 80;

    // How many note objects the last paint drew (for tests and measurements).
    size_t getLastPaintedNoteCount() const noexcept { return lastPaintedNotes; }
    size_t getLastPaintedBarCount() const noexcept { return lastPaintedBars; }

private:
    struct IndexEntry
    {
        juce::int64 start = 0;
        juce::int64 end = 0;
        RollNote* note = nullptr;
    };

    struct BarEntry
    {
        juce::int64 globalPos = 0;
        juce::int64 length = 0;
        model::Bar bar;
    };

    // Hears the score's bars, whose positions the note index and the bar list depend on.
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    // A load sets every property of every note: one repaint for the lot.
    void handleAsyncUpdate() override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;

    void removeNoteObject (const juce::ValueTree& noteTree);
    void invalidateBars();
    void ensureBars();
    // The parts of paint, in the order they are painted.
    void paintPitchRows (juce::Graphics& g, juce::Rectangle<int> clip);
    void paintBars (juce::Graphics& g, double fromTicks, double toTicks);
    void paintNotes (juce::Graphics& g, double fromTicks, double toTicks);
    void paintOutsideRegion (juce::Graphics& g);
    void ensureNoteIndex();
    IndexEntry makeIndexEntry (RollNote& note) const;
    juce::int64 globalTicksOf (int barId, int pos) const;
    void unfile (RollNote& note);
    void noteSpanChanged (RollNote& note);
    void noteEditedChanged (RollNote& note);
    void noteSelectedChanged (RollNote& note);
    // Notes that may meet the ticks from..to, in creation order.
    void collectNotesBetween (double fromTicks, double toTicks, std::vector<RollNote*>& out);

    IRollPort& port;
    std::vector<std::unique_ptr<RollNote>> noteObjects;
    std::vector<RollNote*> selection;
    juce::ValueTree track;
    std::optional<timePort::GridSpec> gridSpec;

    juce::ValueTree scoreTree;
    // Shared by every grid of the score: one listener on the whole score instead of one per
    // track (each hears every property change of every note).
    std::shared_ptr<class ScoreBarsWatch> barsWatch;
    juce::uint64 barsSeen = 0;
    juce::int64 nextSequence = 0;

    bool barsValid = false;
    std::vector<BarEntry> bars;
    std::unordered_map<int, juce::int64> barPositions;
    juce::int64 longestBar = 0;

    bool indexValid = false;
    std::vector<IndexEntry> noteIndex;
    std::vector<RollNote*> staleNotes;
    // What the next asynchronous update repaints: everything, or only these areas (notes
    // whose selection changed, gathered into a few rectangles).
    bool wholeRepaintPending = false;
    std::vector<juce::Rectangle<int>> areasToRepaint;
    size_t removedFromIndex = 0;
    juce::int64 longestNoteSpan = 0;
    std::vector<RollNote*> editedNotes;
    std::vector<RollNote*> paintList;
    std::unique_ptr<NoteNameStamps> nameStamps;

    size_t lastPaintedNotes = 0;
    size_t lastPaintedBars = 0;

    JUCE_DECLARE_NON_COPYABLE (RollGrid)
};

} // namespace tracker::roll
