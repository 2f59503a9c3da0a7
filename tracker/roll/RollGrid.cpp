/*
 * Paints the piano roll of one track and keeps a note object for NOTE trees as they come and go in
 * the track. Changes are only noted when they happen: bar edits move a shared counter, and a note
 * whose span changes is put on a stale list. The next paint, or the next request for bar
 * positions, brings the caches up to date, bars before notes, because note ticks are computed from
 * bar positions. Painting then looks up what meets the clip by binary search in lists sorted by
 * start tick. Repaints caused by model changes are gathered and issued together in one
 * asynchronous update.
 */
#include "tracker/roll/RollGrid.h"

#include "gui/Fonts.h"
#include "model/Identifiers.h"
#include "model/midi/MidiNames.h"
#include "model/Rounding.h"
#include "model/Score.h"
#include "tracker/roll/NoteNameStamps.h"
#include "tracker/roll/RollPort.h"

#include <algorithm>
#include <array>
#include <map>

namespace tracker::roll
{

namespace
{
constexpr juce::uint32 rowColour = 0xffe6e6e6;
constexpr juce::uint32 blackKeyRowColour = 0xffaca1b2;
constexpr juce::uint32 octaveLineColour = 0xff808080;
constexpr juce::uint32 barLineColour = 0xff666666;
// The first byte of these colours is the opacity: 0x33 of 0xff lets 80 percent of the rows show
// through a beat line, while 0xcc leaves only 20 percent visible under the veil outside the
// region.
constexpr juce::uint32 beatLineColour = 0x33000000;
constexpr juce::uint32 outsideRegionColour = 0xcc000000;
constexpr int bandHeight = 9;


// Strictly less, so a lower_bound using it stops at the first entry starting at or after the given
// ticks; unfile needs that to see the whole run of entries with an equal start.
bool startsBefore (const auto& entry, juce::int64 ticks)
{
    return entry.start < ticks;
}

// The last step of a paint: a shadow along the top.
void paintTopShadow (juce::Graphics& g, int width)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x44000000), 0.0f, 0.0f, juce::Colours::transparentBlack,
                                             0.0f, 8.0f, false));
    g.fillRect (0, 0, width, 8);
}
} // namespace

//==============================================================================
// Counts the changes of the score's bars (their properties, the bars and the BARLIST coming
// and going); a grid rebuilds its bar positions when the count moved since it last looked.
class ScoreBarsWatch final : private juce::ValueTree::Listener
{
public:
    // Grids of the same score share one watch. The list holds weak pointers only, so a watch lives
    // as long as some grid keeps it and takes its listener off the score when the last one lets
    // go.
    static std::shared_ptr<ScoreBarsWatch> forScore (const juce::ValueTree& scoreTree)
    {
        static std::vector<std::weak_ptr<ScoreBarsWatch>> watches;
        // Expired entries are dropped here, at the next request, as nothing else shortens the
        // list.
        watches.erase (std::remove_if (watches.begin(), watches.end(), [] (const auto& w) { return w.expired(); }), watches.end());

        for (const auto& weak : watches)
            if (auto watch = weak.lock(); watch != nullptr && watch->scoreTree == scoreTree)
                return watch;

        auto watch = std::make_shared<ScoreBarsWatch> (scoreTree);
        watches.push_back (watch);
        return watch;
    }

    explicit ScoreBarsWatch (juce::ValueTree tree) : scoreTree (std::move (tree)) { scoreTree.addListener (this); }
    ~ScoreBarsWatch() override { scoreTree.removeListener (this); }

    // Starts at 1, so that a grid that has seen nothing (0) always builds its bars once.
    juce::uint64 getGeneration() const noexcept { return generation; }

private:
    // The listener sits on the score's root and so hears property changes from the whole tree; the
    // type test keeps note edits from costing a rebuild of the bars. Any property of a BAR counts,
    // whether or not it moves a position.
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&) override
    {
        if (tree.hasType (::ids::BAR))
            ++generation;
    }

    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree& child) override { countIfBars (child); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree& child, int) override { countIfBars (child); }

    void valueTreeChildOrderChanged (juce::ValueTree& parent, int, int) override
    {
        if (parent.hasType (::ids::BARLIST))
            ++generation;
    }

    void valueTreeRedirected (juce::ValueTree&) override { ++generation; }

    void countIfBars (const juce::ValueTree& child)
    {
        if (child.hasType (::ids::BAR) || child.hasType (::ids::BARLIST))
            ++generation;
    }

    juce::ValueTree scoreTree;
    // Compared only for being different from the value a grid last saw, so ten bar edits between
    // two paints lead to one rebuild.
    juce::uint64 generation = 1;
};

//==============================================================================
RollGrid::RollGrid (timePort::ITimePort& timePort, IRollPort& rollPort, juce::ValueTree trackToUse)
    : TimeCanvas1 (timePort)
    , port (rollPort)
    , track (std::move (trackToUse))
{
    setOpaque (true);
    track.addListener (this);

    // Without a score both stay empty: ensureBars then builds an empty list and globalTicksOf puts
    // notes at tick 0.
    if (auto* score = timePort.getScore())
    {
        scoreTree = score->getTree();
        barsWatch = ScoreBarsWatch::forScore (scoreTree);
    }

    // Bars first, then NOTELIST order within a bar; a note whose bar has no track bar gets
    // no note object here.
    std::map<int, std::vector<juce::ValueTree>> notesByBar;

    for (const auto& noteTree : model::Track (track).getNoteList())
        if (noteTree.hasType (::ids::NOTE))
            notesByBar[model::Note (noteTree).getBarId()].push_back (noteTree);

    for (const auto& trackBar : model::Track (track).getTrackBarList())
    {
        const auto found = notesByBar.find ((int) trackBar.getProperty (::ids::barId));

        if (found == notesByBar.end())
            continue;

        for (auto& noteTree : found->second)
            addNote (noteTree);

        // Taking the entry out means a second track bar with the same id finds nothing, so a note
        // never gets two objects.
        notesByBar.erase (found);
    }

    // The spec is kept as a member so that the destructor takes the listener off the same tree it
    // was added to here.
    gridSpec = timePort.getGrid();

    if (gridSpec.has_value() && gridSpec->snapProps.isValid())
        gridSpec->snapProps.addListener (this);
}

RollGrid::~RollGrid()
{
    if (gridSpec.has_value() && gridSpec->snapProps.isValid())
        gridSpec->snapProps.removeListener (this);

    track.removeListener (this);
    // All at once: the note objects would otherwise each leave the root with a scan of it.
    getRoot().removeAllChildren();
}

float RollGrid::getScrollY() const { return port.getScrollY(); }
float RollGrid::getZoomedRowHeight() const { return port.getZoomedRowHeight(); }
float RollGrid::contentToScreenY (float y) const { return port.contentToScreenY (y); }

float RollGrid::getRowHeight() const { return port.getRowHeight(); }

int RollGrid::classifyRect (juce::Rectangle<float> r) const
{
    const auto h = (float) getHeight();

    if (getHeight() < minBandsHeight)
        return 1;

    if (r.getY() + r.getHeight() < 4.5f)
        return 0;

    if (r.getY() > h - 4.5f)
        return 2;

    return 1;
}

// Takes a snapshot: selecting a note later does not add it here, and only removeNoteObject and
// deselectAll take notes out between two calls.
void RollGrid::collectSelection()
{
    selection.clear();

    for (auto& noteObject : noteObjects)
        if (model::Note (noteObject->getNote()).getSelected())
            selection.push_back (noteObject.get());
}

// Goes by the notes' own property and not by the selection list, so notes selected since the last
// collectSelection are cleared too. Notes that are not selected are not written, which spares
// their listeners a call.
void RollGrid::deselectAll()
{
    for (auto& noteObject : noteObjects)
    {
        model::Note n (noteObject->getNote());

        if (n.getSelected())
            n.setSelected (false);
    }

    selection.clear();
}

RollNote* RollGrid::findNoteObject (const juce::ValueTree& noteTree) const
{
    // Searched from the end: lists are mostly emptied from their last child.
    for (auto it = noteObjects.rbegin(); it != noteObjects.rend(); ++it)
        if ((*it)->getNote() == noteTree)
            return it->get();

    return nullptr;
}

// Halves go to the even neighbour: pitches 60 and 61 give 60.5 and so 60, while 61 and 62 give
// 61.5 and so 62.
int RollGrid::getMeanPitch() const
{
    if (noteObjects.empty())
        return 60;

    juce::int64 sum = 0;

    for (auto& noteObject : noteObjects)
        sum += model::Note (noteObject->getNote()).getPitch();

    return utils::roundHalfToEvenToInt ((double) sum / (double) noteObjects.size());
}

// The grid owns the object; the root, the selection, the edited and stale lists and the index hold
// plain pointers to it, which removeNoteObject must clear before the object goes.
void RollGrid::addNote (juce::ValueTree noteTree)
{
    auto noteObject = std::make_unique<RollNote> (getPort(), *this, std::move (noteTree));
    auto& added = *noteObject;

    if (model::Note (added.getNote()).isPhantom())
        added.setBaseColour (RollNote::phantomColour);

    // Never reused within a grid, so it gives both the paint order and a key by which two pointers
    // to the same note end up side by side in collectNotesBetween.
    added.sequence = nextSequence++;
    added.onSpanChanged = [this] (RollNote& n)
    { noteSpanChanged (n); };
    added.onEditedChanged = [this] (RollNote& n)
    { noteEditedChanged (n); };
    added.onSelectedChanged = [this] (RollNote& n)
    { noteSelectedChanged (n); };

    noteObjects.push_back (std::move (noteObject));
    getRoot().addChild (&added);

    // With an invalid index nothing needs noting, as the rebuild walks all note objects and finds
    // this one there.
    if (indexValid)
    {
        added.indexStale = true;
        staleNotes.push_back (&added);
    }
}

// Unhooks the object from everything that points to it and destroys it last, since each step
// before compares against its address or reads its index fields. A tree without a note object is
// ignored.
void RollGrid::removeNoteObject (const juce::ValueTree& noteTree)
{
    auto* noteObject = findNoteObject (noteTree);

    if (noteObject == nullptr)
        return;

    getRoot().removeChild (noteObject);
    selection.erase (std::remove (selection.begin(), selection.end(), noteObject), selection.end());
    editedNotes.erase (std::remove (editedNotes.begin(), editedNotes.end(), noteObject), editedNotes.end());

    if (noteObject->indexStale)
        staleNotes.erase (std::remove (staleNotes.begin(), staleNotes.end(), noteObject), staleNotes.end());

    unfile (*noteObject);

    // Searched from the end like findNoteObject, so emptying a list from its last child finds each
    // object at once and moves few others.
    for (auto it = noteObjects.end(); it != noteObjects.begin();)
    {
        --it;

        if (it->get() == noteObject)
        {
            noteObjects.erase (it);
            break;
        }
    }
}

void RollGrid::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A note of this grid that is selected or deselected repaints only its own area
    // (noteSelectedChanged).
    if (tree.hasType (::ids::NOTE) && property == ::ids::selected && tree.getParent().getParent() == track)
        return;

    // Only a flag is set here, so thousands of property changes in a row end in one repaint.
    // Changes to the snap properties come here too, since they alter the grid lines.
    if (tree.hasType (::ids::NOTE) || tree.hasType (::ids::SNAPPROPS))
    {
        wholeRepaintPending = true;
        triggerAsyncUpdate();
    }
}

// Called by the note object when its "selected" property changes, which is why
// valueTreePropertyChanged leaves that case alone.
void RollGrid::noteSelectedChanged (RollNote& noteObject)
{
    // With the selection frame, which reaches a pixel beyond the note.
    auto area = noteObject.getBounds().getSmallestIntegerContainer().expanded (2);

    // Joined to an area it meets when that leaves little but the two covered, so that a
    // lasso's changes along both of its moving sides make two thin areas, not one large one.
    const auto size = [] (const juce::Rectangle<int>& r) { return (juce::int64) r.getWidth() * r.getHeight(); };

    for (auto it = areasToRepaint.begin(); it != areasToRepaint.end(); ++it)
    {
        const auto joined = it->getUnion (area);

        // Joined when the union is at most one and a half times the two sizes added. Two 20 x 10
        // areas overlapping by half give 300 * 2 <= 400 * 3 and become one; a 100 x 4 strip
        // meeting a 4 x 100 strip at a corner would give 10000 * 2 against 800 * 3 and stays
        // apart.
        if (it->intersects (area) && size (joined) * 2 <= (size (*it) + size (area)) * 3)
        {
            area = joined;
            areasToRepaint.erase (it);
            break;
        }
    }

    areasToRepaint.push_back (area);

    // Past a few areas, one around them all.
    if (areasToRepaint.size() > 16)
    {
        auto all = areasToRepaint.front();
        for (const auto& r : areasToRepaint)
            all = all.getUnion (r);
        areasToRepaint.assign (1, all);
    }

    triggerAsyncUpdate();
}

void RollGrid::handleAsyncUpdate()
{
    // A whole repaint covers the single areas, so they are dropped along with the flag; left
    // behind, they would be painted again at the next update.
    if (wholeRepaintPending)
        repaint();
    else
        for (const auto& area : areasToRepaint)
            repaint (area);

    wholeRepaintPending = false;
    areasToRepaint.clear();
}

void RollGrid::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree& child)
{
    if (child.hasType (::ids::NOTE))
        addNote (child);
}

void RollGrid::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree& child, int)
{
    if (child.hasType (::ids::NOTE))
    {
        removeNoteObject (child);
    }
    else if (child.hasType (::ids::NOTELIST))
    {
        // The whole list went (the track was emptied): its notes go with it.
        for (int i = child.getNumChildren(); --i >= 0;)
            removeNoteObject (child.getChild (i));
    }
}

//==============================================================================
void RollGrid::invalidateBars()
{
    barsValid = false;
    indexValid = false;
}

// Must run before barPositions or bars is read. It costs one comparison when no bar has changed.
void RollGrid::ensureBars()
{
    if (barsWatch != nullptr && barsWatch->getGeneration() != barsSeen)
    {
        barsSeen = barsWatch->getGeneration();
        invalidateBars();
    }

    if (barsValid)
        return;

    bars.clear();
    barPositions.clear();
    longestBar = 0;

    if (scoreTree.isValid())
    {
        for (const auto& barTree : scoreTree.getChildWithName (::ids::BARLIST))
        {
            model::Bar bar (barTree);
            BarEntry entry { bar.getGlobalPos(), bar.getLength(), bar };
            // Starts from 0, so a negative length never lowers it; paintBars relies on it being no
            // less than the length of any bar.
            longestBar = juce::jmax (longestBar, entry.length);
            // With two bars of the same id, emplace keeps the position of the first.
            barPositions.emplace (bar.getId(), entry.globalPos);
            bars.push_back (std::move (entry));
        }
    }

    // Global positions ascend unless the host sent a negative bar length.
    std::stable_sort (bars.begin(), bars.end(),
                      [] (const BarEntry& a, const BarEntry& b)
                      { return a.globalPos < b.globalPos; });
    barsValid = true;
}

// The address stays the same for the life of the grid, but the contents are replaced by a later
// ensureBars, so callers should ask again instead of keeping values.
const std::unordered_map<int, juce::int64>* RollGrid::findBarPositions()
{
    ensureBars();
    return &barPositions;
}

juce::int64 RollGrid::globalTicksOf (int barId, int pos) const
{
    // As the time port places a position: a missing bar puts it at tick 0.
    const auto found = barPositions.find (barId);

    if (found == barPositions.end())
        return 0;

    // Kept within int because the time port takes ticks as int when drawing; the sum is made in 64
    // bits, so it cannot wrap before it is limited.
    return juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                                      found->second + pos);
}

// The span covers whatever the note may draw when it is not being edited. In a bar at tick 0, a
// score note written at 100 for 50 ticks and sounding at 80 for 60 gives 100-150 and 80-140, so it
// is filed as 80-150. Negative durations count as 0, which keeps end from falling before start.
RollGrid::IndexEntry RollGrid::makeIndexEntry (RollNote& noteObject) const
{
    const model::Note n (noteObject.getNote());
    const auto written = globalTicksOf (n.getBarId(), n.getPos());
    auto start = written;
    auto end = written + juce::jmax (0, n.getDur());

    if (n.isScoreNote())
    {
        // The sound span, and the written span, which a shifted note also draws.
        const auto sounding = globalTicksOf (n.getBarId(), n.getSoundPos());
        start = juce::jmin (start, sounding);
        end = juce::jmax (end, sounding + juce::jmax (0, n.getSoundDur()));
    }

    return { start, end, &noteObject };
}

// Clears the note's entry without erasing it: the list keeps its size and its order by start, so
// further binary searches work, and ensureNoteIndex removes the holes in one pass.
void RollGrid::unfile (RollNote& noteObject)
{
    if (!noteObject.indexed)
        return;

    // Looked up by the start it was filed under, not by the note's present position, which may
    // already have changed. Several notes can share a start, so the run of equal ones is walked
    // until the pointer matches.
    auto it = std::lower_bound (noteIndex.begin(), noteIndex.end(), noteObject.indexStart,
                                [] (const IndexEntry& e, juce::int64 t)
                                { return startsBefore (e, t); });

    for (; it != noteIndex.end() && it->start == noteObject.indexStart; ++it)
    {
        if (it->note == &noteObject)
        {
            it->note = nullptr;
            ++removedFromIndex;
            break;
        }
    }

    noteObject.indexed = false;
}

void RollGrid::noteSpanChanged (RollNote& noteObject)
{
    // An invalid index is rebuilt as a whole anyway, and a stale note is already listed; adding it
    // again would file it twice.
    if (!indexValid || noteObject.indexStale)
        return;

    unfile (noteObject);
    noteObject.indexStale = true;
    staleNotes.push_back (&noteObject);
}

void RollGrid::noteEditedChanged (RollNote& noteObject)
{
    // Taken out first in either case, so a note is in the list at most once.
    editedNotes.erase (std::remove (editedNotes.begin(), editedNotes.end(), &noteObject), editedNotes.end());

    if (noteObject.isEdited())
        editedNotes.push_back (&noteObject);
}

// Has three levels of work: a full rebuild after a bar change, a pass that drops cleared entries,
// and a merge of the stale notes. Afterwards each note object has exactly one entry and the list
// ascends by start.
void RollGrid::ensureNoteIndex()
{
    ensureBars();

    if (!indexValid)
    {
        noteIndex.clear();
        noteIndex.reserve (noteObjects.size());
        longestNoteSpan = 0;

        for (auto& noteObject : noteObjects)
            noteIndex.push_back (makeIndexEntry (*noteObject));

        std::sort (noteIndex.begin(), noteIndex.end(),
                   [] (const IndexEntry& a, const IndexEntry& b)
                   { return a.start < b.start; });

        for (auto& entry : noteIndex)
        {
            longestNoteSpan = juce::jmax (longestNoteSpan, entry.end - entry.start);
            entry.note->indexStart = entry.start;
            entry.note->indexed = true;
            entry.note->indexStale = false;
        }

        staleNotes.clear();
        removedFromIndex = 0;
        indexValid = true;
        return;
    }

    // Must come before the merge, which takes the present size as the border between old and new
    // entries.
    if (removedFromIndex > 0)
    {
        noteIndex.erase (std::remove_if (noteIndex.begin(), noteIndex.end(),
                                         [] (const IndexEntry& e)
                                         { return e.note == nullptr; }),
                         noteIndex.end());
        removedFromIndex = 0;
    }

    if (!staleNotes.empty())
    {
        const auto middle = (std::ptrdiff_t) noteIndex.size();

        for (auto* noteObject : staleNotes)
        {
            const auto entry = makeIndexEntry (*noteObject);
            // Only ever grows between rebuilds, even if the longest note has been shortened or
            // removed. A value that is too large merely makes the search in collectNotesBetween
            // start earlier; one that is too small would lose notes.
            longestNoteSpan = juce::jmax (longestNoteSpan, entry.end - entry.start);
            noteObject->indexStart = entry.start;
            noteObject->indexed = true;
            noteObject->indexStale = false;
            noteIndex.push_back (entry);
        }

        staleNotes.clear();
        const auto byStart = [] (const IndexEntry& a, const IndexEntry& b)
        { return a.start < b.start; };
        // Only the new tail is sorted and then merged into the part already in order, so moving
        // three notes among 100000 does not sort the whole list again.
        std::sort (noteIndex.begin() + middle, noteIndex.end(), byStart);
        std::inplace_merge (noteIndex.begin(), noteIndex.begin() + middle, noteIndex.end(), byStart);
    }
}

void RollGrid::collectNotesBetween (double fromTicks, double toTicks, std::vector<RollNote*>& out)
{
    ensureNoteIndex();
    out.clear();

    // Rounded outwards, so that a note touching a fraction of a tick at either edge is kept: 100.4
    // to 200.2 becomes 100 to 201.
    const auto from = (juce::int64) std::floor (fromTicks);
    const auto to = (juce::int64) std::ceil (toTicks);

    // The list is sorted by start, not by end, so the search steps back by the longest span. With
    // 400 as the longest and a range from 1000, it begins at start 600: a note starting at 599
    // ends at 999 at the latest and cannot reach the range.
    auto it = std::lower_bound (noteIndex.begin(), noteIndex.end(), from - longestNoteSpan,
                                [] (const IndexEntry& e, juce::int64 t)
                                { return startsBefore (e, t); });

    for (; it != noteIndex.end() && it->start <= to; ++it)
        if (it->note != nullptr && it->end >= from)
            out.push_back (it->note);

    // Edited notes are drawn at their preview span, wherever that is.
    for (auto* noteObject : editedNotes)
        out.push_back (noteObject);

    // An edited note may also have come from the index. Sorting by sequence puts its two pointers
    // next to each other, which unique needs, and restores the order in which notes overlap.
    std::sort (out.begin(), out.end(), [] (const RollNote* a, const RollNote* b)
               { return a->sequence < b->sequence; });
    out.erase (std::unique (out.begin(), out.end()), out.end());
}

//==============================================================================
void RollGrid::paint (juce::Graphics& g)
{
    const auto clip = g.getClipBounds();
    paintPitchRows (g, clip);

    // paintBars reads the bar list without checking it, so it has to be current by now.
    ensureBars();
    auto& timePort = getPort();
    // The range is wider than the clip because notes can reach past their ticks: they are at least
    // 3 pixels wide, and a selection frame sticks out by one more. Without the margin, a partial
    // repaint would cut off such edges.
    const auto fromTicks = (double) timePort.floatXToTicks ((float) clip.getX() - 8.0f);
    const auto toTicks = (double) timePort.floatXToTicks ((float) clip.getRight() + 2.0f);
    paintBars (g, fromTicks, toTicks);
    paintNotes (g, fromTicks, toTicks);
    paintOutsideRegion (g);
    paintTopShadow (g, getWidth());
}

// Every pitch row met by the clip, black-key rows darker, a line along the top of each E and B row.
void RollGrid::paintPitchRows (juce::Graphics& g, juce::Rectangle<int> clip)
{
    const auto fw = (float) getWidth();
    const auto rowHeight = getRowHeight();
    const auto zoomedRowHeight = getZoomedRowHeight();

    struct Row
    {
        juce::Rectangle<float> area;
        bool blackKey;
        bool lineOnTop;
    };

    std::array<Row, 128> rows;
    size_t numRows = 0;

    for (int i = 0; i < 128; ++i)
    {
        const auto y = contentToScreenY ((float) i * rowHeight);

        if (y > (float) clip.getBottom() || y + zoomedRowHeight < (float) clip.getY())
            continue;

        // Rows run from the highest pitch down: row 0 is pitch 127. The remainders 4 and 11 are E
        // and B, the pitches with no black key above them.
        const auto pitch = 127 - i;
        rows[numRows++] = { { 0.0f, y, fw, zoomedRowHeight }, midi::isBlackKey (pitch), pitch % 12 == 4 || pitch % 12 == 11 };
    }

    // The light colour everywhere but under the black-key rows on whole pixels, which cover
    // what lies under them: each of their pixels is painted once.
    {
        // Starting from the whole clip also paints what lies beyond the 128 rows, which an opaque
        // component has to cover itself. Black-key rows on fractional pixels are not subtracted,
        // since their edges blend with the light colour beneath.
        juce::RectangleList<int> light (clip);

        for (size_t r = 0; r < numRows; ++r)
            if (rows[r].blackKey && rows[r].area == rows[r].area.toNearestInt().toFloat())
                light.subtract (rows[r].area.toNearestInt());

        g.setColour (juce::Colour (rowColour));

        for (const auto& area : light)
            g.fillRect (area);
    }

    for (size_t r = 0; r < numRows; ++r)
    {
        const auto& row = rows[r];

        if (row.blackKey)
        {
            g.setColour (juce::Colour (blackKeyRowColour));

            // Whole-pixel rows take the renderer's integer path.
            if (row.area == row.area.toNearestInt().toFloat())
                g.fillRect (row.area.toNearestInt());
            else
                g.fillRect (row.area);
        }

        if (row.lineOnTop)
        {
            g.setColour (juce::Colour (octaveLineColour));
            g.fillRect (0.0f, row.area.getY(), fw, 1.0f);
        }
    }
}

// The bars met by the clip with their beat and grid lines, then the end of the score.
void RollGrid::paintBars (juce::Graphics& g, double fromTicks, double toTicks)
{
    auto& timePort = getPort();
    const auto fh = (float) getHeight();
    lastPaintedBars = 0;

    const auto from = (juce::int64) std::floor (fromTicks);
    const auto to = (juce::int64) std::ceil (toTicks);
    // Steps back by the longest bar for the same reason as the note search; shorter bars that end
    // before the range are then skipped one by one in the loop.
    auto it = std::lower_bound (bars.begin(), bars.end(), from - longestBar,
                                [] (const BarEntry& e, juce::int64 t)
                                { return e.globalPos < t; });

    for (; it != bars.end() && it->globalPos <= to; ++it)
    {
        if (it->globalPos + juce::jmax<juce::int64> (0, it->length) < from)
            continue;

        const auto x = timePort.ticksToX ((int) it->globalPos);
        g.setColour (juce::Colour (barLineColour));
        g.fillRect (x, 0.0f, 1.0f, fh);
        timePort.paintBeatLines (g, it->bar, juce::Colour (beatLineColour), fh, 0.0f);
        timePort.paintGrid (g, it->bar, fh);
        ++lastPaintedBars;
    }

    g.setColour (juce::Colour (barLineColour));
    g.fillRect (timePort.getScoreEndX(), 0.0f, 2.0f, fh);
}

// The notes met by the clip, in creation order; on a tall enough grid, black bands at the
// top and bottom for the notes out of view, which the notes do not paint over.
void RollGrid::paintNotes (juce::Graphics& g, double fromTicks, double toTicks)
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto withBands = h >= minBandsHeight;

    if (withBands)
    {
        g.setColour (juce::Colours::black);
        g.fillRect (0, 0, w, bandHeight);
        g.fillRect (0, h - bandHeight, w, bandHeight);
        g.saveState();
        // Leaves the outer 2 pixels of each band black. At height 100 the clip covers rows 2 to
        // 97, which just holds the markers at 2 to 5 and 94 to 97, while a selection frame around
        // them is cut there.
        g.reduceClipRegion (0, 2, w, h - 4);
    }

    // Refilled at each paint and good only for this one: removing a note does not take its pointer
    // out of this list.
    collectNotesBetween (fromTicks, toTicks, paintList);

    // Made at the first paint and kept, so the names are not prepared anew each time.
    if (nameStamps == nullptr)
        nameStamps = std::make_unique<NoteNameStamps> (NoteNameStamps::makeForRollNotes());

    for (auto* noteObject : paintList)
        noteObject->paintWith (g, *nameStamps, &barPositions);

    lastPaintedNotes = paintList.size();

    if (withBands)
        g.restoreState();
}

// A veil over what lies outside the active region.
void RollGrid::paintOutsideRegion (juce::Graphics& g)
{
    auto& timePort = getPort();
    const auto fw = (float) getWidth();
    const auto fh = (float) getHeight();

    g.setColour (juce::Colour (outsideRegionColour));
    const auto regionStart = timePort.getRegionStartX();
    const auto regionEnd = timePort.getRegionEndX();

    // Nothing is drawn on a side where the region reaches the edge of the view, which also keeps
    // the widths positive.
    if (regionStart > 0.0f)
        g.fillRect (0.0f, 0.0f, regionStart, fh);

    if (regionEnd < fw)
        g.fillRect (regionEnd, 0.0f, fw - regionEnd, fh);
}

void RollGrid::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // Not passed on to the parent: with Ctrl or Shift the tracker zooms or scrolls
    // horizontally, hearing the wheel as a mouse listener of the track pane.
    if (!event.mods.isShiftDown() && !event.mods.isCtrlDown())
    {
        const auto zoom = port.getZoom();
        // A fifth of the visible height, divided by the zoom because the scroll position is in
        // unzoomed units: height 400 at zoom 2 gives a step of 40.
        const auto step = (float) utils::roundHalfToEven ((double) getHeight() / 5.0 / (double) zoom);
        port.setScrollY (wheel.deltaY > 0.0f ? port.getScrollY() - step : port.getScrollY() + step);
    }

    port.repaintAll();
}

} // namespace tracker::roll
