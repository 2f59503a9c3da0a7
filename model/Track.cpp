/*
 * Presents one track node as an object: simple values are properties of the node, and everything
 * else sits in child lists that are created on first use. Notes, chord frames and wing nodes may
 * arrive from elsewhere and go in through appendLast, which takes them out of their former list.
 * Curves and track bars are instead created here on request, after a lookup by controller number
 * or bar id. Track bars also depend on their list staying sorted, since the last entry decides how
 * a new one is inserted. The child lists are changed without an undo manager.
 */
#include "model/Track.h"
#include "model/AutomationCurve.h"
#include "model/Identifiers.h"
#include "model/ModelAccessors.h"
#include "model/Ordering.h"

namespace model
{

namespace
{
const juce::StringArray& getMuteCodes()
{
    // Indexed with MuteState values, so the order must match the enum.
    static const juce::StringArray codes { "muted", "halfMuted", "notMuted" };
    return codes;
}

// A node has one parent: one that still sits in another list leaves it first.
void appendLast (juce::ValueTree list, juce::ValueTree child)
{
    if (! list.isValid() || ! child.isValid())
        return;

    // JUCE asserts when a node that still has another parent is added. A node already in this list
    // skips the removal, and appendChild then leaves it at its present place.
    auto oldParent = child.getParent();

    if (oldParent.isValid() && oldParent != list)
        oldParent.removeChild (child, nullptr);

    list.appendChild (child, nullptr);
}

juce::ValueTree findByControlNum (const juce::ValueTree& list, int controlNum)
{
    // Gives the first match, or an invalid tree when there is none or the list itself is invalid.
    return list.getChildWithProperty (ids::controlNum, controlNum);
}

std::optional<WingNode> findWingNode (const juce::ValueTree& list, int controlNum)
{
    auto node = findByControlNum (list, controlNum);

    if (! node.isValid())
        return std::nullopt;

    return WingNode (node);
}

void removeWingNode (juce::ValueTree list, int controlNum)
{
    // Takes out only the first match; a second wing node with the same controller number would
    // stay.
    auto node = findByControlNum (list, controlNum);

    if (node.isValid())
        list.removeChild (node, nullptr);
}
} // namespace

Track::Track (juce::ValueTree trackTree)
    : tree (std::move (trackTree))
{
    // Wrapping a node can therefore write to it, but a colour already stored is kept.
    if (tree.isValid() && ! tree.hasProperty (ids::color))
        setColor (defaultColor);
}

int Track::getId() const { return property::getInt (tree, ids::id); }
void Track::setId (int trackId) { property::setInt (tree, ids::id, trackId); }

juce::String Track::getName() const { return property::getText (tree, ids::name); }
void Track::setName (const juce::String& name) { property::setText (tree, ids::name, name); }

juce::String Track::getShortName() const { return property::getText (tree, ids::shortName); }
void Track::setShortName (const juce::String& shortName) { property::setText (tree, ids::shortName, shortName); }

juce::String Track::getInstrumentType() const { return property::getText (tree, ids::instrumentType); }
void Track::setInstrumentType (const juce::String& instrumentType) { property::setText (tree, ids::instrumentType, instrumentType); }

Track::MuteState Track::getMute() const
{
    const auto text = property::getText (tree, ids::mute);

    if (text == getMuteCodes()[muted])
        return muted;

    if (text == getMuteCodes()[halfMuted])
        return halfMuted;

    return notMuted;
}

void Track::setMute (MuteState state)
{
    property::setText (tree, ids::mute, property::indexToCode (getMuteCodes(), state));
}

bool Track::getSolo() const { return property::getBool (tree, ids::solo); }
void Track::setSolo (bool solo) { property::setBool (tree, ids::solo, solo); }

juce::uint32 Track::getColor() const { return property::getColour (tree, ids::color); }
void Track::setColor (juce::uint32 argb) { property::setColour (tree, ids::color, argb); }

juce::ValueTree Track::getOrCreateList (const juce::Identifier& listType)
{
    // Without a track node this gives an invalid list, which the adding methods detect before they
    // use it.
    return tree.getOrCreateChildWithName (listType, nullptr);
}

juce::ValueTree Track::getNoteList() const { return tree.getChildWithName (ids::NOTELIST); }
juce::ValueTree Track::getOrCreateNoteList() { return getOrCreateList (ids::NOTELIST); }

void Track::appendNote (juce::ValueTree note)
{
    appendLast (getOrCreateNoteList(), std::move (note));
}

void Track::removeNote (const juce::ValueTree& note)
{
    // A track that has no note list yet gives an invalid tree here, on which removeChild does
    // nothing, so no empty list is created.
    getNoteList().removeChild (note, nullptr);
}

void Track::clearNotes()
{
    getNoteList().removeAllChildren (nullptr);
}

Note Track::addNote (int barId, int pos, int pitch, int dur, int type)
{
    Note note { juce::ValueTree (ids::NOTE) };
    note.setBarId (barId);
    note.setPitch (pitch);
    note.setPos (pos);
    note.setDur (dur);
    note.setType (type);

    // The stored type is read back and decides, not the argument, because setType may store
    // another value than the one passed.
    if (note.getType() == Note::phantomNote)
        note.setPhantomIdf ({ barId, pos, dur });

    // Appended only once all its properties are set, so listeners on the track get one added child
    // and not a series of changes. Without a track node the note is still returned, but belongs to
    // no list.
    appendNote (note.getTree());
    return note;
}

juce::ValueTree Track::getOrCreateChordFrameList() { return getOrCreateList (ids::CHORDFRAMELIST); }

void Track::appendChordFrame (juce::ValueTree chordFrame)
{
    appendLast (getOrCreateChordFrameList(), std::move (chordFrame));
}

juce::ValueTree Track::getCurveList() const { return tree.getChildWithName (ids::CURVELIST); }

juce::ValueTree Track::getOrCreateCurve (int controlNum)
{
    auto curveList = getOrCreateList (ids::CURVELIST);

    if (! curveList.isValid())
        return {};

    if (auto curve = findByControlNum (curveList, controlNum); curve.isValid())
        return curve;

    // The curve gets its number before it is listed, so the lookup above finds it on the next call
    // and no listener meets it unnumbered.
    juce::ValueTree curve (ids::CURVE);
    auCurve::setControlNum (curve, controlNum);
    curveList.appendChild (curve, nullptr);
    return curve;
}

void Track::clearCurves()
{
    // Only the children of each curve go, so the list being walked does not change and the curves
    // keep their controller numbers.
    for (auto curve : getCurveList())
        curve.removeAllChildren (nullptr);
}

juce::ValueTree Track::getLeftWingNodeList() const { return tree.getChildWithName (ids::LEFTWINGNODELIST); }
juce::ValueTree Track::getRightWingNodeList() const { return tree.getChildWithName (ids::RIGHTWINGNODELIST); }
juce::ValueTree Track::getOrCreateLeftWingNodeList() { return getOrCreateList (ids::LEFTWINGNODELIST); }
juce::ValueTree Track::getOrCreateRightWingNodeList() { return getOrCreateList (ids::RIGHTWINGNODELIST); }

std::optional<WingNode> Track::findLeftWingNode (int controlNum) const { return findWingNode (getLeftWingNodeList(), controlNum); }
std::optional<WingNode> Track::findRightWingNode (int controlNum) const { return findWingNode (getRightWingNodeList(), controlNum); }

void Track::addLeftWingNode (int controlNum, juce::ValueTree node)
{
    // The list is checked before the node is touched: with nowhere to put it, the node keeps its
    // number and its parent.
    auto list = getOrCreateLeftWingNodeList();

    if (! list.isValid())
        return;

    // Overwrites whatever number the node had, since findLeftWingNode searches by it. A node taken
    // from a right-wing list leaves that list when appended.
    WingNode (node).setControlNum (controlNum);
    appendLast (list, std::move (node));
}

void Track::addRightWingNode (int controlNum, juce::ValueTree node)
{
    auto list = getOrCreateRightWingNodeList();

    if (! list.isValid())
        return;

    WingNode (node).setControlNum (controlNum);
    appendLast (list, std::move (node));
}

void Track::removeLeftWingNode (int controlNum) { removeWingNode (getLeftWingNodeList(), controlNum); }
void Track::removeRightWingNode (int controlNum) { removeWingNode (getRightWingNodeList(), controlNum); }

juce::ValueTree Track::getTrackBarList() const { return tree.getChildWithName (ids::TRACKBARLIST); }

juce::ValueTree Track::getOrCreateTrackBar (int barId, int length, int globalPos)
{
    auto trackBarList = getOrCreateList (ids::TRACKBARLIST);

    if (! trackBarList.isValid())
        return {};

    // The list is sorted by bar id and bars mostly come in ascending order: a bar id
    // beyond the last one is new and goes last without a search or a re-sort, which keeps
    // building a track linear in its bars.
    const auto last = trackBarList.getChild (trackBarList.getNumChildren() - 1);
    // In an empty list the index above is -1 and last is an invalid tree, so lastBarId means
    // nothing until last.isValid() has been checked.
    const auto lastBarId = property::getInt (last, ids::barId);

    if (last.isValid() && lastBarId == barId)
        return last;

    // With bars 3, 4 and 7 listed, 7 has already been returned above and 9 goes last without a
    // search. 5 is searched for, not found, appended and then sorted in between 4 and 7.
    const auto sortsLast = ! last.isValid() || lastBarId < barId;

    if (! sortsLast)
        if (auto existing = trackBarList.getChildWithProperty (ids::barId, barId); existing.isValid())
            return existing;

    // Complete before it is listed: the properties of the TrackBar setters, in their order.
    juce::ValueTree trackBar (ids::TRACKBAR, { { ids::trackId, getId() },
                                               { ids::barId, barId },
                                               { ids::length, length },
                                               { ids::globalPos, globalPos } });

    trackBarList.appendChild (trackBar, nullptr);

    // Sorting moves nodes within the list but does not replace them, so trackBar still refers to
    // the new entry.
    if (! sortsLast)
        sortChildrenByBarId (trackBarList);

    return trackBar;
}

void Track::clearAll()
{
    // The lists go along with their contents, while properties such as id, name and colour stay. A
    // list tree fetched earlier is detached from the track afterwards, so it must be fetched
    // again.
    tree.removeAllChildren (nullptr);
}

} // namespace model
