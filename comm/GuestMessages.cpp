/*
 * Builds the texts that repeat guest edits in the host plug-in. Edits are gathered through calls
 * such as includePoser, addNote or collectNotes, and getPayload gives them as delimited text,
 * either read from the model when asked or stored while collecting. The curve messages share
 * helpers that widen a range and write node records, so a gesture can report its positions one at
 * a time. Growing the region also handles the answer: its reply handler passes the host's score
 * text to HostScoreLoader as a region update.
 */
#include "comm/GuestMessages.h"

#include "comm/Comm.h"
#include "comm/HostScoreLoader.h"
#include "comm/StructuredTextReader.h"
#include "model/AutomationCurve.h"
#include "model/Identifiers.h"
#include "model/ModelAccessors.h"
#include "model/Track.h"
#include "model/midi/MidiNames.h"

#include <algorithm>

namespace comm::guestMessages
{

namespace
{
juce::String rampFlag (const model::Node& node)
{
    return node.getNodeType() == model::Node::ramp ? "1" : "0";
}

// bar id, ticks and value, joined by ","
juce::String nodePlace (const model::Node& node)
{
    return juce::String (node.getBarId()) + "," + juce::String (node.getPos()) + "," + juce::String (node.getVal());
}

juce::String nodeRecord (const model::Node& node)
{
    return nodePlace (node) + "," + rampFlag (node);
}

juce::String curveHead (juce::int8 controlId, const juce::ValueTree& track)
{
    return midi::controlIdToText (controlId) + ";" + juce::String (property::getInt (track, ids::id)) + ";";
}

// The range ends move outwards only; a null end takes any position.
void widen (model::Poser& from, model::Poser& to, const model::Poser& poser)
{
    // Both tests run for each position. With both ends null, bar 5 becomes from and to; bar 3 then
    // moves only from, and bar 4 after that moves neither.
    if (from.isNull() || (! poser.isNull() && poser < from))
        from = poser;

    if (to.isNull() || (! poser.isNull() && poser > to))
        to = poser;
}
} // namespace

juce::String noteKindLetter (const model::Note& note)
{
    return note.isPhantom() ? "C" : "W";
}

//==============================================================================
GM_ExpandRegion::GM_ExpandRegion (model::Score scoreToUse, model::Transport& transport, juce::ValueTree trackStyles)
    : score (std::move (scoreToUse))
{
    // The handler keeps its own copies: messages are copied as values.
    replyHandler = [replyScore = score, transportPtr = &transport, trackStyles] (const juce::String& reply) mutable
    {
        // The transport is held by pointer, so it must outlive every copy of this handler. The
        // lambda is mutable because loadReply takes the score by non-const reference.
        loadReply (reply, replyScore, *transportPtr, trackStyles);
    };
}

juce::String GM_ExpandRegion::trackIdList() const
{
    juce::StringArray idTexts;

    for (const auto& track : score.getTrackList())
        if (const auto id = property::getInt (track, ids::id); id != 0)
            idTexts.add (juce::String (id));

    return idTexts.joinIntoString (",");
}

juce::String GM_ExpandRegion::getPayload() const
{
    const auto region = score.getActiveRegion();
    // With an active region of bars 5 to 8, tracks 1 and 2 and bar id 9, the payload is
    // "1,2|9|5-9"; bar id 4 gives "1,2|4|4-8". The bar id starts at 0, so set it before asking.
    const auto low = std::min (barId, region.start.barId);
    const auto high = std::max (barId, region.end.barId);

    return trackIdList() + "|" + juce::String (barId) + "|" + juce::String (low) + "-" + juce::String (high);
}

bool GM_ExpandRegion::loadReply (const juce::String& reply, model::Score& score, model::Transport& transport, juce::ValueTree trackStyles)
{
    StructuredTextReader reader (reply);
    HostScoreLoader loader (reader, score);
    return loader.load (HostScoreLoader::regionUpdate, transport, std::move (trackStyles));
}

//==============================================================================
GM_EditCurve::GM_EditCurve (juce::ValueTree trackTree, juce::int8 controlIdToUse)
    : track (std::move (trackTree))
    , controlId (controlIdToUse)
{
}

void GM_EditCurve::includePoser (const model::Poser& poser)
{
    widen (from, to, poser);
}

void GM_EditCurve::reset()
{
    from = model::Poser::null();
    to = model::Poser::null();
}

juce::String GM_EditCurve::getPayload() const
{
    // The nodes are looked up at each call, so the text shows the curve as it is then. A range
    // without nodes sends the head alone.
    auto text = curveHead (controlId, track);

    const auto curve = model::Track (track).getOrCreateCurve (controlId);
    const auto nodes = auCurve::getNodesWithin (curve, from, to);
    if (nodes.empty())
        return text;

    const auto& first = nodes.front();
    const auto& last = nodes.back();

    // The neighbours just outside the range may be missing. Their separators are written all the
    // same, so an absent neighbour leaves an empty field and the later fields keep their places.
    if (const auto previous = first.getPrevious())
        text << nodeRecord (*previous);
    text << ";" << nodeRecord (first) << ";" << nodeRecord (last) << ";";
    if (const auto next = last.getNext())
        text << nodePlace (*next);
    text << ";";

    auto groupBar = nodes.front().getBarId();
    text << groupBar << ":";

    // Nodes are grouped by bar, "#" before a new bar and "|" within one. Ramp nodes at bar 3 ticks
    // 0 and 240 and bar 4 ticks 0, with values 10, 20 and 30, give "3:0,10,1|240,20,1#4:0,30,1".
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        const auto& node = nodes[i];

        if (i > 0)
        {
            if (node.getBarId() != groupBar)
            {
                groupBar = node.getBarId();
                text << "#" << groupBar << ":";
            }
            else
            {
                text << "|";
            }
        }

        text << node.getPos() << "," << node.getVal() << "," << rampFlag (node);
    }

    return text;
}

//==============================================================================
GM_EraseCurve::GM_EraseCurve (juce::ValueTree trackTree)
    : track (std::move (trackTree))
{
}

juce::ValueTree GM_EraseCurve::getCurve() const
{
    // Looked up on each use and not stored, because setControlId can point the message at another
    // curve.
    return model::Track (track).getOrCreateCurve (controlId);
}

void GM_EraseCurve::includePoser (const model::Poser& poser)
{
    widen (from, to, poser);

    const auto curve = getCurve();

    // The node found may lie beyond the range, hence the test against to. Only an earlier node
    // replaces the one kept. A snapshot is taken because the node itself is about to leave the
    // curve.
    if (const auto n = auCurve::findNodeAtOrAfter (curve, from);
        n && ! to.isNull() && n->getPoser() <= to && (firstErased.isNull() || n->getPoser() < firstErased.getPoser()))
    {
        firstErased = model::NodeSnapshot::of (*n);
    }

    // The mirror case. If 200 was recorded and removed, and the next step reaches 300, the first
    // erased node stays 200 and the last becomes 300.
    if (const auto m = auCurve::findNodeAtOrBefore (curve, to);
        m && ! from.isNull() && m->getPoser() >= from && (lastErased.isNull() || m->getPoser() > lastErased.getPoser()))
    {
        lastErased = model::NodeSnapshot::of (*m);
    }
}

// The track and control id stay, so the same message can serve the next gesture on that curve.
void GM_EraseCurve::reset()
{
    from = model::Poser::null();
    to = model::Poser::null();
    firstErased = {};
    lastErased = {};
}

model::NodeSpan GM_EraseCurve::nearNodes() const
{
    model::NodeSpan span;
    const auto curve = getCurve();

    // Runs after the erased nodes have left the curve, so the search lands on a survivor. With
    // nodes at 100, 200, 300 and 400, erasing 200 and 300 gives a span from 100 to 400, marked
    // open at both ends.
    if (const auto before = auCurve::findNodeAtOrBefore (curve, firstErased.getPoser()))
    {
        span.from = model::NodeSnapshot::of (*before);
        span.fromOpen = true;
    }
    else
    {
        span.from = firstErased;
    }

    if (const auto after = auCurve::findNodeAtOrAfter (curve, lastErased.getPoser()))
    {
        span.to = model::NodeSnapshot::of (*after);
        span.toOpen = true;
    }
    else
    {
        span.to = lastErased;
    }

    return span;
}

juce::String GM_EraseCurve::getPayload() const
{
    auto text = curveHead (controlId, track);

    // Null snapshots mean that the gesture met no node; the payload is then the head alone.
    if (firstErased.isNull() || lastErased.isNull())
        return text;

    const auto span = nearNodes();
    text << span.from.toString() << ":" << (span.fromOpen ? "1" : "0") << ":"
         << span.to.toString() << ":" << (span.toOpen ? "1" : "0");
    return text;
}

//==============================================================================
juce::String GM_CommandNoteInsert::getPayload() const
{
    const model::Note n (note);
    return juce::StringArray { juce::String (n.getTrackId()), juce::String (n.getBarId()), juce::String (n.getPos()),
                               juce::String (n.getPitch()), juce::String (n.getSoundVel()), juce::String (n.getDur()) }
        .joinIntoString (",");
}

//==============================================================================
juce::String GM_NoteSound::addNote (const model::Note& note)
{
    // The record is written at once, so later changes to the note do not reach the payload, and
    // adding a note twice lists it twice.
    if (payload.isNotEmpty())
        payload << ";";

    payload << noteKindLetter (note) << "," << note.getTrackId() << ",";

    if (note.isPhantom())
    {
        const auto idf = note.getPhantomIdf();
        payload << idf.barId << "," << idf.pos << "," << note.getPitch() << "," << idf.dur << ",";
        payload << note.getBarId() << "," << note.getPos() << "," << note.getDur();
    }
    else
    {
        // The empty field stands where a phantom record has its duration. "F" marks a value not in
        // use: track 2, bar 5, potNum 0, index 1 with a delta of 30 and no sound duration gives
        // "W,2,5,0,1,,30,F".
        payload << note.getBarId() << "," << note.getPotNum() << "," << note.getIndex() << ",,";
        payload << (note.getUseSoundDelta() ? juce::String (note.getSoundDelta()) : juce::String ("F")) << ","
                << (note.getUseSoundDur() ? juce::String (note.getSoundDur()) : juce::String ("F"));
    }

    return payload;
}

//==============================================================================
void GM_NoteVel::addNote (const model::Note& note)
{
    // ValueTree equality compares the shared node, not its contents, so two notes with equal
    // properties are both listed.
    if (std::find (notes.begin(), notes.end(), note.getTree()) == notes.end())
        notes.push_back (note.getTree());
}

juce::String GM_NoteVel::getPayload() const
{
    juce::StringArray records;

    for (const auto& tree : notes)
    {
        // The list holds the trees and reads them here, so a note changed several times during a
        // drag sends its latest velocity.
        const model::Note note (tree);
        juce::String record;
        record << note.getTrackId() << "," << note.getBarId() << "," << noteKindLetter (note) << ",";

        if (note.isPhantom())
        {
            const auto idf = note.getPhantomIdf();
            record << idf.pos << "," << note.getPitch() << "," << idf.dur << ",F," << note.getVel();
        }
        else
        {
            record << note.getPotNum() << "," << note.getIndex() << ",," << (note.getUseSoundVel() ? "T" : "F") << ","
                   << note.getSoundVel();
        }

        records.add (record);
    }

    return records.joinIntoString (";");
}

//==============================================================================
void GM_NoteErase::collectNotes()
{
    juce::StringArray records;

    for (int view = 0; view < trackViews->getNumTrackViews(); ++view)
    {
        for (const auto& item : trackViews->getNoteItems (view))
        {
            if (! item.selected)
                continue;

            const model::Note note (item.note);
            juce::String record;
            record << note.getTrackId() << "," << note.getBarId() << "," << noteKindLetter (note) << ",";

            if (note.isPhantom())
            {
                const auto idf = note.getPhantomIdf();
                record << idf.pos << "," << note.getPitch() << "," << idf.dur;
            }
            else
            {
                // The closing comma leaves the third field empty, as in "2,5,W,0,1,", where a
                // phantom record has its duration.
                record << note.getPotNum() << "," << note.getIndex() << ",";
            }

            records.add (record);
        }
    }

    // Replaces the text of an earlier collection. Being plain text, it stays usable after the
    // notes are removed from the model, so collect before removing them.
    payload = records.joinIntoString (";");
}

bool GM_NoteErase::collectAndSend (Comm& link)
{
    collectNotes();
    if (payload.isEmpty())
        return false;

    link.sendGuestMessage (*this);
    return true;
}

} // namespace comm::guestMessages
