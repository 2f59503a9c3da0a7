/*
 * Parses the host's score text and fills a model score from it. The static read functions walk the
 * text in its fixed field order and hand each piece to a Records object; ScoreBuilder is the one
 * that writes to a score. A load first reads into a scratch copy, so a broken text leaves the live
 * score alone. A full load or refresh then moves the scratch content in, while a region update
 * rewinds and reads again into the live score. Bars and region must come before tempo and tracks,
 * since the builder uses them to place and filter what follows.
 */
#include "comm/HostScoreLoader.h"
#include "model/AutomationCurve.h"
#include "model/Bar.h"
#include "model/Exception.h"
#include "model/HitPoint.h"
#include "model/Identifiers.h"
#include "model/ModelAccessors.h"
#include "model/SoundSet.h"
#include "model/TempoCurve.h"
#include "model/TrackStyles.h"
#include "model/WingNode.h"
#include "model/midi/MidiNames.h"

#include <limits>

namespace
{
int clampToInt (juce::int64 value) noexcept
{
    // Values outside the int range stop at its nearest end instead of wrapping round: 3000000000
    // becomes 2147483647.
    return static_cast<int> (juce::jlimit<juce::int64> (std::numeric_limits<int>::min(),
                                                        std::numeric_limits<int>::max(),
                                                        value));
}

juce::ValueTree makeWingNode (const HostScoreLoader::Records::WingSide& side, int nodeType)
{
    model::WingNode node { juce::ValueTree (ids::NODE) };
    node.setDist (side.dist);
    // An empty bar or position is stored as -1, which keeps it apart from a real 0. Distance and
    // value are stored as they were read.
    node.setBarId (side.barIdEmpty ? -1 : side.barId);
    node.setPos (side.posEmpty ? -1 : side.pos);
    node.setVal (side.val);
    node.setNodeType (nodeType);
    return node.getTree();
}

HostScoreLoader::Records::WingSide readWingSide (StructuredTextReader& reader)
{
    HostScoreLoader::Records::WingSide side;
    // The record keeps no empty flag for the distance, but the reader call needs a variable to
    // write one to.
    bool distEmpty = true;

    side.dist = reader.readOptionalInt (distEmpty);
    reader.toNextProperty();
    side.barId = reader.readOptionalInt (side.barIdEmpty);
    reader.toNextProperty();
    side.pos = reader.readOptionalInt (side.posEmpty);
    reader.toNextProperty();
    side.val = reader.readOptionalInt (side.valEmpty);
    return side;
}

// A score note complete before it joins its list, its properties in the order that
// Track::addNote and the Note setters give them. A score holds hundreds of thousands of
// notes: set one by one on a listed note, each property costs a change message up the
// tree, and the ninth a second allocation of the property block. The first ten given
// together make JUCE allocate the block once with room for sixteen, as many as it ends
// with when they come one by one, so the model takes no more memory than before; the last
// three then fill that room without a search of more than the block's length.
juce::ValueTree makeScoreNote (int barId, const HostScoreLoader::Records::NoteRecord& record)
{
    // An empty sound duration falls back to the written one: a duration of 480 with no sound
    // duration stores soundDur 480 and useSoundDur false. Velocity and delta fall back to 0, also
    // with their use flags false.
    juce::ValueTree note (ids::NOTE, { { ids::barId, barId },
                                       { ids::pitch, record.pitch },
                                       { ids::pos, record.ticks },
                                       { ids::dur, record.duration },
                                       { ids::type, static_cast<int> (model::Note::scoreNote) },
                                       { ids::soundVel, record.soundVelEmpty ? 0 : record.soundVel },
                                       { ids::useSoundVel, ! record.soundVelEmpty },
                                       { ids::useSoundDur, ! record.soundDurEmpty },
                                       { ids::soundDur, record.soundDurEmpty ? record.duration : record.soundDur },
                                       { ids::soundDelta, record.soundDeltaEmpty ? 0 : record.soundDelta } });

    note.setProperty (ids::useSoundDelta, ! record.soundDeltaEmpty, nullptr);
    note.setProperty (ids::index, record.index, nullptr);
    note.setProperty (ids::potNum, record.potNum, nullptr);
    return note;
}

int wingNodeTypeFromReachShape (const juce::String& reachShape)
{
    // The letters match by exact case. Any other text, the empty one included, gives 0, the same
    // type that left wing nodes are given.
    if (reachShape == "R")
        return model::Node::ramp;

    if (reachShape == "J")
        return model::Node::jump;

    return 0;
}
} // namespace

HostScoreLoader::HostScoreLoader (StructuredTextReader& readerToUse, model::Score& scoreToFill)
    : reader (readerToUse)
    , score (scoreToFill)
{
}

bool HostScoreLoader::load (int mode, model::Transport& transport, juce::ValueTree trackStyles)
{
    lastError.clear();
    // Marks where the record begins, because a region update reads the same text twice.
    const auto start = reader.getMark();

    auto scratch = makeScratchCopy (mode);
    // A full load or a refresh builds its tracks apart from the scratch copy's list (see
    // ScoreBuilder::getOrCreateTrackApart); a region update reads into the copy's own tracks.
    std::vector<juce::ValueTree> tracksApart;

    try
    {
        model::Transport scratchTransport;
        // The nested loader shares this reader but writes to the scratch score and a scratch
        // transport, so an exception leaves the caller's score and transport untouched. The styles
        // are passed as a copy of the handle, since the second read may still need them.
        HostScoreLoader (reader, scratch).loadScoreRecord (mode, scratchTransport, trackStyles, true, mode == regionUpdate ? nullptr : &tracksApart);
    }
    catch (const model::Exception& e)
    {
        lastError = e.getMessage();
        return false;
    }

    if (mode != regionUpdate)
    {
        // From here on nothing is parsed, so no syntax error can interrupt the change to the live
        // score. The delay is set again because the first read gave it to the scratch transport.
        adoptScratchCopy (scratch, tracksApart);
        transport.setPlayLineDelayMillis (model::getSoundSetDelayMillis (score.getSoundSet()));
        return true;
    }

    // A region update adds to what the editor shows: it is read a second time into the
    // score itself, so that the rows see only the notes added. Reading is deterministic,
    // so this pass cannot fail half way.
    reader.rewindTo (start);

    try
    {
        loadScoreRecord (mode, transport, std::move (trackStyles), false);
        return true;
    }
    catch (const model::Exception& e)
    {
        // Reached only if the second read fails where the first succeeded. The records taken
        // before the exception are then already in the live score.
        jassertfalse;
        lastError = e.getMessage();
        return false;
    }
}

namespace
{
void moveChildren (juce::ValueTree from, juce::ValueTree to)
{
    while (from.getNumChildren() > 0)
    {
        // The local handle keeps the child alive between the two calls. JUCE expects a tree to
        // have no parent when it is added to another, so it is removed first.
        auto child = from.getChild (0);
        from.removeChild (0, nullptr);
        to.appendChild (child, nullptr);
    }
}

// Gives the container the properties and the children of the loaded one (the container
// was emptied); the tempo curve's lists one level down.
void adoptContainer (juce::ValueTree loaded, juce::ValueTree container)
{
    // copyPropertiesFrom replaces the whole property set, so a property that the loaded container
    // lacks is also gone from the live one.
    container.copyPropertiesFrom (loaded, nullptr);

    if (! loaded.hasType (ids::CURVE))
    {
        moveChildren (loaded, container);
        return;
    }

    // The curve's direct children are lists. They are matched by type and only their contents
    // move, so the live curve keeps its own list nodes.
    for (const auto& list : loaded)
    {
        auto target = container.getOrCreateChildWithName (list.getType(), nullptr);
        target.copyPropertiesFrom (list, nullptr);
        moveChildren (list, target);
    }
}
} // namespace

void HostScoreLoader::adoptScratchCopy (model::Score& scratch, const std::vector<juce::ValueTree>& tracksApart)
{
    // Whole tracks, bars and points move in as they were read: a row is built once from a
    // complete track, not note by note.
    score.clear();

    auto live = score.getTree();
    const auto& loaded = scratch.getTree();
    live.copyPropertiesFrom (loaded, nullptr);

    for (const auto& child : loaded)
    {
        // The live containers are reused and filled instead of being swapped for the loaded ones,
        // so handles and listeners attached to a container that is still there go on working.
        auto target = live.getOrCreateChildWithName (child.getType(), nullptr);

        // The sound set is copied in place, while the other containers take over the loaded
        // children themselves without copying them.
        if (child.hasType (ids::SOUNDSET))
            target.copyPropertiesAndChildrenFrom (child, nullptr);
        else
            adoptContainer (child, target);

        // The tracks built apart have no parent yet and are complete, so appending each one joins
        // it to the live list in a single step, in the order of the text.
        if (child.hasType (ids::TRACKLIST))
            for (const auto& track : tracksApart)
                target.appendChild (track, nullptr);
    }

    // The file name is a member of the score and not a property of its tree, so copying the tree
    // does not bring it along.
    score.fileName = scratch.fileName;
}

model::Score HostScoreLoader::makeScratchCopy (int mode) const
{
    // A region update adds to everything held. The other modes empty the bars and tracks
    // first: their copies would be thrown away unread.
    const auto& source = score.getTree();
    juce::ValueTree copy;

    if (mode == regionUpdate)
    {
        // A deep copy, so the trial read sees the same bars, tracks and region as the second read
        // will, without sharing a node with the live score.
        copy = source.createCopy();
    }
    else
    {
        copy = juce::ValueTree (source.getType());
        copy.copyPropertiesFrom (source, nullptr);

        for (const auto& child : source)
        {
            if (child.hasType (ids::BARLIST) || child.hasType (ids::TRACKLIST))
            {
                // Only the children are left out. The list's own properties are still carried
                // over, as they are for the score itself.
                juce::ValueTree emptyList (child.getType());
                emptyList.copyPropertiesFrom (child, nullptr);
                copy.appendChild (emptyList, nullptr);
            }
            else
            {
                copy.appendChild (child.createCopy(), nullptr);
            }
        }
    }

    model::Score scratch (copy);
    scratch.fileName = score.fileName;
    return scratch;
}

//==============================================================================
// Takes the records of a score text into a score: a whole score in one of the load modes,
// or on its own the tempo record or the hit points.
class HostScoreLoader::ScoreBuilder final : public Records
{
public:
    // The builder that loads a whole score. A null tracksBuiltApart means that tracks are taken
    // from the score's own list. The score, the transport and that vector are not owned and must
    // outlive the builder.
    ScoreBuilder (model::Score& scoreToFill, int loadMode, model::Transport* transportToUse, juce::ValueTree styles,
                  bool buildNotesWhole, std::vector<juce::ValueTree>* tracksBuiltApart)
        : score (scoreToFill)
        , mode (loadMode)
        , transport (transportToUse)
        , trackStyles (std::move (styles))
        , notesWhole (buildNotesWhole)
        , tracksApart (tracksBuiltApart)
    {
    }

    // The tempo record or the hit points alone, as a region change leaves them.
    ScoreBuilder (model::Score& scoreToFill, int regionChangeOfUpdate)
        : score (scoreToFill)
        , mode (regionUpdate)
        , regionChange (regionChangeOfUpdate)
    {
    }

    void soundSetName (const juce::String& name) override
    {
        const auto soundSet = score.getSoundSet();
        model::applySoundSetName (soundSet, name);
        // The delay is read after the name is applied, so it belongs to the new sound set.
        transport->setPlayLineDelayMillis (model::getSoundSetDelayMillis (soundSet));
    }

    void fileName (const juce::String& name) override
    {
        // Only the ending is cut, in upper or lower case: both "Song.sib" and "Song.SIB" become
        // "Song".
        score.fileName = name.endsWithIgnoreCase (".sib") ? name.dropLastCharacters (4) : name;
    }

    void lastPoser (int barId, int ticks) override { score.setLastPoser ({ barId, ticks }); }

    void bar (const BarRecord& record) override
    {
        model::Bar bar (score.getOrCreateBar (record.barId));
        bar.setExtNumber (record.extNumber);
        score.setBarLength (record.barId, record.length);

        // A bar whose record has no meter is not given one here; in a region update it keeps the
        // meter it already had.
        if (record.hasMeter)
            bar.setMeter (record.numerator, record.denominator);
    }

    void region (int firstBarId, int lastBarId) override
    {
        // A full load takes the region as given, a region update can only widen it, and a refresh
        // ignores the one in the text.
        if (mode == fullLoad)
        {
            score.setActiveRegionBars (firstBarId, lastBarId);
        }
        else if (mode == regionUpdate)
        {
            // With bars 5 to 8 active, a text for 4 to 8 moves the start to 4 and records
            // regionWidenedAtStart. The tempo and wing records read later use that to decide which
            // side to replace.
            if (const auto region = score.getActiveRegion(); firstBarId < region.start.barId)
            {
                score.setActiveRegionBars (firstBarId, region.end.barId);
                regionChange = regionWidenedAtStart;
            }

            // The region is fetched again because the step above may have moved its start; an
            // older copy would put the former start back.
            if (const auto region = score.getActiveRegion(); lastBarId > region.end.barId)
            {
                score.setActiveRegionBars (region.start.barId, lastBarId);
                regionChange = regionWidenedAtEnd;
            }
        }
    }

    void tempoStartLevel (float level) override
    {
        const auto curve = score.getTempoCurve();

        // The start level belongs to the left edge of the region, so growth at the end leaves it
        // as it was.
        if (regionChange != regionWidenedAtEnd)
            tempoCurve::setStartLevel (curve, level);
    }

    void tempoPointsBegin() override
    {
        // Only the wing on the side that grew is emptied, because the points beyond the old edge
        // no longer describe what lies outside the region.
        if (regionChange == regionWidenedAtStart)
            tempoCurve::clearLeftWing (score.getTempoCurve());
        else if (regionChange == regionWidenedAtEnd)
            tempoCurve::clearRightWing (score.getTempoCurve());
    }

    void tempoPoint (const juce::StringArray& elements) override
    {
        const auto point = makeTempoPoint (score, elements);

        // Elements that do not make up a point are passed over without ending the load.
        if (! point.has_value())
            return;

        auto curve = score.getTempoCurve();

        switch (point->getType())
        {
            // A wing point is taken unless the region grew on the opposite side, whose text must
            // not disturb this wing. With the region unchanged, both wings are taken. Sorting
            // restores position order after each insertion.
            case model::CurvePoint::leftWing:
                if (regionChange != regionWidenedAtEnd)
                {
                    tempoCurve::setLeftWingPoint (curve, point->getTree());
                    tempoCurve::sortByPoser (tempoCurve::getLeftWing (curve));
                }
                break;

            case model::CurvePoint::rightWing:
                if (regionChange != regionWidenedAtStart)
                {
                    tempoCurve::setRightWingPoint (curve, point->getTree());
                    tempoCurve::sortByPoser (tempoCurve::getRightWing (curve));
                }
                break;

            // Points inside the region are put on the curve whichever side grew.
            case model::CurvePoint::node:
            case model::CurvePoint::mark:
            case model::CurvePoint::probe:
                tempoCurve::putPoint (curve, point->getTree());
                break;
        }
    }

    void hitPointsBegin() override
    {
        hitPointList = score.getHitPointList();
        // The list is replaced in every load mode, region updates included, so the text must carry
        // all the hit points that are to remain.
        model::clearHitPoints (hitPointList);
    }

    void hitPoint (const HitPointRecord& record) override
    {
        // A hit point in a bar that the score does not hold is dropped. This relies on the bars
        // having been read before.
        if (! score.getBar (record.barId).isValid())
            return;

        model::HitPoint hitPoint { juce::ValueTree (ids::HITPOINT) };
        hitPoint.setId (record.id);
        hitPoint.setBarId (record.barId);
        hitPoint.setPos (record.pos);
        hitPoint.setTimeMillis (record.timeMillis);
        hitPoint.setLabel (record.label);
        model::appendHitPoint (hitPointList, hitPoint.getTree());
    }

    void track (const TrackRecord& record) override
    {
        currentTrack = model::Track (tracksApart != nullptr ? getOrCreateTrackApart (record.trackId)
                                                            : score.getOrCreateTrack (record.trackId));
        auto& t = currentTrack;
        // Both caches belong to the previous track. If they were kept, this track's first notes or
        // a run of nodes for the same controller would land in that track.
        noteList = {};
        controlCurve = {};

        // A region update keeps the notes and curves already there and adds to them.
        if (mode == fullLoad || mode == refresh)
        {
            t.clearNotes();
            t.clearCurves();
        }

        t.setName (record.name);
        t.setShortName (record.shortName);
        t.setInstrumentType (record.instrumentType);
        // The style lookup is given the track itself, so it runs after the names and instrument
        // type have been set from the record.
        t.setColor (property::getColour (trackStyles::findStyleFor (trackStyles, t), ids::color));
        t.setSolo (record.solo == 'T');

        switch (record.mute)
        {
            case 'H': t.setMute (model::Track::halfMuted); break;
            case 'M': t.setMute (model::Track::muted); break;
            case 'N': t.setMute (model::Track::notMuted); break;
            // An unknown letter leaves the mute state as it was.
            default: break;
        }
    }

    void wing (int controlId, const WingSide& left, const WingSide& right, const juce::String& reachShape) override
    {
        auto& t = currentTrack;

        // Wings follow the same rule as the tempo curve: growth at the end leaves the left wing
        // alone, growth at the start the right one. The old node is removed first, so a side that
        // removes its wing ends up with none.
        if (regionChange != regionWidenedAtEnd)
        {
            t.removeLeftWingNode (controlId);

            if (! left.removesWing())
                t.addLeftWingNode (controlId, makeWingNode (left, 0));
        }

        if (regionChange != regionWidenedAtStart)
        {
            t.removeRightWingNode (controlId);

            if (! right.removesWing())
                t.addRightWingNode (controlId, makeWingNode (right, wingNodeTypeFromReachShape (reachShape)));
        }
    }

    void trackBar (int barId) override
    {
        // Length and global position come from the score's bar, which is why the bar records must
        // precede the tracks. Emptying the track bar drops what an earlier load put under it.
        const model::Bar bar (getOrCreateBarOfTrackBar (barId));
        currentTrack.getOrCreateTrackBar (barId, bar.getLength(), bar.getGlobalPos()).removeAllChildren (nullptr);
    }

    void note (int barId, const NoteRecord& record) override
    {
        // Used for a region update's second read: the note is added to the live track first, and
        // its sound values are then set one by one.
        if (! notesWhole)
        {
            auto note = currentTrack.addNote (barId, record.ticks, record.pitch, record.duration, model::Note::scoreNote);
            note.setSoundVel (record.soundVelEmpty ? 0 : record.soundVel);
            note.setUseSoundVel (! record.soundVelEmpty);
            note.setSoundDur (record.soundDurEmpty ? record.duration : record.soundDur);
            note.setUseSoundDur (! record.soundDurEmpty);
            note.setSoundDelta (record.soundDeltaEmpty ? 0 : record.soundDelta);
            note.setUseSoundDelta (! record.soundDeltaEmpty);
            note.setIndex (record.index);
            note.setPotNum (record.potNum);
            return;
        }

        // The list is made with the track's first note, where addNote would make it.
        if (! noteList.isValid())
            noteList = currentTrack.getOrCreateNoteList();

        noteList.appendChild (makeScoreNote (barId, record), nullptr);
    }

    void controllerNode (int control, int barId, int ticks, int value, int nodeType) override
    {
        // A track bar's nodes mostly belong to one controller: its curve is looked up once
        // for a run of them.
        if (control != curveControl || ! controlCurve.isValid())
        {
            // The cached curve belongs to the current track and to curveControl; track() drops it,
            // which forces a new lookup here.
            controlCurve = currentTrack.getOrCreateCurve (control);
            curveControl = control;
        }

        auCurve::putNode (controlCurve, barId, ticks, value, nodeType);
    }

    void phantomNote (const NoteSpan& span) override
    {
        // Global positions let a note run across bar lines: on at 9600 and off at 10080 gives a
        // duration of 480. The subtraction is done in 64 bits and then clamped, so it cannot wrap.
        const auto on = static_cast<juce::int64> (score.toGlobalPos (span.onBarId, span.onPos));
        const auto off = static_cast<juce::int64> (score.toGlobalPos (span.offBarId, span.offPos));

        auto note = currentTrack.addNote (span.onBarId, span.onPos, span.pitch, clampToInt (off - on), model::Note::phantomNote);
        note.setVel (span.velocity);
    }

private:
    // A track as Score::getOrCreateTrack makes it, but kept out of the score's list: listing
    // a track walks every node under it (JUCE tells each one of its new parent), and a track
    // listed in the scratch copy would be walked twice more, leaving the copy and joining the
    // score, each time over memory long gone from the cache.
    juce::ValueTree getOrCreateTrackApart (int trackId)
    {
        // A track id that occurs twice in the text must give the same track, as it would with the
        // score's own list.
        for (const auto& track : *tracksApart)
            if (model::Track (track).getId() == trackId)
                return track;

        model::Track track { juce::ValueTree (ids::TRACK) };
        track.setId (trackId);
        tracksApart->push_back (track.getTree());
        return track.getTree();
    }

    // Every track lists the same bars in the same order: the bar after the one a track bar
    // found last is tried before a search.
    juce::ValueTree getOrCreateBarOfTrackBar (int barId)
    {
        const auto barList = score.getBarList();

        // getChild returns an invalid tree for an index past the end, so the guess needs no range
        // check.
        if (const auto next = barList.getChild (nextBarIndex); next.isValid() && model::Bar (next).getId() == barId)
        {
            ++nextBarIndex;
            return next;
        }

        // With bars 5, 6 and 7, the first track leaves the index at 3. The next track's bar 5
        // misses there and is searched for, the index becomes 1, and bars 6 and 7 are then found
        // directly.
        auto bar = score.getOrCreateBar (barId);
        nextBarIndex = score.getBarList().indexOf (bar) + 1;
        return bar;
    }

    model::Score& score;
    int mode;
    model::Transport* transport = nullptr;
    juce::ValueTree trackStyles;
    int regionChange = regionUnchanged;
    bool notesWhole = false;
    juce::ValueTree hitPointList;
    model::Track currentTrack { juce::ValueTree() };
    juce::ValueTree noteList;
    juce::ValueTree controlCurve;
    int curveControl = 0;
    std::vector<juce::ValueTree>* tracksApart = nullptr;
    int nextBarIndex = 0;
};

void HostScoreLoader::loadScoreRecord (int mode, model::Transport& transport, juce::ValueTree trackStyles, bool buildNotesWhole,
                                       std::vector<juce::ValueTree>* tracksApart)
{
    // In load this clears the scratch copy and not the live score, which adoptScratchCopy clears
    // once the text has been read whole.
    if (mode == fullLoad || mode == refresh)
        score.clear();

    ScoreBuilder builder (score, mode, &transport, std::move (trackStyles), buildNotesWhole, tracksApart);
    readScoreRecord (reader, builder);
}

void HostScoreLoader::loadHitPoints()
{
    // Reads straight into the score without a scratch copy. An exception goes to the caller, with
    // the old points already cleared and those read so far in place.
    ScoreBuilder builder (score, regionUnchanged);
    readHitPoints (reader, builder);
}

void HostScoreLoader::loadTempoCurve (int regionChange)
{
    score.getTempoCurve();
    // The region change comes from the caller, because a tempo record on its own has no region
    // from which to derive it.
    ScoreBuilder builder (score, regionChange);
    readTempoRecord (reader, builder);
}

void HostScoreLoader::scan (StructuredTextReader& reader)
{
    // The same reading functions run as in a load, so the text meets the same syntax checks and
    // any exception goes to the caller, but no score takes part.
    Records nothing;
    readScoreRecord (reader, nothing);
}

//==============================================================================
void HostScoreLoader::readScoreRecord (StructuredTextReader& reader, Records& records)
{
    // The order of these reads is the format itself. Each toNextProperty steps over one separator,
    // so adding, dropping or moving a field here shifts every field behind it.
    reader.beginStruct();
    records.soundSetName (reader.readQuotedString());

    reader.toNextProperty();
    records.fileName (reader.readQuotedString());

    reader.toNextProperty();
    const auto lastBarId = reader.readInt();
    reader.toNextProperty();
    const auto lastTicks = reader.readInt();
    records.lastPoser (lastBarId, lastTicks);

    reader.toNextProperty();
    readBars (reader, records);

    reader.toNextProperty();
    readRegion (reader, records);

    reader.toNextProperty();
    readTempoRecord (reader, records);

    reader.toNextProperty();
    readHitPoints (reader, records);

    reader.toNextProperty();
    reader.beginArray ('S');

    while (reader.hasNextElement())
        readTrack (reader, records);

    reader.endArray();
    reader.endStruct();
}

void HostScoreLoader::readBars (StructuredTextReader& reader, Records& records)
{
    reader.beginArray ('B');

    while (reader.hasNextElement())
    {
        Records::BarRecord bar;
        reader.beginStruct();
        bar.barId = reader.readInt();
        reader.toNextProperty();
        bar.extNumber = reader.readInt();
        reader.toNextProperty();
        // A false result means that the bar has no meter of its own; numerator and denominator are
        // then not to be used.
        bar.hasMeter = reader.readFraction (bar.numerator, bar.denominator);
        reader.toNextProperty();
        bar.length = reader.readInt();
        records.bar (bar);
        reader.endStruct();
    }

    reader.endArray();
}

void HostScoreLoader::readRegion (StructuredTextReader& reader, Records& records)
{
    reader.beginStruct();
    const auto firstBarId = reader.readInt();
    reader.toNextProperty();
    const auto lastBarId = reader.readInt();
    records.region (firstBarId, lastBarId);
    reader.endStruct();
}

void HostScoreLoader::readTempoRecord (StructuredTextReader& reader, Records& records)
{
    reader.beginStruct ('T');
    records.tempoStartLevel (reader.readFloat());

    reader.toNextProperty();
    reader.beginArray();
    // Announced before the first point, so that a builder clears a wing before new points arrive
    // and not after.
    records.tempoPointsBegin();

    while (reader.hasNextElement())
    {
        // A point cannot begin with "|" or "}": the pipe field would consume nothing and
        // the loop would never end.
        if (const auto c = reader.peekChar(); c == '|' || c == '}')
            throw model::Exception ("loadTempoCurve: unexpected '" + juce::String::charToString (c) + "'");

        records.tempoPoint (reader.readPipeList());
    }

    reader.endArray();
    reader.endStruct();
}

void HostScoreLoader::readHitPoints (StructuredTextReader& reader, Records& records)
{
    records.hitPointsBegin();
    reader.beginArray();

    while (reader.hasNextElement())
    {
        Records::HitPointRecord hitPoint;

        reader.beginStruct();
        hitPoint.id = reader.readInt();
        reader.toNextProperty();
        hitPoint.barId = reader.readInt();
        reader.toNextProperty();
        hitPoint.pos = reader.readInt();
        reader.toNextProperty();
        hitPoint.timeMillis = reader.readInt();
        reader.toNextProperty();
        hitPoint.label = reader.readQuotedString();
        reader.endStruct();

        records.hitPoint (hitPoint);
    }

    reader.endArray();
}

//==============================================================================
void HostScoreLoader::readTrack (StructuredTextReader& reader, Records& records)
{
    // The buffers live in the reader and are reused from track to track. Without clearing, a note
    // left open in one track could be ended by an event of the next.
    reader.noteEvents.clear();
    reader.openNoteSpans.clear();
    reader.noteSpans.clear();

    Records::TrackRecord track;
    reader.beginStruct();
    track.trackId = reader.readInt();
    reader.toNextProperty();
    track.name = reader.readQuotedString();
    reader.toNextProperty();
    track.shortName = reader.readQuotedString();
    reader.toNextProperty();
    track.instrumentType = reader.readQuotedString();
    reader.toNextProperty();
    track.solo = reader.readChar();
    reader.toNextProperty();
    track.mute = reader.readChar();
    records.track (track);

    reader.toNextProperty();
    reader.beginArray();

    while (reader.hasNextElement())
        readWing (reader, records);

    reader.endArray();

    reader.toNextProperty();
    reader.beginArray();

    while (reader.hasNextElement())
        readTrackBar (reader, records);

    reader.endArray();

    reader.toNextProperty();
    // These events are appended to those that the track bars collected, so a note begun in a bar
    // can find its end in this list. Pairing has to wait until both are in.
    readNoteEvents (reader);

    pairNoteEvents (reader);

    for (const auto& span : reader.noteSpans)
        records.phantomNote (span);

    reader.endStruct();
}

void HostScoreLoader::readWing (StructuredTextReader& reader, Records& records)
{
    reader.beginStruct();

    const auto controlText = reader.readRawText();
    // An empty control text becomes -1 and is not handed to the name lookup.
    const int controlId = controlText.isEmpty() ? -1 : midi::controlIdFromText (controlText);

    reader.toNextProperty();
    const auto left = readWingSide (reader);
    reader.toNextProperty();
    const auto right = readWingSide (reader);
    reader.toNextProperty();
    const auto reachShape = reader.readRawText();
    records.wing (controlId, left, right, reachShape);

    reader.endStruct();
}

void HostScoreLoader::readTrackBar (StructuredTextReader& reader, Records& records)
{
    reader.beginStruct();
    const auto barId = reader.readInt();
    // Announced before its contents, so that the builder has emptied the track bar when the notes
    // and nodes arrive.
    records.trackBar (barId);

    reader.toNextProperty();
    reader.beginArray();

    while (reader.hasNextElement())
    {
        Records::NoteRecord note;
        reader.beginStruct();
        note.potNum = reader.readInt();
        reader.toNextProperty();
        note.ticks = reader.readInt();
        reader.toNextProperty();
        note.duration = reader.readInt();
        reader.toNextProperty();

        reader.beginArray();

        // The index counts the pitches within one outer element and starts again at 0 for the
        // next. These notes share the element's potNum, ticks and duration.
        for (note.index = 0; reader.hasNextElement(); ++note.index)
        {
            reader.beginStruct();
            note.pitch = reader.readInt();
            reader.toNextProperty();
            // The record is reused for each pitch, so the empty flags are set again before each
            // read and do not carry over from the pitch before.
            note.soundVelEmpty = true;
            note.soundVel = reader.readOptionalInt (note.soundVelEmpty);
            reader.toNextProperty();
            note.soundDurEmpty = true;
            note.soundDur = reader.readOptionalInt (note.soundDurEmpty);
            reader.toNextProperty();
            note.soundDeltaEmpty = true;
            note.soundDelta = reader.readOptionalInt (note.soundDeltaEmpty);
            records.note (barId, note);
            reader.endStruct();
        }

        reader.endArray();
        reader.endStruct();
    }

    reader.endArray();

    reader.toNextProperty();
    reader.beginArray();

    // Tokens may leave out what the one before them stated. The state begins afresh with each bar,
    // so a bar's first token cannot lean on the bar before.
    NodeTokenState state;

    while (reader.hasNextElement())
    {
        reader.beginStruct();
        const auto ticks = reader.readInt();
        reader.toNextProperty();
        parseNodeToken (reader.readQuotedBytes(), state);

        // Controller nodes go out at once. Note events wait in the reader, because a note may end
        // in a later bar. Any other kind is passed over.
        if (state.kind == 1)
            records.controllerNode (state.control, barId, ticks, state.value, state.nodeType);
        else if (state.kind == 2)
            reader.noteEvents.push_back ({ barId, ticks, state.control, state.value });

        reader.endStruct();
    }

    reader.endArray();
    reader.endStruct();
}

void HostScoreLoader::readNoteEvents (StructuredTextReader& reader)
{
    reader.beginArray();

    while (reader.hasNextElement())
    {
        NoteEvent event;

        reader.beginStruct();
        event.barId = reader.readInt();
        reader.toNextProperty();
        event.pos = reader.readInt();
        reader.toNextProperty();
        event.pitch = reader.readInt();
        reader.toNextProperty();
        event.velocity = reader.readInt();
        reader.endStruct();

        reader.noteEvents.push_back (event);
    }

    reader.endArray();
}

//==============================================================================
void HostScoreLoader::parseNodeToken (std::string_view token, NodeTokenState& state)
{
    constexpr auto none = std::string_view::npos;
    const auto comma = token.find (',');

    // The number from behind the marker up to the comma; 0 without a comma behind it.
    const auto numberAfter = [&] (size_t marker)
    {
        // Also covers a comma placed before the marker. "C,5" has nothing between marker and
        // comma, so its control is 0 and its value 5.
        if (comma == none || comma <= marker + 1)
            return 0;

        return parseJuceInt (token.data() + marker + 1, token.data() + comma);
    };

    // "~-C7,100" sets control 7, kind 1, value 100 and node type ramp. A following "90" has no
    // marker and so keeps all of these but the value. "N60,0" switches to kind 2 with control 60
    // and value 0.
    auto marker = token.find ('C');

    if (marker != none)
    {
        state.control = numberAfter (marker);
        state.kind = 1;
    }
    else if ((marker = token.find ('B')) != none)
    {
        state.control = midi::pitchBendControlId;
        state.kind = 1;
    }
    else if ((marker = token.find ('N')) != none)
    {
        state.control = numberAfter (marker);
        state.kind = 2;
    }

    // Without a comma the whole token is the value, which is how the short form works.
    const auto valueBegin = comma == none ? size_t { 0 } : comma + 1;
    state.value = parseJuceInt (token.data() + valueBegin, token.data() + token.size());

    if (state.kind == 1 && marker != none)
    {
        // Only these two prefixes change the node type. With any other, or none, the type of the
        // earlier token stays in force.
        const auto prefix = token.substr (0, marker);

        if (prefix == "~")
            state.nodeType = model::Node::jump;
        else if (prefix == "~-")
            state.nodeType = model::Node::ramp;
    }
}

void HostScoreLoader::pairNoteEvents (StructuredTextReader& reader)
{
    reader.openNoteSpans.clear();
    reader.noteSpans.clear();

    for (const auto& event : reader.noteEvents)
    {
        if (event.velocity > 0)
        {
            // try_emplace keeps the entry already there: a second start of the same pitch before
            // its end is ignored, and the span runs from the first. The -1 values stand for an end
            // not yet known.
            reader.openNoteSpans.try_emplace (event.pitch, NoteSpan { event.barId, event.pos, -1, -1, event.pitch, event.velocity });
            continue;
        }

        // Velocity 0 or less ends a note. Pitch 60 started in bar 3 at 0 and ended in bar 4 at 240
        // becomes one span. An end with no open note is ignored, and a note that never ends gives
        // no span. Spans are listed in the order of their ends.
        if (const auto open = reader.openNoteSpans.find (event.pitch); open != reader.openNoteSpans.end())
        {
            auto span = open->second;
            span.offBarId = event.barId;
            span.offPos = event.pos;
            reader.noteSpans.push_back (span);
            reader.openNoteSpans.erase (open);
        }
    }
}
