/*
 * Reads tempo records through StructuredTextReader and HostScoreLoader into a score of two bars,
 * then looks at the tempo curve that results. readPoint tests a single field on its own, while
 * readCurve loads a whole record of the form T{start level,[points]} into the score, where later
 * records meet the points of earlier ones. The tests go from single fields to merging, to the
 * wings outside the core, and to records that must throw.
 */
#include "comm/HostScoreLoader.h"
#include "model/Exception.h"
#include "model/Identifiers.h"
#include "model/TempoCurve.h"

#include <gtest/gtest.h>

namespace
{
// Bars 1 and 2 of 1024 ticks.
model::Score makeScore()
{
    model::Score score { juce::ValueTree (ids::SCORE) };

    // The bar lengths are needed to turn the duration of a mark into a bar and a position.
    for (int barId = 1; barId <= 2; ++barId)
    {
        score.getOrCreateBar (barId);
        score.setBarLength (barId, 1024);
    }

    return score;
}

std::optional<model::CurvePoint> readPoint (model::Score& score, const juce::String& field)
{
    // The comma closes the field, as the next element would inside a record.
    StructuredTextReader reader (field + ",");
    HostScoreLoader loader (reader, score);
    return loader.loadTempoPoints();
}

void readCurve (model::Score& score, const juce::String& record, int regionChange)
{
    StructuredTextReader reader (record);
    HostScoreLoader loader (reader, score);
    loader.loadTempoCurve (regionChange);
}

juce::String describeCore (model::Score& score)
{
    juce::StringArray points;

    for (const auto& child : tempoCurve::getCore (score.getTempoCurve()))
    {
        const model::CurvePoint point (child);
        // Gives for example "N@1,0=100": type, bar, position and value. The points are listed in
        // stored order, so a comparison also checks how they are sorted.
        points.add (model::CurvePoint::typeToText (point.getType()) + "@" + point.getPoser().toString() + "=" + juce::String (point.getVal()));
    }

    return points.joinIntoString (" ");
}
} // namespace

TEST (TempoRecords, PointElementCounts)
{
    struct Case
    {
        const char* field;
        bool present;
    };

    // A node needs exactly five elements and a mark exactly eight. Probes and wings need at least
    // four, and further ones do no harm. An unknown type follows the rule for nodes, so "Q|1|0|80"
    // is refused for its missing fifth element.
    const Case cases[] = {
        { "N|1|0|120|R", true },
        { "N|1|0|120|R|x", false },
        { "N|1|0|120", false },
        { "M|1|0|80|P|0|a|P", true },
        { "M|1|0|80|P|0|a", false },
        { "M|1|0|80|P|0|a|P|x", false },
        { "P|1|0|80", true },
        { "P|1|0|80|x|y", true },
        { "LW|1|0", false },
        { "LW|1|0|80", true },
        { "RW|1|0|80|5|R|z", true },
        { "Q|1|0|80|J", true }, // an unknown type is a node
        { "Q|1|0|80", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.field);
        auto score = makeScore();
        EXPECT_EQ (readPoint (score, c.field).has_value(), c.present);
    }
}

TEST (TempoRecords, PointFieldsByType)
{
    auto score = makeScore();

    // The unknown type X is stored as N. Bar and position are read more freely than by readInt: "
    // +3" gives 3 and "-7x" gives -7.
    const auto node = readPoint (score, "X| +3|-7x|120.5|R");
    ASSERT_TRUE (node.has_value());
    EXPECT_EQ (node->getTree()[ids::type].toString(), "N");
    EXPECT_EQ (node->getBarId(), 3);
    EXPECT_EQ (node->getPos(), -7);
    EXPECT_FLOAT_EQ (node->getVal(), 120.5f);
    EXPECT_EQ (node->getReachShape(), model::CurvePoint::ramp);

    // A node with an unknown letter for its shape becomes a jump.
    const auto jumpNode = readPoint (score, "N|1|0|120|?");
    EXPECT_EQ (jumpNode->getReachShape(), model::CurvePoint::jump);

    // The span starts at 512 and lasts 1024 ticks, which makes 1536. Taking off the 1024 ticks of
    // bar 1 leaves position 512 in bar 2. The unknown last letter X is stored as P.
    const auto mark = readPoint (score, "M|1|512|80|S|1024|a tempo|X");
    ASSERT_TRUE (mark.has_value());
    EXPECT_EQ (mark->getMotionType(), "S");
    EXPECT_EQ (mark->getSpanDuration(), 1024);
    EXPECT_EQ (mark->getSpanToPoser(), model::Poser (2, 512));
    EXPECT_EQ (mark->getLabel(), "a tempo");
    EXPECT_EQ (mark->getTree()[ids::muted].toString(), "P");
    EXPECT_EQ (mark->getReachShape(), model::CurvePoint::jump);

    // 512 + 600 = 1112 lies beyond the 1024 ticks of bar 2, and there is no bar 3, so the mark
    // gets no end point. It is still loaded, with its unknown motion type Q emptied.
    const auto markBeyond = readPoint (score, "M|2|512|80|Q|600|x|M");
    ASSERT_TRUE (markBeyond.has_value());
    EXPECT_FALSE (markBeyond->getTree().hasProperty (ids::spanToPoser));
    EXPECT_EQ (markBeyond->getMotionType(), "");
    EXPECT_TRUE (markBeyond->getMuted());

    const auto probe = readPoint (score, "P|1|0|80");
    EXPECT_EQ (probe->getReachShape(), model::CurvePoint::ramp);

    // Wings may name bars the score does not have, here 0 and 3. Their fifth element is the
    // distance.
    const auto left = readPoint (score, "LW|0|0|80|300");
    EXPECT_EQ (left->getDist(), 300);

    const auto right = readPoint (score, "RW|3|0|80|40|R");
    EXPECT_EQ (right->getDist(), 40);
    EXPECT_EQ (right->getReachShape(), model::CurvePoint::ramp);
}

TEST (TempoRecords, CurveMergesPointsAndClampsValues)
{
    auto score = makeScore();
    // Two nodes share bar 1, position 0, and the later one wins. The mark comes last in the record
    // but is sorted before bar 2, and 60.456 is rounded to two decimals.
    readCurve (score, "T{90.5,[N|1|0|2000|J,N|1|0|100|J,N|2|0|60.456|R,M|1|512|50|P|0||M]}", 0);

    EXPECT_FLOAT_EQ (tempoCurve::getStartLevel (score.getTempoCurve()), 90.5f);
    EXPECT_EQ (describeCore (score), "N@1,0=100 M@1,512=50 N@2,0=60.46");

    // Points missing from the new record stay. Only the node at the same place is replaced, with
    // 1300 limited to 1200.
    readCurve (score, "T{91,[N|1|0|1300|J]}", 0);
    EXPECT_EQ (describeCore (score), "N@1,0=1200 M@1,512=50 N@2,0=60.46");
}

TEST (TempoRecords, WingsFollowTheRegionChange)
{
    struct Case
    {
        // 1 leaves the right wing alone, and 2 leaves the left wing and the start level alone. On
        // the side that may change, an empty list removes the wing. With 0 new wings replace both,
        // but an empty list removes neither.
        int regionChange;
        float startLevel;
        const char* leftWing;
        const char* rightWing;
    };

    // Held before: start level 100, left wing 70, right wing 130.
    // The record: start level 80, an empty point list, or new wings 71 and 131.
    const Case emptyList[] = {
        { 0, 80.0f, "70", "130" },
        { 1, 80.0f, "none", "130" },
        { 2, 100.0f, "70", "none" },
    };

    const Case newWings[] = {
        { 0, 80.0f, "71", "131" },
        { 1, 80.0f, "71", "130" },
        { 2, 100.0f, "70", "131" },
    };

    const auto wingText = [] (const std::optional<model::CurvePoint>& point)
    { return point.has_value() ? juce::String (point->getVal()) : juce::String ("none"); };

    const auto check = [&] (const Case& c, const juce::String& record)
    {
        SCOPED_TRACE (record + " regionChange " + juce::String (c.regionChange));
        auto score = makeScore();
        // Puts the held values in place. It uses 0, the only value here that takes the start level
        // and both wings from one record.
        readCurve (score, "T{100,[LW|0|0|70|10,RW|3|0|130|10|J]}", 0);
        readCurve (score, record, c.regionChange);

        auto curve = score.getTempoCurve();
        EXPECT_FLOAT_EQ (tempoCurve::getStartLevel (curve), c.startLevel);
        EXPECT_EQ (wingText (tempoCurve::getLeftWingPoint (curve)), c.leftWing);
        EXPECT_EQ (wingText (tempoCurve::getRightWingPoint (curve)), c.rightWing);
        // A new wing has to replace the old one; a second child would mean that it was added
        // beside it.
        EXPECT_LE (tempoCurve::getLeftWing (curve).getNumChildren(), 1);
        EXPECT_LE (tempoCurve::getRightWing (curve).getNumChildren(), 1);
    };

    for (const auto& c : emptyList)
        check (c, "T{80,[]}");

    for (const auto& c : newWings)
        check (c, "T{80,[LW|0|512|71|5,RW|3|512|131|5|R]}");
}

TEST (TempoRecords, MalformedRecordsThrow)
{
    struct Case
    {
        const char* record;
        const char* expected;
    };

    // Wrong punctuation is reported by the reader, a stray '|' or '}' in the list by the loader.
    // When the text ends inside the list, the loop ends quietly and endArray reports it, with
    // nothing after "found".
    const Case cases[] = {
        { "{100,[]}", "skipLabel expected 'T', found '{'" },
        { "T{100[]}", "toNextProperty expected ','" },
        { "T{100,N|1|0|1|J]}", "beginArray: expected '[', found N" },
        { "T{100,[|]}", "loadTempoCurve: unexpected '|'" },
        { "T{100,[N|1|0|1|J,|x]}", "loadTempoCurve: unexpected '|'" },
        { "T{100,[}", "loadTempoCurve: unexpected '}'" },
        { "T{100,[N|1|0|1|J}", "loadTempoCurve: unexpected '}'" },
        { "T{100,[N|1|0|1|J", "endArray: expected ']', found " },
        { "T{100,[]]", "endStruct expected '}'" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.record);
        auto score = makeScore();

        try
        {
            readCurve (score, c.record, 0);
            ADD_FAILURE() << "no exception";
        }
        catch (const model::Exception& e)
        {
            EXPECT_EQ (e.getMessage(), c.expected);
        }
    }
}

TEST (TempoRecords, EmptyElementsBetweenCommasAreSkipped)
{
    auto score = makeScore();
    // Empty elements at the start, in the middle and at the end of the list neither add a point
    // nor throw, unlike an element that begins with a pipe.
    readCurve (score, "T{100,[,N|1|0|1|J,,N|2|0|2|J,]}", 0);
    EXPECT_EQ (describeCore (score), "N@1,0=1 N@2,0=2");
}
