/*
 * Checks how the model wrappers and accessor functions read and write the properties of a
 * juce::ValueTree node. Two tables drive the broad checks: absentValueCases lists reads with their
 * defaults, and writeCases lists setters that are run both on an invalid tree and on a node
 * watched by a change counter. The tests after them look at single conversions, such as codes,
 * colours, positions, meters and lists kept as text. Each test builds its own trees, and wrappers
 * act on the node they are given, so a check can look at the raw property next to the getter's
 * result.
 */
#include "support/PropertyChangeCounter.h"

#include "model/AutomationCurve.h"
#include "model/Bar.h"
#include "model/ChordFrame.h"
#include "model/CurvePoint.h"
#include "model/HitPoint.h"
#include "model/Identifiers.h"
#include "model/ModelAccessors.h"
#include "model/Note.h"
#include "model/Score.h"
#include "model/SoundSet.h"
#include "model/TempoCurve.h"
#include "model/TempoState.h"
#include "model/Track.h"
#include "model/TrackBar.h"
#include "model/TrackStyles.h"
#include "model/Transport.h"
#include "model/WingNode.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Brings results of different types to one text form, so that a single table can hold all reads.
// Overload choice depends on the exact argument type: a size or another unsigned value converts
// equally well to int, bool and float, which is why such calls cast to int first.
juce::String text (int value) { return juce::String (value); }
juce::String text (bool value) { return value ? "true" : "false"; }
juce::String text (float value) { return juce::String (value, 2); }
juce::String text (const juce::String& value) { return "\"" + value + "\""; }

// One getter to be run on a tree without the property it reads. The read function wraps the tree
// it gets, calls the getter and returns text; nodeType is used to make a valid but empty node for
// the second run.
struct ReadCase
{
    const char* accessor;
    juce::Identifier nodeType;
    std::function<juce::String (const juce::ValueTree&)> read;
    juce::String expected;
};

// Every getter of every wrapper, with the value it gives for an absent property.
std::vector<ReadCase> absentValueCases()
{
    using V = const juce::ValueTree&;

    // Defaults of compound values are the text forms of their empty parts. A region joins two
    // positions with a bar, and a null position has an empty text, so the default region reads as
    // a lone bar; an absent meter gives 0/0 and a phantom identifier 0,0,0. Mute is compared with
    // the enumerator notMuted, so this row does not depend on its number.
    return {
        { "Note::getBarId", ids::NOTE, [] (V t) { return text (model::Note (t).getBarId()); }, "0" },
        { "Note::getPos", ids::NOTE, [] (V t) { return text (model::Note (t).getPos()); }, "0" },
        { "Note::getDur", ids::NOTE, [] (V t) { return text (model::Note (t).getDur()); }, "0" },
        { "Note::getPitch", ids::NOTE, [] (V t) { return text (model::Note (t).getPitch()); }, "0" },
        { "Note::getVel", ids::NOTE, [] (V t) { return text (model::Note (t).getVel()); }, "0" },
        { "Note::getType", ids::NOTE, [] (V t) { return text (model::Note (t).getType()); }, "0" },
        { "Note::getPotNum", ids::NOTE, [] (V t) { return text (model::Note (t).getPotNum()); }, "0" },
        { "Note::getIndex", ids::NOTE, [] (V t) { return text (model::Note (t).getIndex()); }, "0" },
        { "Note::getSoundVel", ids::NOTE, [] (V t) { return text (model::Note (t).getSoundVel()); }, "0" },
        { "Note::getUseSoundVel", ids::NOTE, [] (V t) { return text (model::Note (t).getUseSoundVel()); }, "false" },
        { "Note::getUseSoundDur", ids::NOTE, [] (V t) { return text (model::Note (t).getUseSoundDur()); }, "false" },
        { "Note::getSoundDelta", ids::NOTE, [] (V t) { return text (model::Note (t).getSoundDelta()); }, "0" },
        { "Note::getUseSoundDelta", ids::NOTE, [] (V t) { return text (model::Note (t).getUseSoundDelta()); }, "false" },
        { "Note::getPhantomIdf", ids::NOTE, [] (V t) { return model::Note (t).getPhantomIdf().toString(); }, "0,0,0" },
        { "Note::getSelected", ids::NOTE, [] (V t) { return text (model::Note (t).getSelected()); }, "false" },
        { "Note::getDeleteRequested", ids::NOTE, [] (V t) { return text (model::Note (t).getDeleteRequested()); }, "false" },

        { "Bar::getId", ids::BAR, [] (V t) { return text (model::Bar (t).getId()); }, "0" },
        { "Bar::getExtNumber", ids::BAR, [] (V t) { return text (model::Bar (t).getExtNumber()); }, "0" },
        { "Bar::getGlobalPos", ids::BAR, [] (V t) { return text (model::Bar (t).getGlobalPos()); }, "0" },
        { "Bar::getLength", ids::BAR, [] (V t) { return text (model::Bar (t).getLength()); }, "0" },
        { "Bar::getMeter", ids::BAR, [] (V t) { return model::Bar (t).getMeter().toString(); }, "0/0" },

        { "HitPoint::getId", ids::HITPOINT, [] (V t) { return text (model::HitPoint (t).getId()); }, "0" },
        { "HitPoint::getBarId", ids::HITPOINT, [] (V t) { return text (model::HitPoint (t).getBarId()); }, "0" },
        { "HitPoint::getPos", ids::HITPOINT, [] (V t) { return text (model::HitPoint (t).getPos()); }, "0" },
        { "HitPoint::getLabel", ids::HITPOINT, [] (V t) { return text (model::HitPoint (t).getLabel()); }, "\"\"" },
        { "HitPoint::getTimeMillis", ids::HITPOINT, [] (V t) { return text (model::HitPoint (t).getTimeMillis()); }, "0" },
        { "HitPoint::getOpen", ids::HITPOINT, [] (V t) { return text (model::HitPoint (t).getOpen()); }, "false" },

        { "Node::getBarId", ids::NODE, [] (V t) { return text (model::Node (t).getBarId()); }, "0" },
        { "Node::getPos", ids::NODE, [] (V t) { return text (model::Node (t).getPos()); }, "0" },
        { "Node::getVal", ids::NODE, [] (V t) { return text (model::Node (t).getVal()); }, "0" },
        { "Node::getNodeType", ids::NODE, [] (V t) { return text (model::Node (t).getNodeType()); }, "0" },
        { "Node::getFloatVal", ids::NODE, [] (V t) { return text (model::Node (t).getFloatVal()); }, "0.00" },
        { "Node::getLabel", ids::NODE, [] (V t) { return text (model::Node (t).getLabel()); }, "\"\"" },
        { "WingNode::getControlNum", ids::NODE, [] (V t) { return text (model::WingNode (t).getControlNum()); }, "0" },
        { "WingNode::getDist", ids::NODE, [] (V t) { return text (model::WingNode (t).getDist()); }, "0" },

        { "CurvePoint::getBarId", ids::CURVEPOINT, [] (V t) { return text (model::CurvePoint (t).getBarId()); }, "0" },
        { "CurvePoint::getPos", ids::CURVEPOINT, [] (V t) { return text (model::CurvePoint (t).getPos()); }, "0" },
        { "CurvePoint::getVal", ids::CURVEPOINT, [] (V t) { return text (model::CurvePoint (t).getVal()); }, "0.00" },
        { "CurvePoint::getType", ids::CURVEPOINT, [] (V t) { return text ((int) model::CurvePoint (t).getType()); }, "0" },
        { "CurvePoint::getMuted", ids::CURVEPOINT, [] (V t) { return text (model::CurvePoint (t).getMuted()); }, "false" },
        { "CurvePoint::getReachShape", ids::CURVEPOINT, [] (V t) { return text ((int) model::CurvePoint (t).getReachShape()); }, "0" },
        { "CurvePoint::getMotionType", ids::CURVEPOINT, [] (V t) { return text (model::CurvePoint (t).getMotionType()); }, "\"\"" },
        { "CurvePoint::getSpanDuration", ids::CURVEPOINT, [] (V t) { return text (model::CurvePoint (t).getSpanDuration()); }, "0" },
        { "CurvePoint::getSpanToPoser", ids::CURVEPOINT, [] (V t) { return text (model::CurvePoint (t).getSpanToPoser().isNull()); }, "true" },
        { "CurvePoint::getLabel", ids::CURVEPOINT, [] (V t) { return text (model::CurvePoint (t).getLabel()); }, "\"\"" },
        { "CurvePoint::getDist", ids::CURVEPOINT, [] (V t) { return text (model::CurvePoint (t).getDist()); }, "0" },

        { "ChordFrame::getBarId", ids::CHORDFRAME, [] (V t) { return text (model::ChordFrame (t).getBarId()); }, "0" },
        { "ChordFrame::getPos", ids::CHORDFRAME, [] (V t) { return text (model::ChordFrame (t).getPos()); }, "0" },
        { "ChordFrame::getName", ids::CHORDFRAME, [] (V t) { return text (model::ChordFrame (t).getName()); }, "\"\"" },
        { "ChordFrame::getChromaticBass", ids::CHORDFRAME, [] (V t) { return text (model::ChordFrame (t).getChromaticBass()); }, "0" },
        { "ChordFrame::getDiatonicBass", ids::CHORDFRAME, [] (V t) { return text (model::ChordFrame (t).getDiatonicBass()); }, "0" },
        { "ChordFrame::getPitchList", ids::CHORDFRAME, [] (V t) { return text ((int) model::ChordFrame (t).getPitchList().size()); }, "0" },

        { "Score::getActiveRegion", ids::SCORE, [] (V t) { return model::Score (t).getActiveRegion().toString(); }, "|" },
        { "Score::getLastPoser", ids::SCORE, [] (V t) { return text (model::Score (t).getLastPoser().isNull()); }, "true" },

        { "TrackBar::getBarId", ids::TRACKBAR, [] (V t) { return text (model::TrackBar (t).getBarId()); }, "0" },
        { "TrackBar::getTrackId", ids::TRACKBAR, [] (V t) { return text (model::TrackBar (t).getTrackId()); }, "0" },
        { "TrackBar::getGlobalPos", ids::TRACKBAR, [] (V t) { return text (model::TrackBar (t).getGlobalPos()); }, "0" },
        { "TrackBar::getLength", ids::TRACKBAR, [] (V t) { return text (model::TrackBar (t).getLength()); }, "0" },

        { "Track::getId", ids::TRACK, [] (V t) { return text (model::Track (t).getId()); }, "0" },
        { "Track::getName", ids::TRACK, [] (V t) { return text (model::Track (t).getName()); }, "\"\"" },
        { "Track::getShortName", ids::TRACK, [] (V t) { return text (model::Track (t).getShortName()); }, "\"\"" },
        { "Track::getInstrumentType", ids::TRACK, [] (V t) { return text (model::Track (t).getInstrumentType()); }, "\"\"" },
        { "Track::getMute", ids::TRACK, [] (V t) { return text ((int) model::Track (t).getMute()); }, text ((int) model::Track::notMuted) },
        { "Track::getSolo", ids::TRACK, [] (V t) { return text (model::Track (t).getSolo()); }, "false" },

        { "TrackStyle::getTrackName", ids::TRACKSTYLE, [] (V t) { return text (TrackStyle (t).getTrackName()); }, "\"\"" },
        { "TrackStyle::getInstrumentType", ids::TRACKSTYLE, [] (V t) { return text (TrackStyle (t).getInstrumentType()); }, "\"\"" },
        { "TrackStyle::getColor", ids::TRACKSTYLE, [] (V t) { return text ((int) TrackStyle (t).getColor()); }, "0" },
        { "TrackStyle::getIsDefault", ids::TRACKSTYLE, [] (V t) { return text (TrackStyle (t).getIsDefault()); }, "false" },

        { "getSoundSetName", ids::SOUNDSET, [] (V t) { return text (model::getSoundSetName (t)); }, "\"\"" },
        { "getSoundSetDelayMillis", ids::SOUNDSET, [] (V t) { return text (model::getSoundSetDelayMillis (t)); }, "0" },
        { "getTempoChompMode", ids::TEMPO, [] (V t) { return text (model::getTempoChompMode (t)); }, "false" },
        { "getTempoNodeReachShape", ids::TEMPO, [] (V t) { return text ((int) model::getTempoNodeReachShape (t)); }, "0" },
        { "getSnappingTicks", ids::SNAPPING, [] (V t) { return text (model::getSnappingTicks (t)); }, "0" },
        { "tempoCurve::getStartLevel", ids::CURVE, [] (V t) { return text (tempoCurve::getStartLevel (t)); }, "0.00" },
        { "auCurve::getControlNum", ids::CURVE, [] (V t) { return text (auCurve::getControlNum (t)); }, "0" },
    };
}

// One setter with two values that must count as different. The tree is passed by value, but a
// juce::ValueTree copy refers to the same node, so the caller sees the write. The property name
// lets the test look at what was stored without going through the getter.
struct WriteCase
{
    const char* accessor;
    juce::Identifier nodeType;
    juce::Identifier property;
    std::function<void (juce::ValueTree, int)> write; // writes the n-th of two different values
    juce::var stored[2];
};

// A setter of each value type: int, bool, real, text, colour, code, position, region,
// meter and phantom identifier.
std::vector<WriteCase> writeCases()
{
    using T = juce::ValueTree;

    // The stored form can differ from the argument. Note::setType turns 5 into 0, the colour
    // 0x0000ff00 loses its leading zeros and becomes ff00, and a null position is kept as empty
    // text. A new row needs two values whose stored forms differ, or the last write of
    // OnlyAChangedValueNotifies would not notify.
    return {
        { "Note::setVel", ids::NOTE, ids::vel, [] (T t, int n) { model::Note (t).setVel (n == 0 ? 90 : 91); }, { 90, 91 } },
        { "Note::setSelected", ids::NOTE, ids::selected, [] (T t, int n) { model::Note (t).setSelected (n == 0); }, { true, false } },
        { "Note::setPhantomIdf", ids::NOTE, ids::phantomIdf, [] (T t, int n) { model::Note (t).setPhantomIdf ({ 4, 256, n == 0 ? 512 : 256 }); }, { "4,256,512", "4,256,256" } },
        { "Note::setType", ids::NOTE, ids::type, [] (T t, int n) { model::Note (t).setType (n == 0 ? 2 : 5); }, { 2, 0 } },
        { "HitPoint::setLabel", ids::HITPOINT, ids::label, [] (T t, int n) { model::HitPoint (t).setLabel (n == 0 ? "A" : "B"); }, { "A", "B" } },
        { "Bar::setMeter", ids::BAR, ids::meter, [] (T t, int n) { model::Bar (t).setMeter (n == 0 ? 6 : 3, n == 0 ? 8 : 4); }, { "6/8", "3/4" } },
        { "CurvePoint::setVal", ids::CURVEPOINT, ids::val, [] (T t, int n) { model::CurvePoint (t).setVal (n == 0 ? 120.5f : 60.0f); }, { 120.5, 60.0 } },
        { "CurvePoint::setType", ids::CURVEPOINT, ids::type, [] (T t, int n) { model::CurvePoint (t).setType (n == 0 ? model::CurvePoint::mark : model::CurvePoint::rightWing); }, { "M", "RW" } },
        { "CurvePoint::setMuted", ids::CURVEPOINT, ids::muted, [] (T t, int n) { model::CurvePoint (t).setMuted (n == 0 ? model::CurvePoint::muted : model::CurvePoint::played); }, { "M", "P" } },
        { "CurvePoint::setSpanToPoser", ids::CURVEPOINT, ids::spanToPoser, [] (T t, int n) { model::CurvePoint (t).setSpanToPoser (n == 0 ? model::Poser (3, 5) : model::Poser::null()); }, { "3,5", "" } },
        { "Score::setActiveRegion", ids::SCORE, ids::activeRegion, [] (T t, int n) { model::Score (t).setActiveRegion ({ { 1, 0 }, { 2, n == 0 ? 0 : 512 } }); }, { "1,0|2,0", "1,0|2,512" } },
        { "Track::setColor", ids::TRACK, ids::color, [] (T t, int n) { model::Track (t).setColor (n == 0 ? 0xff0000ffu : 0x0000ff00u); }, { "ff0000ff", "ff00" } },
        { "Track::setMute", ids::TRACK, ids::mute, [] (T t, int n) { model::Track (t).setMute (n == 0 ? model::Track::halfMuted : model::Track::muted); }, { "halfMuted", "muted" } },
        { "tempoCurve::setStartLevel", ids::CURVE, ids::startLevel, [] (T t, int n) { tempoCurve::setStartLevel (t, n == 0 ? 100.0f : 90.0f); }, { 100.0, 90.0 } },
        { "setTempoNodeReachShape", ids::TEMPO, ids::nodeReachShape, [] (T t, int n) { model::setTempoNodeReachShape (t, n == 0 ? model::CurvePoint::ramp : model::CurvePoint::jump); }, { "R", "J" } },
    };
}
} // namespace

TEST (ModelAccessors, AbsentPropertiesReadAsDefaults)
{
    for (const auto& c : absentValueCases())
    {
        SCOPED_TRACE (c.accessor);
        // A getter has to cope with a tree that has no node as well as with a node that lacks the
        // property, and give the same default in both cases. Both trees are new for each row, so
        // anything a wrapper writes in its constructor cannot reach the next row.
        EXPECT_EQ (c.read (juce::ValueTree()), c.expected) << "on an invalid tree";
        EXPECT_EQ (c.read (juce::ValueTree (c.nodeType)), c.expected) << "on a node without the property";
    }
}

TEST (ModelAccessors, SettersOnAnInvalidTreeDoNothing)
{
    for (const auto& c : writeCases())
    {
        SCOPED_TRACE (c.accessor);
        juce::ValueTree invalid;
        c.write (invalid, 0); // a JUCE assertion here would fail the test
        EXPECT_FALSE (invalid.isValid());
    }

    // Braces are needed because parentheses around juce::ValueTree() would declare a function. The
    // wrapper keeps no copy of what was set, so the getters go on returning the defaults 0 and
    // empty text.
    model::Track track { juce::ValueTree() };
    track.setId (3);
    track.setName ("Flute");
    EXPECT_EQ (track.getId(), 0);
    EXPECT_EQ (track.getName(), "");
}

TEST (ModelAccessors, OnlyAChangedValueNotifies)
{
    for (const auto& c : writeCases())
    {
        SCOPED_TRACE (c.accessor);
        juce::ValueTree node (c.nodeType);
        node.setProperty (ids::color, "1", nullptr); // keeps Track's constructor from writing
        // The counter is attached after the colour has been set, so that write is not counted. The
        // total runs on within a row, which gives the expected sequence 1, 1, 2: the first write,
        // no notification for the repeated value, and one more for the new value. In the
        // Track::setColor row the first write still counts, as ff0000ff replaces the prepared 1.
        tsl::test::PropertyChangeCounter counter (node);

        c.write (node, 0);
        EXPECT_EQ (counter.getPropertyChanges(), 1) << "first write";
        EXPECT_EQ (node[c.property], c.stored[0]);
        EXPECT_EQ (node[c.property].toString(), c.stored[0].toString());

        c.write (node, 0);
        EXPECT_EQ (counter.getPropertyChanges(), 1) << "same value again";

        c.write (node, 1);
        EXPECT_EQ (counter.getPropertyChanges(), 2) << "a new value";
        EXPECT_EQ (node[c.property].toString(), c.stored[1].toString());
    }
}

TEST (ModelAccessors, SettersStoreTheirOwnValueTypeWithoutUndo)
{
    juce::ValueTree note (ids::NOTE);
    model::Note (note).setVel (90);
    model::Note (note).setSelected (true);
    model::Note (note).setPhantomIdf ({ 1, 2, 3 });

    // A value's type in the node matters apart from its number, because a juce::var holding the
    // text 90 would also convert to 90. isInt, isBool and isString tell these cases apart.
    EXPECT_TRUE (note[ids::vel].isInt());
    EXPECT_TRUE (note[ids::selected].isBool());
    EXPECT_TRUE (note[ids::phantomIdf].isString());

    juce::ValueTree point (ids::CURVEPOINT);
    model::CurvePoint (point).setVal (72.35f);
    EXPECT_TRUE (point[ids::val].isDouble());
    // The float is widened to double without rounding it to the decimal 72.35. Since 72.35f and
    // 72.35 are different doubles, the expected value has to be widened from the float in the same
    // way.
    EXPECT_EQ (static_cast<double> (point[ids::val]), static_cast<double> (72.35f));
}

TEST (ModelAccessors, WrappersOfOneNodeShareIt)
{
    juce::ValueTree node (ids::NOTE);
    model::Note first (node);
    model::Note second (node);

    first.setVel (90);
    EXPECT_EQ (second.getVel(), 90);

    // Copying a wrapper copies the reference to the node and not the node. The pitch is therefore
    // set after the copy is made, to show that even a const copy follows later changes.
    const model::Note copy = second;
    second.setPitch (61);
    EXPECT_EQ (copy.getPitch(), 61);
}

TEST (ModelAccessors, MovingANodeWrapperHandsTheNodeOver)
{
    juce::ValueTree tree (ids::NODE);
    model::Node source (tree);
    source.setVal (64);

    // The move takes the node reference out of source. What remains there is an invalid tree, so
    // its getVal falls back to the default 0 while target reads the stored 64.
    model::Node target (std::move (source));
    EXPECT_EQ (target.getVal(), 64);
    EXPECT_FALSE (source.getTree().isValid()); // NOLINT(bugprone-use-after-move): the hand-over is the point
    EXPECT_EQ (source.getVal(), 0);            // NOLINT(bugprone-use-after-move)
}

TEST (ModelAccessors, NumericTextReadsAsItsNumber)
{
    const std::pair<juce::var, int> cases[] = {
        { "90", 90 }, { " 7", 7 }, { "-12", -12 }, { "12abc", 12 }, { "abc", 0 }, { "", 0 }, { 3.9, 3 },
    };

    for (const auto& [stored, expected] : cases)
    {
        SCOPED_TRACE ("stored " + stored.toString());
        juce::ValueTree node (ids::NOTE);
        // The value is put in directly, past setVel, in the way that text from loaded XML would
        // reach the node. Reading takes the leading number, so 12abc gives 12, text without one
        // gives 0, and the real number 3.9 is cut to 3.
        node.setProperty (ids::vel, stored, nullptr);
        EXPECT_EQ (model::Note (node).getVel(), expected);
    }
}

TEST (ModelAccessors, ColoursAreLowerCaseHexText)
{
    // The text has no prefix and no leading zeros, so its length varies from 1 to 8 digits:
    // 0x0000ff00 is stored as ff00 and 0 as 0. Reading has to restore the full 32 bits, with the
    // omitted upper digits, including alpha, as zero.
    const std::pair<juce::uint32, const char*> cases[] = {
        { 0x0000ff00u, "ff00" },
        { 0x00000000u, "0" },
        { 0xff0000ffu, "ff0000ff" },
        { 0xffffff00u, "ffffff00" },
        { 0xffffffffu, "ffffffff" },
        { 0x00000001u, "1" },
        { 0xABCDEF12u, "abcdef12" },
    };

    for (const auto& [argb, stored] : cases)
    {
        SCOPED_TRACE (stored);
        juce::ValueTree node (ids::TRACKSTYLE);
        TrackStyle style (node);
        style.setColor (argb);
        EXPECT_EQ (node[ids::color].toString(), stored);
        EXPECT_EQ (style.getColor(), argb);
    }

    EXPECT_EQ (property::colourFromText ("FF00"), 0xff00u);
    // The letters a and c are the only hex digits in this text, in the word a and at the start of
    // colour, which gives 0xac instead of 0.
    EXPECT_EQ (property::colourFromText ("not a colour"), 0xacu); // only hex digits count
}

TEST (ModelAccessors, CurvePointCodesReadAsTheirIndex)
{
    struct CodeCase
    {
        juce::Identifier property;
        const char* stored;
        int expected;
    };

    // Codes are case-sensitive, and text that is not a known code reads as node, jump or not
    // muted, depending on the property. So lw gives node and not leftWing, and r gives jump and
    // not ramp.
    const CodeCase cases[] = {
        { ids::type, "N", model::CurvePoint::node },
        { ids::type, "M", model::CurvePoint::mark },
        { ids::type, "P", model::CurvePoint::probe },
        { ids::type, "LW", model::CurvePoint::leftWing },
        { ids::type, "RW", model::CurvePoint::rightWing },
        { ids::type, "n", model::CurvePoint::node },
        { ids::type, "lw", model::CurvePoint::node },
        { ids::type, "X", model::CurvePoint::node },
        { ids::type, "", model::CurvePoint::node },
        { ids::reachShape, "J", model::CurvePoint::jump },
        { ids::reachShape, "R", model::CurvePoint::ramp },
        { ids::reachShape, "r", model::CurvePoint::jump },
        { ids::reachShape, "ramp", model::CurvePoint::jump },
        { ids::muted, "M", 1 },
        { ids::muted, "P", 0 },
        { ids::muted, "m", 0 },
        { ids::muted, "", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.property.toString() + " = \"" + c.stored + "\"");
        juce::ValueTree node (ids::CURVEPOINT);
        node.setProperty (c.property, c.stored, nullptr);
        const model::CurvePoint point (node);

        if (c.property == ids::type)
            EXPECT_EQ (point.getType(), c.expected);
        else if (c.property == ids::reachShape)
            EXPECT_EQ (point.getReachShape(), c.expected);
        else
            EXPECT_EQ (point.getMuted(), c.expected == 1);
    }
}

TEST (ModelAccessors, IndexOutsideACodeListStoresTheEmptyText)
{
    juce::ValueTree node (ids::CURVEPOINT);
    model::CurvePoint point (node);

    // A valid code is stored first, so the write with index 7 has to replace M with the empty text
    // and not just leave it. The type then reads as node, the fallback for unknown text.
    point.setType (model::CurvePoint::mark);
    point.setType (static_cast<model::CurvePoint::Type> (7));
    // An absent property also reads as empty text, so its presence is checked separately.
    EXPECT_TRUE (node.hasProperty (ids::type));
    EXPECT_EQ (node[ids::type].toString(), "");
    EXPECT_EQ (point.getType(), model::CurvePoint::node);

    point.setReachShape (static_cast<model::CurvePoint::ReachShape> (-1));
    EXPECT_EQ (node[ids::reachShape].toString(), "");

    // setMuted takes an index into the codes P and M, so 2 lies past the end.
    point.setMuted (2);
    EXPECT_EQ (node[ids::muted].toString(), "");
    EXPECT_FALSE (point.getMuted());

    EXPECT_EQ (model::CurvePoint::typeToText (model::CurvePoint::leftWing), "LW");
    EXPECT_EQ (model::CurvePoint::typeFromText ("RW"), model::CurvePoint::rightWing);
    EXPECT_EQ (model::CurvePoint::reachShapeToText (model::CurvePoint::ramp), "R");
    EXPECT_EQ (model::CurvePoint::mutedToText (1), "M");
    EXPECT_EQ (model::CurvePoint::mutedFromText ("M"), 1);
}

TEST (ModelAccessors, NoteTypeIsScoreNotePhantomOrNeither)
{
    const std::pair<juce::var, int> stored[] = { { 1, 1 }, { 2, 2 }, { 3, 0 }, { -1, 0 }, { juce::var(), 0 }, { "2", 2 } };

    for (const auto& [value, expected] : stored)
    {
        SCOPED_TRACE ("stored " + value.toString());
        juce::ValueTree node (ids::NOTE);
        if (! value.isVoid())
            node.setProperty (ids::type, value, nullptr);
        EXPECT_EQ (model::Note (node).getType(), expected);
    }

    // The setter normalises before it stores, so 5 and -2 end up as 0 in the node itself. The
    // getter applies the same rule again, since a loaded tree can hold 3 or -1 without having
    // passed the setter.
    const std::pair<int, int> written[] = { { 1, 1 }, { 2, 2 }, { 5, 0 }, { 0, 0 }, { -2, 0 } };

    for (const auto& [value, expected] : written)
    {
        SCOPED_TRACE ("written " + juce::String (value));
        juce::ValueTree node (ids::NOTE);
        model::Note (node).setType (value);
        EXPECT_EQ (static_cast<int> (node[ids::type]), expected);
    }
}

TEST (ModelAccessors, TransportPlayStatusIsPlayingOrStopped)
{
    // The default constructor makes a TRANSPORT node without properties, so an absent status has
    // to read as stopped.
    model::Transport transport;
    EXPECT_EQ (transport.getTree().getType(), ids::TRANSPORT);
    EXPECT_EQ (transport.getTree().getNumProperties(), 0);
    EXPECT_EQ (transport.getPlayStatus(), model::Transport::stopped);

    transport.setPlayStatus (1);
    EXPECT_EQ (transport.getPlayStatus(), model::Transport::playing);

    // Of the values tried here only 1 and 3 are stored: 1 reads as playing, 3 reads as stopped. A
    // write of 7 or 0 leaves the previous value in place, which is why the raw property is checked
    // next to the getter.
    transport.setPlayStatus (7);
    EXPECT_EQ (static_cast<int> (transport.getTree()[ids::playStatus]), 1) << "7 is ignored";

    transport.setPlayStatus (3);
    EXPECT_EQ (static_cast<int> (transport.getTree()[ids::playStatus]), 3);
    EXPECT_EQ (transport.getPlayStatus(), model::Transport::stopped);

    transport.setPlayStatus (0);
    EXPECT_EQ (static_cast<int> (transport.getTree()[ids::playStatus]), 3) << "0 is ignored";

    EXPECT_TRUE (transport.getPlayLinePoser().isNull());
    transport.setPlayLinePoser ({ 7, 640 });
    EXPECT_EQ (transport.getTree()[ids::playLinePoser].toString(), "7,640");
    transport.setPlayLinePoser (model::Poser::null());
    EXPECT_EQ (transport.getTree()[ids::playLinePoser].toString(), "");

    EXPECT_EQ (transport.getPlayLineMeter(), model::Meter());
    transport.setPlayLineMeter ({ 3, 4 });
    EXPECT_EQ (transport.getTree()[ids::playLineMeter].toString(), "3/4");
}

TEST (ModelAccessors, PositionPropertiesUseTheirTextForms)
{
    juce::ValueTree scoreTree (ids::SCORE);
    model::Score score (scoreTree);

    score.setActiveRegion ({ { 3, 0 }, { 6, 1024 } });
    EXPECT_EQ (scoreTree[ids::activeRegion].toString(), "3,0|6,1024");
    // The extra parentheses keep the commas inside the braces from being taken as separators of
    // macro arguments.
    EXPECT_EQ (score.getActiveRegion(), (model::Region { { 3, 0 }, { 6, 1024 } }));

    score.setLastPoser (model::Poser::null());
    // A null position is stored as an empty text instead of removing the property.
    EXPECT_TRUE (scoreTree.hasProperty (ids::lastPoser));
    EXPECT_EQ (scoreTree[ids::lastPoser].toString(), "");

    juce::ValueTree barTree (ids::BAR);
    model::Bar bar (barTree);
    EXPECT_EQ (bar.getMeter(), model::Meter());
    bar.setMeter (6, 8);
    EXPECT_EQ (barTree[ids::meter].toString(), "6/8");
    // The node keeps the meter as the text 6/8, so getMeter has to parse it before the beat can be
    // worked out, which is 128 ticks long here.
    EXPECT_EQ (bar.getMeter().getBeatTicks(), 128);
}

TEST (ModelAccessors, PhantomIdfTextForms)
{
    // Parsing goes by position between commas: a missing or empty part, or one without digits,
    // becomes 0, and parts after the third are ignored. So ,,7 puts 7 in the third place and does
    // not move it to the front.
    const std::pair<const char*, model::PhantomIdf> cases[] = {
        { "4,256,512", { 4, 256, 512 } },
        { "4,256,512,9", { 4, 256, 512 } },
        { "4,256", { 4, 256, 0 } },
        { "", { 0, 0, 0 } },
        { "a,b,c", { 0, 0, 0 } },
        { ",,7", { 0, 0, 7 } },
    };

    for (const auto& [stored, expected] : cases)
    {
        SCOPED_TRACE (stored);
        EXPECT_EQ (model::PhantomIdf::fromString (stored), expected);
    }

    EXPECT_EQ (model::PhantomIdf (4, 256, 512).toString(), "4,256,512");
}

TEST (ModelAccessors, ChordFramePitchListIsCommaSeparated)
{
    juce::ValueTree node (ids::CHORDFRAME);
    model::ChordFrame frame (node);

    frame.setPitchList ({ 48, 52, 55, 58 });
    EXPECT_EQ (node[ids::pitchList].toString(), "48,52,55,58");
    EXPECT_EQ (frame.getPitchList(), (std::vector<int> { 48, 52, 55, 58 }));

    // An empty list has to come back as empty. Splitting the empty text into one field and
    // converting it would give a list holding a single 0 instead.
    frame.setPitchList ({});
    EXPECT_EQ (node[ids::pitchList].toString(), "");
    EXPECT_TRUE (frame.getPitchList().empty());

    // An empty field between commas counts as 0 and is not skipped, so 1,,3 has three entries and
    // 3 keeps its place.
    node.setProperty (ids::pitchList, "1,,3", nullptr);
    EXPECT_EQ (frame.getPitchList(), (std::vector<int> { 1, 0, 3 }));
}

TEST (ModelAccessors, SoundSetAndTempoStateAccessors)
{
    // These accessors are free functions that take the tree directly, with no wrapper object
    // between. A setter's result is visible in the later read because both calls refer to the same
    // node.
    juce::ValueTree soundSet (ids::SOUNDSET);
    model::setSoundSetName (soundSet, "NotePerformer");
    model::setSoundSetDelayMillis (soundSet, 1000);
    EXPECT_EQ (model::getSoundSetName (soundSet), "NotePerformer");
    EXPECT_EQ (model::getSoundSetDelayMillis (soundSet), 1000);

    juce::ValueTree tempo (ids::TEMPO);
    tempo.setProperty (ids::nodeReachShape, "R", nullptr);
    EXPECT_EQ (model::getTempoNodeReachShape (tempo), model::CurvePoint::ramp);
    model::setTempoChompMode (tempo, true);
    EXPECT_TRUE (model::getTempoChompMode (tempo));

    juce::ValueTree snapping (ids::SNAPPING);
    model::setSnappingTicks (snapping, 256);
    EXPECT_EQ (model::getSnappingTicks (snapping), 256);

    juce::ValueTree curve (ids::CURVE);
    // The value is stored as a double and read as a float; 100.25 has an exact form in both.
    curve.setProperty (ids::startLevel, 100.25, nullptr);
    EXPECT_FLOAT_EQ (tempoCurve::getStartLevel (curve), 100.25f);
}
