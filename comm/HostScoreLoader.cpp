#include "comm/HostScoreLoader.h"
#include "model/AutomationCurve.h"
#include "model/Bar.h"
#include "model/Exception.h"
#include "model/HitPoint.h"
#include "model/Identifiers.h"
#include "model/ModelAccessors.h"
#include "model/SoundSet.h"
#include "model/TrackStyles.h"
#include "model/WingNode.h"
#include "model/midi/MidiNames.h"

#include <limits>

namespace
{
int clampToInt (juce::int64 value) noexcept
{
    return static_cast<int> (juce::jlimit<juce::int64> (std::numeric_limits<int>::min(),
                                                        std::numeric_limits<int>::max(),
                                                        value));
}

// One side of a wing record: distance, bar id, ticks and value, each possibly empty.
struct WingFields
{
    int dist = 0;
    int barId = 0;
    int pos = 0;
    int val = 0;
    bool barIdEmpty = true;
    bool posEmpty = true;
    bool valEmpty = true;

    bool removesWing() const noexcept { return valEmpty || val == -1; }

    juce::ValueTree makeNode (int nodeType) const
    {
        model::WingNode node { juce::ValueTree (ids::NODE) };
        node.setDist (dist);
        node.setBarId (barIdEmpty ? -1 : barId);
        node.setPos (posEmpty ? -1 : pos);
        node.setVal (val);
        node.setNodeType (nodeType);
        return node.getTree();
    }
};

WingFields readWingFields (StructuredTextReader& reader)
{
    WingFields fields;
    bool distEmpty = true;

    fields.dist = reader.readOptionalInt (distEmpty);
    reader.toNextProperty();
    fields.barId = reader.readOptionalInt (fields.barIdEmpty);
    reader.toNextProperty();
    fields.pos = reader.readOptionalInt (fields.posEmpty);
    reader.toNextProperty();
    fields.val = reader.readOptionalInt (fields.valEmpty);
    return fields;
}

int wingNodeTypeFromReachShape (const juce::String& reachShape)
{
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
    const auto start = reader.getMark();

    auto scratch = makeScratchCopy (mode);

    try
    {
        model::Transport scratchTransport;
        HostScoreLoader (reader, scratch).loadScoreRecord (mode, scratchTransport, trackStyles);
    }
    catch (const model::Exception& e)
    {
        lastError = e.getMessage();
        return false;
    }

    if (mode != regionUpdate)
    {
        adoptScratchCopy (scratch);
        transport.setPlayLineDelayMillis (model::getSoundSetDelayMillis (score.getSoundSet()));
        return true;
    }

    // A region update adds to what the editor shows: it is read a second time into the
    // score itself, so that the rows see only the notes added. Reading is deterministic,
    // so this pass cannot fail half way.
    reader.rewindTo (start);

    try
    {
        loadScoreRecord (mode, transport, std::move (trackStyles));
        return true;
    }
    catch (const model::Exception& e)
    {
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
        auto child = from.getChild (0);
        from.removeChild (0, nullptr);
        to.appendChild (child, nullptr);
    }
}

// Gives the container the properties and the children of the loaded one (the container
// was emptied); the tempo curve's lists one level down.
void adoptContainer (juce::ValueTree loaded, juce::ValueTree container)
{
    container.copyPropertiesFrom (loaded, nullptr);

    if (! loaded.hasType (ids::CURVE))
    {
        moveChildren (loaded, container);
        return;
    }

    for (const auto& list : loaded)
    {
        auto target = container.getOrCreateChildWithName (list.getType(), nullptr);
        target.copyPropertiesFrom (list, nullptr);
        moveChildren (list, target);
    }
}
} // namespace

void HostScoreLoader::adoptScratchCopy (model::Score& scratch)
{
    // Whole tracks, bars and points move in as they were read: a row is built once from a
    // complete track, not note by note.
    score.clear();

    auto live = score.getTree();
    const auto& loaded = scratch.getTree();
    live.copyPropertiesFrom (loaded, nullptr);

    for (const auto& child : loaded)
    {
        auto target = live.getOrCreateChildWithName (child.getType(), nullptr);

        if (child.hasType (ids::SOUNDSET))
            target.copyPropertiesAndChildrenFrom (child, nullptr);
        else
            adoptContainer (child, target);
    }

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

void HostScoreLoader::loadScoreRecord (int mode, model::Transport& transport, juce::ValueTree trackStyles)
{
    if (mode == fullLoad || mode == refresh)
        score.clear();

    reader.beginStruct();

    const auto soundSet = score.getSoundSet();
    model::applySoundSetName (soundSet, reader.readQuotedString());
    transport.setPlayLineDelayMillis (model::getSoundSetDelayMillis (soundSet));

    reader.toNextProperty();
    auto fileName = reader.readQuotedString();

    if (fileName.endsWithIgnoreCase (".sib"))
        fileName = fileName.dropLastCharacters (4);

    score.fileName = fileName;

    reader.toNextProperty();
    const auto lastBarId = reader.readInt();
    reader.toNextProperty();
    const auto lastTicks = reader.readInt();
    score.setLastPoser ({ lastBarId, lastTicks });

    reader.toNextProperty();
    loadBars();

    reader.toNextProperty();
    const auto regionChange = loadRegion (mode);

    reader.toNextProperty();
    loadTempoCurve (regionChange);

    reader.toNextProperty();
    loadHitPoints();

    reader.toNextProperty();
    reader.beginArray ('S');

    while (reader.hasNextElement())
        loadTrack (mode, regionChange, trackStyles);

    reader.endArray();
    reader.endStruct();
}

void HostScoreLoader::loadBars()
{
    reader.beginArray ('B');

    while (reader.hasNextElement())
    {
        reader.beginStruct();
        const auto barId = reader.readInt();
        reader.toNextProperty();
        const auto extNumber = reader.readInt();
        reader.toNextProperty();
        int num = 0;
        int den = 0;
        const auto hasMeter = reader.readFraction (num, den);
        reader.toNextProperty();
        const auto length = reader.readInt();

        model::Bar bar (score.getOrCreateBar (barId));
        bar.setExtNumber (extNumber);
        score.setBarLength (barId, length);

        if (hasMeter)
            bar.setMeter (num, den);

        reader.endStruct();
    }

    reader.endArray();
}

int HostScoreLoader::loadRegion (int mode)
{
    reader.beginStruct();
    const auto firstBarId = reader.readInt();
    reader.toNextProperty();
    const auto lastBarId = reader.readInt();

    auto regionChange = regionUnchanged;

    if (mode == fullLoad)
    {
        score.setActiveRegionBars (firstBarId, lastBarId);
    }
    else if (mode == regionUpdate)
    {
        if (const auto region = score.getActiveRegion(); firstBarId < region.start.barId)
        {
            score.setActiveRegionBars (firstBarId, region.end.barId);
            regionChange = regionWidenedAtStart;
        }

        if (const auto region = score.getActiveRegion(); lastBarId > region.end.barId)
        {
            score.setActiveRegionBars (region.start.barId, lastBarId);
            regionChange = regionWidenedAtEnd;
        }
    }

    reader.endStruct();
    return regionChange;
}

void HostScoreLoader::loadHitPoints()
{
    auto hitPointList = score.getHitPointList();
    model::clearHitPoints (hitPointList);

    reader.beginArray();

    while (reader.hasNextElement())
    {
        model::HitPoint hitPoint { juce::ValueTree (ids::HITPOINT) };

        reader.beginStruct();
        hitPoint.setId (reader.readInt());
        reader.toNextProperty();
        hitPoint.setBarId (reader.readInt());
        reader.toNextProperty();
        hitPoint.setPos (reader.readInt());
        reader.toNextProperty();
        hitPoint.setTimeMillis (reader.readInt());
        reader.toNextProperty();
        hitPoint.setLabel (reader.readQuotedString());
        reader.endStruct();

        if (score.getBar (hitPoint.getBarId()).isValid())
            model::appendHitPoint (hitPointList, hitPoint.getTree());
    }

    reader.endArray();
}

//==============================================================================
void HostScoreLoader::loadTrack (int mode, int regionChange, juce::ValueTree trackStyles)
{
    reader.noteEvents.clear();
    reader.openNoteSpans.clear();
    reader.noteSpans.clear();

    reader.beginStruct();
    const auto trackId = reader.readInt();
    model::Track track (score.getOrCreateTrack (trackId));

    if (mode == fullLoad || mode == refresh)
    {
        track.clearNotes();
        track.clearCurves();
    }

    reader.toNextProperty();
    track.setName (reader.readQuotedString());
    reader.toNextProperty();
    track.setShortName (reader.readQuotedString());
    reader.toNextProperty();
    track.setInstrumentType (reader.readQuotedString());

    track.setColor (property::getColour (trackStyles::findStyleFor (trackStyles, track), ids::color));

    reader.toNextProperty();
    track.setSolo (reader.readChar() == 'T');

    reader.toNextProperty();

    switch (reader.readChar())
    {
        case 'H': track.setMute (model::Track::halfMuted); break;
        case 'M': track.setMute (model::Track::muted); break;
        case 'N': track.setMute (model::Track::notMuted); break;
        default: break;
    }

    reader.toNextProperty();
    reader.beginArray();

    while (reader.hasNextElement())
        loadWing (track, regionChange);

    reader.endArray();

    reader.toNextProperty();
    reader.beginArray();

    while (reader.hasNextElement())
        loadTrackBar (track);

    reader.endArray();

    reader.toNextProperty();
    loadNoteEvents();

    addPhantomNotes (track);

    reader.endStruct();
}

void HostScoreLoader::loadWing (model::Track& track, int regionChange)
{
    reader.beginStruct();

    const auto controlText = reader.readRawText();
    const int controlId = controlText.isEmpty() ? -1 : midi::controlIdFromText (controlText);

    reader.toNextProperty();
    const auto left = readWingFields (reader);

    if (regionChange != regionWidenedAtEnd)
    {
        track.removeLeftWingNode (controlId);

        if (! left.removesWing())
            track.addLeftWingNode (controlId, left.makeNode (0));
    }

    reader.toNextProperty();
    const auto right = readWingFields (reader);
    reader.toNextProperty();
    const auto reachShape = reader.readRawText();

    if (regionChange != regionWidenedAtStart)
    {
        track.removeRightWingNode (controlId);

        if (! right.removesWing())
            track.addRightWingNode (controlId, right.makeNode (wingNodeTypeFromReachShape (reachShape)));
    }

    reader.endStruct();
}

void HostScoreLoader::loadTrackBar (model::Track& track)
{
    reader.beginStruct();
    const auto barId = reader.readInt();
    score.getOrCreateTrackBar (track.getId(), barId).removeAllChildren (nullptr);

    reader.toNextProperty();
    reader.beginArray();

    while (reader.hasNextElement())
    {
        reader.beginStruct();
        const auto potNum = reader.readInt();
        reader.toNextProperty();
        const auto ticks = reader.readInt();
        reader.toNextProperty();
        const auto duration = reader.readInt();
        reader.toNextProperty();

        reader.beginArray();

        for (int index = 0; reader.hasNextElement(); ++index)
        {
            reader.beginStruct();
            const auto pitch = reader.readInt();
            reader.toNextProperty();
            bool soundVelEmpty = true;
            const auto soundVel = reader.readOptionalInt (soundVelEmpty);
            reader.toNextProperty();
            bool soundDurEmpty = true;
            const auto soundDur = reader.readOptionalInt (soundDurEmpty);
            reader.toNextProperty();
            bool soundDeltaEmpty = true;
            const auto soundDelta = reader.readOptionalInt (soundDeltaEmpty);

            auto note = track.addNote (barId, ticks, pitch, duration, model::Note::scoreNote);
            note.setSoundVel (soundVelEmpty ? 0 : soundVel);
            note.setUseSoundVel (! soundVelEmpty);
            note.setSoundDur (soundDurEmpty ? duration : soundDur);
            note.setUseSoundDur (! soundDurEmpty);
            note.setSoundDelta (soundDeltaEmpty ? 0 : soundDelta);
            note.setUseSoundDelta (! soundDeltaEmpty);
            note.setIndex (index);
            note.setPotNum (potNum);

            reader.endStruct();
        }

        reader.endArray();
        reader.endStruct();
    }

    reader.endArray();

    reader.toNextProperty();
    reader.beginArray();

    NodeTokenState state;

    while (reader.hasNextElement())
    {
        reader.beginStruct();
        const auto ticks = reader.readInt();
        reader.toNextProperty();
        parseNodeToken (reader.readQuotedString(), state);

        if (state.kind == 1)
            auCurve::putNode (track.getOrCreateCurve (state.control), barId, ticks, state.value, state.nodeType);
        else if (state.kind == 2)
            reader.noteEvents.push_back ({ barId, ticks, state.control, state.value });

        reader.endStruct();
    }

    reader.endArray();
    reader.endStruct();
}

void HostScoreLoader::loadNoteEvents()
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

void HostScoreLoader::addPhantomNotes (model::Track& track)
{
    pairNoteEvents();

    for (const auto& span : reader.noteSpans)
    {
        const auto on = static_cast<juce::int64> (score.toGlobalPos (span.onBarId, span.onPos));
        const auto off = static_cast<juce::int64> (score.toGlobalPos (span.offBarId, span.offPos));

        auto note = track.addNote (span.onBarId, span.onPos, span.pitch, clampToInt (off - on), model::Note::phantomNote);
        note.setVel (span.velocity);
    }
}

//==============================================================================
void HostScoreLoader::parseNodeToken (const juce::String& token, NodeTokenState& state)
{
    const auto comma = token.indexOfChar (',');
    auto marker = token.indexOfChar ('C');

    if (marker >= 0)
    {
        state.control = parseJuceInt (token.substring (marker + 1, comma));
        state.kind = 1;
    }
    else if ((marker = token.indexOfChar ('B')) >= 0)
    {
        state.control = midi::pitchBendControlId;
        state.kind = 1;
    }
    else if ((marker = token.indexOfChar ('N')) >= 0)
    {
        state.control = parseJuceInt (token.substring (marker + 1, comma));
        state.kind = 2;
    }

    state.value = parseJuceInt (token.substring (comma + 1));

    if (state.kind == 1)
    {
        const auto prefix = token.substring (0, marker);

        if (prefix == "~")
            state.nodeType = model::Node::jump;
        else if (prefix == "~-")
            state.nodeType = model::Node::ramp;
    }
}

void HostScoreLoader::pairNoteEvents()
{
    reader.openNoteSpans.clear();
    reader.noteSpans.clear();

    for (const auto& event : reader.noteEvents)
    {
        if (event.velocity > 0)
        {
            reader.openNoteSpans.try_emplace (event.pitch, NoteSpan { event.barId, event.pos, -1, -1, event.pitch, event.velocity });
            continue;
        }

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
