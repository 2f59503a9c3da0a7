/*
 * Loads small JSON replies into an rcl::Score and checks the tree they become and the answers
 * worked out from it: ticks, bars, tempo, pitches and whole numbers. Most tests go through parse
 * and loadFromJson, then read either the tree itself or the score's methods. Optional floats are
 * turned into text first, so that a missing answer and a number go through one comparison. The
 * order of calls matters in places, since asking for ticks or a tempo can add an empty bar list to
 * the score.
 */
#include "tools/reelcast/RclScore.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace
{
namespace rclIds = rcl::ids;

constexpr auto intMax = std::numeric_limits<int>::max();
constexpr auto intMin = std::numeric_limits<int>::min();

// A text that does not parse marks the test as failed but does not stop it, so the caller still
// gets a var back and goes on with it.
juce::var parse (const char* json)
{
    juce::var result;
    const auto parsed = juce::JSON::parse (juce::String::fromUTF8 (json), result);
    EXPECT_TRUE (parsed.wasOk()) << json;
    return result;
}

// A score whose bars are given as (length, barNumber, time) in a JSON array.
rcl::Score scoreWithBars (const char* barList)
{
    rcl::Score score;
    // The joined string is a temporary and toRawUTF8 points into it. It lives until the end of the
    // whole expression, so parse has to read it here; a pointer kept for a later statement would
    // dangle.
    EXPECT_TRUE (score.loadFromJson (parse ((juce::String (R"({"barList":)") + barList + "}").toRawUTF8())));
    return score;
}

// Lengths are in ticks and times in milliseconds. The bars start at ticks 0, 1024 and 2048, and
// the last one ends at 2816. The first two run at 1024 / 2000 = 0.512 ticks per millisecond; bar 3
// has another length, so a result that wrongly used it would differ.
const char* const threeBars = R"([{"length":1024,"barNumber":1,"time":0},
                                   {"length":1024,"barNumber":2,"time":2000},
                                   {"length":768,"barNumber":3,"time":4000}])";

// std::to_string prints six decimals, so two floats that differ only beyond those count as equal
// here.
std::string describe (std::optional<float> value)
{
    return value.has_value() ? std::to_string (*value) : "none";
}

// A staff bar of one note as the host writes it, with the staff bar's number given as JSON.
juce::ValueTree loadStaffBar (rcl::Score& score, const char* barNumberJson)
{
    // The number is pasted in without quotes, so the caller decides its JSON type: 7 is an
    // integer, "7" with its quotes a text, null nothing.
    const auto json = juce::String (R"({"staffList":[{"staffNum":1,"instrumentName":"Flute","staffBarList":[{"barNumber":)")
                      + barNumberJson
                      + R"(,"noteList":[{"position":0,"duration":256,"diatonicPitch":35,"accidental":0,"name":"C4"}],
                           "lyricItemList":[{"position":0,"text":"La"}]}]}]})";
    EXPECT_TRUE (score.loadFromJson (parse (json.toRawUTF8())));
    // A missing level gives an invalid tree, and looking for a child of an invalid tree gives
    // another one. A single isValid check by the caller therefore covers the whole path.
    return score.getTree().getChildWithName (rclIds::STAFF_LIST).getChild (0).getChildWithName (rclIds::STAFF_BAR_LIST).getChild (0);
}
} // namespace

TEST (ReelcastScore, ConversionsBetweenMillisecondsTicksAndBars)
{
    auto score = scoreWithBars (threeBars);

    // A time counts on from the start of a bar at that bar's rate, which needs the start of the
    // next bar. The last bar has none, so 5000 ms is counted from bar 2: 1024 + (5000 - 2000) *
    // 0.512 = 2560.
    const struct
    {
        float ms;
        std::optional<float> ticks;
    } times[] = {
        { 5000.0f, 2560.0f }, // after the last bar's start: at the rate of bar 2
        { 1000.0f, 512.0f },
        { 0.0f, 0.0f },
        { 2000.0f, 1024.0f },
        { 3000.0f, 1536.0f },
        { 4000.0f, 2048.0f },
        { -1.0f, std::nullopt }, // before the first bar
    };
    for (const auto& c : times)
    {
        SCOPED_TRACE ("msToTicks (" + std::to_string (c.ms) + ")");
        EXPECT_EQ (describe (score.msToTicks (c.ms)), describe (c.ticks));
    }

    // The position is what remains after taking off the lengths of the earlier bars: 2560 - 1024 -
    // 1024 = 512 in bar 3. A tick on a bar line belongs to the bar that starts there, and ticks
    // below 0 stay in bar 1 with a negative position.
    const struct
    {
        int ticks;
        rcl::BarAndPos expected;
    } positions[] = {
        { 2560, { 3, 512 } },
        { 4000, { 3, 1952 } }, // past the end: stays in the last bar
        { 0, { 1, 0 } },
        { 1023, { 1, 1023 } },
        { 1024, { 2, 0 } },
        { -5, { 1, -5 } },
    };
    for (const auto& c : positions)
    {
        SCOPED_TRACE ("getBarAndPos (" + std::to_string (c.ticks) + ")");
        const auto found = score.getBarAndPos (c.ticks);
        EXPECT_EQ (found.bar, c.expected.bar);
        EXPECT_EQ (found.pos, c.expected.pos);
    }

    // The way back adds the lengths of the earlier bars to the position. For the missing bar 9
    // that is 1024 + 1024 + 768 + 10 = 2826.
    const struct
    {
        int bar, pos, expected;
    } globals[] = {
        { 2, 128, 1152 },
        { 1, 100, 100 },
        { 3, 0, 2048 },
        { 9, 10, 2826 }, // no such bar: after all of them
    };
    for (const auto& c : globals)
    {
        SCOPED_TRACE ("getGlobalTicks (" + std::to_string (c.bar) + ", " + std::to_string (c.pos) + ")");
        EXPECT_EQ (score.getGlobalTicks (c.bar, c.pos), c.expected);
    }

    // Bar 1 holds 1024 / 256 = 4 beats and lasts 2000 ms, up to the start of bar 2, so the tempo
    // is 4 / 2 * 60 = 120.
    EXPECT_EQ (describe (score.getTempoBpm()), describe (120.0f));
    EXPECT_EQ (score.getLastBarNumber(), 3);
    // The search goes by barNumber, not by index: the child at index 2 would be bar 3, with time
    // 4000.
    EXPECT_EQ (score.findBar (2)[rclIds::time], juce::var (2000));
    EXPECT_FALSE (score.findBar (4).isValid());
}

TEST (ReelcastScore, WithOneBarEveryTimeFromItsStartIsTickZero)
{
    auto score = scoreWithBars (R"([{"length":1024,"barNumber":1,"time":500}])");

    // With one bar there is no second start to work out a rate from, so each of these times,
    // however late, stays at the bar's first tick.
    for (const auto ms : { 500.0f, 501.0f, 2000.0f, 1.0e9f })
    {
        SCOPED_TRACE (ms);
        EXPECT_EQ (describe (score.msToTicks (ms)), describe (0.0f));
    }
    EXPECT_EQ (describe (score.msToTicks (499.0f)), "none");
    EXPECT_EQ (describe (score.getTempoBpm()), "none") << "there is no bar 2";
}

TEST (ReelcastScore, AReplyWithoutBarsHasNoBarListUntilATempoIsAskedFor)
{
    rcl::Score score;
    ASSERT_TRUE (score.loadFromJson (parse (R"({"duration":100})")));

    // These reads have to come before getTempoBpm, which adds a bar list to the score. After it,
    // the case of no list at all can no longer be seen on this object.
    EXPECT_FALSE (score.findBarList().isValid());
    // The parentheses around the braces keep the preprocessor from taking the comma inside them as
    // a separator of macro arguments.
    EXPECT_EQ (score.getBarAndPos (300), (rcl::BarAndPos { 1, 0 }));
    EXPECT_EQ (score.getGlobalTicks (2, 40), 40);
    EXPECT_EQ (score.getLastBarNumber(), 0);

    EXPECT_EQ (describe (score.getTempoBpm()), "none");
    ASSERT_TRUE (score.findBarList().isValid()) << "asking for the tempo makes an empty bar list";
    EXPECT_EQ (score.findBarList().getNumChildren(), 0);
    // The same question as above now has another answer: without a list the position is 0, with an
    // empty list the ticks are kept as they are.
    EXPECT_EQ (score.getBarAndPos (300), (rcl::BarAndPos { 1, 300 }));
    EXPECT_EQ (describe (score.msToTicks (300.0f)), "none");

    // A fresh score is needed, because the first one already has its list from getTempoBpm and
    // would hide that msToTicks makes one by itself.
    rcl::Score other;
    ASSERT_TRUE (other.loadFromJson (parse ("{}")));
    EXPECT_EQ (describe (other.msToTicks (300.0f)), "none");
    EXPECT_TRUE (other.findBarList().isValid()) << "msToTicks makes an empty bar list too";
}

TEST (ReelcastScore, MidiPitchAndSpelledPitchOfANote)
{
    // The diatonic pitch counts seven steps to the octave: 37 = 5 * 7 + 2 is the E of octave 5 - 1
    // = 4, so 5 * 12 + 4 - 1 = 63 with the flat. Division cuts towards zero, so -8 gives octave -1
    // with remainder -1, read as C: -12 + 2 = -10, spelled in octave -2.
    const struct
    {
        int diatonic, accidental, midi;
        const char* name;
    } cases[] = {
        { 37, -1, 63, "Eb4" },
        { 35, 0, 60, "C4" },
        { 42, 0, 72, "C5" },
        { 41, 1, 72, "B#4" },
        { 25, 0, 43, "G2" },
        { 0, 0, 0, "C-1" },
        { -1, 0, 0, "C-1" }, // a negative remainder counts as C
        { -8, 2, -10, "C##-2" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.diatonic) + "/" + juce::String (c.accidental));
        juce::ValueTree note (rclIds::NOTE);
        note.setProperty (rclIds::diatonicPitch, c.diatonic, nullptr);
        note.setProperty (rclIds::accidental, c.accidental, nullptr);
        EXPECT_EQ (rcl::getMidiPitch (note), c.midi);
        EXPECT_EQ (rcl::getPitch (note).toString(), c.name);
    }

    // The octave part alone, 2147483647 / 7 * 12, is about 3.7 thousand million and already beyond
    // int before the accidental is added.
    juce::ValueTree huge (rclIds::NOTE);
    huge.setProperty (rclIds::diatonicPitch, intMax, nullptr);
    huge.setProperty (rclIds::accidental, intMax, nullptr);
    EXPECT_EQ (rcl::getMidiPitch (huge), intMax) << "held at the end of int, never overflowing";
}

TEST (ReelcastScore, AStaffBarNumberIsKeptOnlyWhenItIsAnInteger)
{
    // The host's number is used in two ways. The staff bar keeps the property only if the JSON
    // value is an integer, while its notes and lyrics get the value converted to int. So 7.5
    // leaves the staff bar without a number, yet its note still gets 7.
    const struct
    {
        const char* json;
        bool hasBarNumber;
        int notesBarNumber;
    } cases[] = {
        { "7", true, 7 },
        { R"("7")", false, 7 },
        { R"("x")", false, 0 },
        { "7.5", false, 7 },
        { "null", false, 0 },
        { "99999999999", true, intMax },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.json);
        rcl::Score score;
        const auto staffBar = loadStaffBar (score, c.json);
        ASSERT_TRUE (staffBar.isValid());
        // Only the presence of the property is checked, not its value, which matters for
        // 99999999999: that number does not fit in an int.
        EXPECT_EQ (staffBar.hasProperty (rclIds::barNumber), c.hasBarNumber);
        const auto note = staffBar.getChildWithName (rclIds::NOTE_LIST).getChild (0);
        EXPECT_EQ (note[rclIds::barNumber], juce::var (c.notesBarNumber));
        EXPECT_EQ (staffBar.getChildWithName (rclIds::LYRIC_ITEM_LIST).getChild (0)[rclIds::barNumber], juce::var (c.notesBarNumber));
    }
}

TEST (ReelcastScore, LoadsEveryMemberIntoTheToolsOwnVocabulary)
{
    rcl::Score score;
    // The lists hold numbers, texts and nested arrays among the objects, to show what becomes of
    // elements of the wrong type. The object inside the inner array of barList must not turn into
    // a bar either.
    ASSERT_TRUE (score.loadFromJson (parse (R"({
        "duration": 8000, "title": "Song", "fileName": "C:\\Scores\\Song.sib", "soundSet": "NotePerformer",
        "playbackState": {"playing": true, "currentPlaybackPosBar": 2, "currentPlaybackPosSr": 128},
        "barList": [{"length": 1024, "barNumber": 1, "keySignature": "Eb", "time": 0}, 5, "x", [{"length": 7}]],
        "staffList": [{"staffNum": 3, "instrumentName": "Cello", "staffBarList": [
            {"barNumber": 1,
             "noteList": [{"position": 256, "duration": 512, "diatonicPitch": 28, "accidental": 0, "name": "C3"}, 4, [1]],
             "lyricItemList": [{"position": 0, "text": "Ah"}]},
            "not an object"]}, "skipped"]
    })")));

    const auto tree = score.getTree();
    EXPECT_EQ (tree.getType(), rclIds::SCORE);
    EXPECT_EQ (score.getDuration(), 8000);
    EXPECT_EQ (score.getTitle(), "Song");
    // Inside the raw string the doubled backslash is a JSON escape, here it is a C++ one; both
    // stand for a single backslash.
    EXPECT_EQ (score.getFileName(), "C:\\Scores\\Song.sib");
    EXPECT_EQ (score.getSoundSet(), "NotePerformer");

    // The host's currentPlaybackPosBar and currentPlaybackPosSr are read back here as bar and
    // position.
    const rcl::PlaybackState playback (score.findPlaybackState());
    EXPECT_TRUE (playback.isPlaying());
    EXPECT_EQ (playback.getBar(), 2);
    EXPECT_EQ (playback.getPos(), 128);

    const auto bars = score.findBarList();
    ASSERT_EQ (bars.getNumChildren(), 1) << "elements that are not objects are skipped";
    // Comparing the XML text pins the order of the properties along with their names and values,
    // so a loader that writes them in another order fails here.
    EXPECT_EQ (bars.getChild (0).toXmlString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               R"(<BAR length="1024" barNumber="1" keySignature="Eb" time="0"/>)");

    const auto staves = tree.getChildWithName (rclIds::STAFF_LIST);
    ASSERT_EQ (staves.getNumChildren(), 1);
    const auto staff = staves.getChild (0);
    EXPECT_EQ (staff[rclIds::staffNum], juce::var (3));
    EXPECT_EQ (staff[rclIds::instrumentName], juce::var ("Cello"));

    const auto staffBars = staff.getChildWithName (rclIds::STAFF_BAR_LIST);
    // Unlike bars, notes and staves, a staff bar is made even from a text, so a staff bar has the
    // same index in the tree as in the host's array. It then has no properties and no children.
    ASSERT_EQ (staffBars.getNumChildren(), 2) << "every staff-bar element makes a staff bar";
    EXPECT_EQ (staffBars.getChild (1).getNumChildren(), 0);
    EXPECT_EQ (staffBars.getChild (1).getNumProperties(), 0);

    const auto notes = staffBars.getChild (0).getChildWithName (rclIds::NOTE_LIST);
    ASSERT_EQ (notes.getNumChildren(), 1);
    // barNumber is not in the note's JSON; it comes from the staff bar around it and is written
    // first.
    EXPECT_EQ (notes.getChild (0).toXmlString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               R"(<NOTE barNumber="1" position="256" duration="512" diatonicPitch="28" accidental="0" name="C3"/>)");
    const auto lyrics = staffBars.getChild (0).getChildWithName (rclIds::LYRIC_ITEM_LIST);
    EXPECT_EQ (lyrics.getChild (0).toXmlString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               R"(<LYRIC_ITEM barNumber="1" position="0" text="Ah"/>)");
}

TEST (ReelcastScore, AReplyThatIsNotAnObjectEmptiesTheScoreAndKeepsItsProperties)
{
    // The text and the last array both contain a duration of 5. Neither may be unpacked, and the
    // duration check below would show it if one were.
    const struct
    {
        const char* name;
        juce::var reply;
    } cases[] = {
        { "void", juce::var() },
        { "text", juce::var ("{\"duration\":5}") },
        { "number", juce::var (12) },
        { "array", parse ("[1,2]") },
        { "array of an object", parse (R"([{"duration":5}])") },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto score = scoreWithBars (threeBars);
        // The title is a property of the score and the bar list a child, so the checks after the
        // failed load can tell what is kept from what is removed.
        score.setTitle ("Before");
        score.getPlaybackState();

        EXPECT_FALSE (score.loadFromJson (c.reply));
        EXPECT_EQ (score.getTree().getNumChildren(), 0);
        EXPECT_EQ (score.getTitle(), "Before");
        EXPECT_EQ (score.getDuration(), 0);
    }
}

TEST (ReelcastScore, ASecondLoadKeepsNothingOfTheFirst)
{
    rcl::Score score;
    ASSERT_TRUE (score.loadFromJson (parse (R"({"title":"First","playbackState":{"playing":true,"currentPlaybackPosBar":3},
        "barList":[{"length":1024,"barNumber":1}],"staffList":[{"staffNum":1,"staffBarList":[]}]})")));
    ASSERT_EQ (score.getTree().getNumChildren(), 3);

    // This load succeeds, so it also replaces the properties: the title becomes empty instead of
    // staying "First", as it would after a reply that is not an object.
    ASSERT_TRUE (score.loadFromJson (parse (R"({"soundSet":"Second"})")));
    EXPECT_EQ (score.getTree().getNumChildren(), 0);
    EXPECT_EQ (score.getTitle(), "") << "missing texts are written as empty";
    EXPECT_EQ (score.getSoundSet(), "Second");
    EXPECT_FALSE (score.findPlaybackState().isValid());
    EXPECT_FALSE (score.findBarList().isValid());
}

TEST (ReelcastScore, BadBarLengthsAndTimesNeverCrashOverflowOrHang)
{
    // The expected values are worked out in single-precision floats in the same order.
    const auto bpmOf = [] (float length, float delta)
    { return describe (length * (1.0f / 256.0f) / (delta / 1000.0f) * 60.0f); };
    // A float cannot hold 2147483647 exactly and rounds it to 2147483648, so the expected values
    // have to start from the rounded number too.
    const auto maxLength = static_cast<float> (intMax);
    // The subtraction is done in 64 bits, because intMax - intMin is 4294967295 and would overflow
    // an int.
    const auto widestGap = static_cast<float> (juce::int64 (intMax) - intMin);

    const struct
    {
        const char* name;
        const char* bars;
        // The sum of the lengths of bars 1 and 2. With both held at the ends of int it is
        // 2147483647 - 2147483648 = -1.
        int globalTicksOfBar3;
        rcl::BarAndPos barAndPosOf5000;
        // At 3000 ms a rate with a length of zero or less gives "none", and so does a time before
        // bar 1. With a negative bar 1 but a good bar 2 there is an answer: -1024 + 2000 * 1.024 =
        // 1024.
        std::string ticksAt3000;
        // Worked out from the length of bar 1 and the time between bars 1 and 2 as they stand.
        // When bar 2 starts 4000 ms before bar 1, the tempo is 4 / -4 * 60 = -60.
        std::string tempo;
    } cases[] = {
        { "huge lengths are summed in 64 bits and capped",
          R"([{"length":2147483647,"barNumber":1,"time":0},{"length":2147483647,"barNumber":2,"time":1000},{"length":5,"barNumber":3,"time":2000}])",
          intMax,
          { 1, 5000 },
          describe (maxLength + (3000.0f - 1000.0f) * (maxLength / 1000.0f)),
          bpmOf (maxLength, 1000.0f) },
        { "lengths beyond int are held at its ends",
          R"([{"length":1e300,"barNumber":1,"time":0},{"length":-1e300,"barNumber":2,"time":1000},{"length":5,"barNumber":3,"time":2000}])",
          -1,
          { 1, 5000 },
          "none",
          bpmOf (maxLength, 1000.0f) },
        { "negative lengths",
          R"([{"length":-1024,"barNumber":1,"time":0},{"length":1024,"barNumber":2,"time":1000},{"length":5,"barNumber":3,"time":2000}])",
          0,
          { 3, 5000 },
          describe (-1024.0f + (3000.0f - 1000.0f) * (1024.0f / 1000.0f)),
          bpmOf (-1024.0f, 1000.0f) },
        { "texts read from their digits",
          R"([{"length":"1024","barNumber":"1","time":"0"},{"length":"abc","barNumber":2,"time":"2000ms"},{"length":1,"barNumber":3,"time":4000}])",
          1024,
          { 3, 3976 },
          "none",
          bpmOf (1024.0f, 2000.0f) },
        { "times out of order",
          R"([{"length":1024,"barNumber":1,"time":4000},{"length":1024,"barNumber":2,"time":0},{"length":1024,"barNumber":3,"time":2000}])",
          2048,
          { 3, 2952 },
          "none",
          bpmOf (1024.0f, -4000.0f) },
        { "times at both ends of int",
          R"([{"length":1024,"barNumber":1,"time":-2147483648},{"length":1024,"barNumber":2,"time":2147483647},{"length":1024,"barNumber":3,"time":2147483647}])",
          2048,
          { 3, 2952 },
          describe ((3000.0f - static_cast<float> (intMin)) * (1024.0f / widestGap)),
          bpmOf (1024.0f, widestGap) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto score = scoreWithBars (c.bars);
        EXPECT_EQ (score.getGlobalTicks (3, 0), c.globalTicksOfBar3);
        const auto found = score.getBarAndPos (5000);
        EXPECT_EQ (found.bar, c.barAndPosOf5000.bar);
        EXPECT_EQ (found.pos, c.barAndPosOf5000.pos);
        EXPECT_EQ (describe (score.msToTicks (3000.0f)), c.ticksAt3000);
        EXPECT_EQ (describe (score.getTempoBpm()), c.tempo);
        // A start at 0 or later plus intMax is capped at intMax. The one negative start, -1,
        // leaves the sum just inside int, at intMax - 1.
        EXPECT_EQ (score.getGlobalTicks (3, intMax), c.globalTicksOfBar3 >= 0 ? intMax : intMax - 1);
        EXPECT_EQ (score.getGlobalTicks (1, intMin), intMin);
        EXPECT_EQ (score.getBarAndPos (intMin).bar, 1);
    }

    // A length of 0 has no rate and no tempo to give, and two bars at the same time would mean a
    // division by zero. Both end in "none", not in infinity or a number.
    auto zeroLength = scoreWithBars (R"([{"length":0,"barNumber":1,"time":0},{"length":1024,"barNumber":2,"time":1000}])");
    EXPECT_EQ (describe (zeroLength.msToTicks (500.0f)), "none") << "L = 0";
    EXPECT_EQ (describe (zeroLength.getTempoBpm()), "none");
    auto sameTime = scoreWithBars (R"([{"length":1024,"barNumber":1,"time":1000},{"length":1024,"barNumber":2,"time":1000}])");
    EXPECT_EQ (describe (sameTime.msToTicks (1500.0f)), "none") << "D = 0";
    EXPECT_EQ (describe (sameTime.getTempoBpm()), "none");
}

TEST (ReelcastScore, HostValuesConvertToIntWithoutWrapping)
{
    // Casting a double that is out of range or not a number to int is undefined in C++, so toInt
    // has to sort these out before it converts. Texts are read up to the first character that is
    // no digit, after leading spaces and a sign: " 42abc" gives 42.
    const struct
    {
        const char* name;
        juce::var value;
        int expected;
    } cases[] = {
        { "int", juce::var (-12), -12 },
        { "int64 above int", juce::var (juce::int64 (1) << 40), intMax },
        { "int64 below int", juce::var (-(juce::int64 (1) << 40)), intMin },
        { "fraction cut towards zero", juce::var (-7.9), -7 },
        { "huge double", juce::var (1.0e300), intMax },
        { "not a number", juce::var (std::numeric_limits<double>::quiet_NaN()), 0 },
        { "numeric text", juce::var (" 42abc"), 42 },
        { "signed text", juce::var ("-17"), -17 },
        { "text too long for int", juce::var ("99999999999999999999999"), intMax },
        { "plain text", juce::var ("x"), 0 },
        { "true", juce::var (true), 1 },
        { "void", juce::var(), 0 },
        { "array", parse ("[3]"), 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (rcl::toInt (c.value), c.expected);
    }
}

TEST (ReelcastScore, AViewPairsTheSharedScoreWithItsOwnState)
{
    rcl::Score score;
    // The view is given only the score; its own state tree starts with zoom 1 and scroll 0.
    rcl::ScoreView view (score);
    EXPECT_EQ (view.getViewState().getType(), rclIds::STATE);
    EXPECT_EQ (view.getHorizontalZoom(), 1.0);
    EXPECT_EQ (view.getScrollTicks(), 0.0);

    view.setHorizontalZoom (0.5);
    view.setScrollTicks (1536.0);
    EXPECT_EQ (view.getViewState()[rclIds::horizontalZoom], juce::var (0.5));
    EXPECT_EQ (view.getViewState()[rclIds::scrollTicks], juce::var (1536.0));

    // The title is set after the view was made, so a view that had taken a deep copy of the score
    // would still show the old one.
    score.setTitle ("Shared");
    EXPECT_EQ (view.getScore().getTitle(), "Shared") << "copies of a score share its tree";
}
