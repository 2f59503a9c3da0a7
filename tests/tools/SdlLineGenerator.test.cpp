/*
 * Checks the line generator on whole passages and on its single steps. Generation loads a passage
 * in the host's JSON form, sets the weights, runs the generator once and keeps everything for
 * inspection; the line is then compared as text. The pitch arithmetic is tested against plain
 * loops and the position lookup against the score's own slower walk. Exact lines are asked for
 * only where the weights or queued numbers fix each choice; bad passages are held to the register
 * and a time limit.
 */
#include "StridelineTestSupport.h"

#include "comm/JsonScoreReader.h"
#include "model/Identifiers.h"
#include "tools/strideline/SdlIdentifiers.h"
#include "tools/strideline/SdlLineGenerator.h"
#include "model/TrackNotesText.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

using tsl::test::QueuedRandomSource;
using tsl::test::workedExampleLine;
using tsl::test::workedExamplePassage;

namespace
{
// The register has 28 pitches, more than two octaves, so each pitch class occurs in it at least
// twice. Folding by octaves needs at least 12 pitches to be sure of landing inside.
constexpr int low = 28;
constexpr int high = 55;

struct Weights
{
    double closest;
    double fifth;
    double octave;
};

// One generation over a passage in the host's JSON form, on its first staff.
struct Generation
{
    explicit Generation (const juce::String& passage, std::optional<Weights> weights = std::nullopt)
    {
        loadScoreFromJson (score, passage);
        // Without weights the properties stay unset, so the generator uses its own defaults.
        if (weights.has_value())
        {
            // The generator already exists at this point. It sees the weights because copies of a
            // ValueTree share one node.
            state.setProperty (sdl::ids::jumpToClosestWeight, weights->closest, nullptr);
            state.setProperty (sdl::ids::jumpToFifthWeight, weights->fifth, nullptr);
            state.setProperty (sdl::ids::jumpToOctaveWeight, weights->octave, nullptr);
        }
        generator.setRange (low, high);
        // The clock starts after the passage is loaded, so the time limit in the tests covers the
        // generation alone.
        const auto started = juce::Time::getMillisecondCounterHiRes();
        generator.generate (score, track());
        generationMs = juce::Time::getMillisecondCounterHiRes() - started;
    }

    model::Track track() const { return model::Track (score.getTrackList().getChild (0)); }
    juce::String line() const { return model::serializeTrackNotesForHost (score, track()); }

    model::Score score { juce::ValueTree (ids::SCORE) };
    // Has to be declared before the generator, which is built from it; members are set up in the
    // order of their declaration.
    juce::ValueTree state { sdl::ids::STATE };
    SdlLineGenerator generator { state };
    double generationMs = 0.0;
};

// A passage of staff 1 from bar lengths and chord symbols ("bar:pos:bass:p,p,p").
juce::String passageOf (std::initializer_list<int> barLengths, std::initializer_list<const char*> chords)
{
    juce::StringArray bars;
    auto n = 0;
    for (const auto length : barLengths)
        bars.add ("{\"n\":" + juce::String (++n) + ",\"length\":" + juce::String (length) + "}");

    juce::StringArray staffBars;
    for (const auto* chord : chords)
    {
        // "1:384:41:53,57,60,63" is bar 1, position 384, bass 41 and four pitches. Nothing after
        // the last colon, as in "1:0:0:", gives an empty pitch list. Each chord makes a staff-bar
        // object of its own, so two chords in bar 1 make two objects with the same n.
        const auto parts = juce::StringArray::fromTokens (chord, ":", "");
        staffBars.add ("{\"n\":" + parts[0] + ",\"chordSymbols\":[{\"pos\":" + parts[1] + ",\"name\":\"X\",\"chromBass\":"
                       + parts[2] + ",\"diatBass\":0,\"pitches\":[" + parts[3] + "]}]}");
    }

    return "{\"bars\":[" + bars.joinIntoString (",") + "],\"staves\":[{\"n\":1,\"bars\":[" + staffBars.joinIntoString (",") + "]}]}";
}

// The loops that the closed forms stand for.
int foldByLoop (int t)
{
    // 0 rises by octaves to 36 and 60 drops to 48. The second loop cannot fall below low, since
    // taking 12 from a pitch above 55 leaves at least 44.
    while (t < low)
        t += 12;
    while (t > high)
        t -= 12;
    return t;
}

int upByLoop (int t, int r)
{
    // Brings t into r to r + 12 and then into the register: 52 above 36 becomes 40. A t of exactly
    // r + 12 is left there and not pulled down to r. The fold comes last, so near the top the
    // result can end up below r: with r 50, 60 becomes 48.
    while (t < r)
        t += 12;
    while (t > r + 12)
        t -= 12;
    return foldByLoop (t);
}

int downByLoop (int t, int r)
{
    // The mirror image, into r - 12 to r: 63 below 41 drops to 51 and then 39.
    while (t > r)
        t -= 12;
    while (t < r - 12)
        t += 12;
    return foldByLoop (t);
}

void expectEveryNoteInRegisterWithItsFourProperties (const model::Track& track)
{
    for (const auto& note : track.getNoteList())
    {
        // ASSERT leaves only this helper, at the first note with a wrong number of properties; the
        // calling test goes on.
        ASSERT_EQ (note.getNumProperties(), 4);
        const auto pitch = static_cast<int> (note[ids::pitch]);
        EXPECT_GE (pitch, low);
        EXPECT_LE (pitch, high);
    }
}
} // namespace

TEST (SdlLineGenerator, WorkedExampleGivesTheLineOfEachMove)
{
    const struct
    {
        const char* name;
        std::optional<Weights> weights;
        // One number is used for each second note of a chord. Bar 3 has only a root, so the
        // passage takes two in all.
        std::initializer_list<float> draws;
        // The text is the staff number and '#', then the bars parted by '|'. A bar is its number
        // and its notes as position, duration, pitch: "1:0,256,36;256,256,43" is 36 at 0 and 43 at
        // 256 in bar 1.
        juce::String line;
        int drawsTaken;
    } cases[] = {
        { "all weights 0: closest, no number taken", Weights { 0, 0, 0 }, {}, workedExampleLine, 0 },
        { "fifth only", Weights { 0, 1, 0 }, { 0.3f, 0.7f }, "1#1:0,256,36;256,256,43;512,256,40;768,256,43|2:0,256,41;256,256,36;512,256,39;768,256,33|3:0,256,36", 2 },
        { "octave only", Weights { 0, 0, 1 }, { 0.3f, 0.7f }, "1#1:0,256,36;256,256,48;512,256,46;768,256,43|2:0,256,41;256,256,29;512,256,36;768,256,33|3:0,256,36", 2 },
        { "defaults, u 0.1: closest", std::nullopt, { 0.1f, 0.1f }, workedExampleLine, 2 },
        { "defaults, u 0.5: fifth", std::nullopt, { 0.5f, 0.5f }, "1#1:0,256,36;256,256,43;512,256,40;768,256,43|2:0,256,41;256,256,36;512,256,39;768,256,33|3:0,256,36", 2 },
        { "defaults, u 0.9: octave", std::nullopt, { 0.9f, 0.9f }, "1#1:0,256,36;256,256,48;512,256,46;768,256,43|2:0,256,41;256,256,29;512,256,36;768,256,33|3:0,256,36", 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Nothing hands this source to the generator, so it has to be in place before the run
        // starts.
        QueuedRandomSource random (c.draws);
        const Generation run (workedExamplePassage, c.weights);

        EXPECT_EQ (run.line(), c.line);
        // Guards the number of draws as well as the result, since one draw too many would shift
        // every later choice for the same sequence.
        EXPECT_EQ (random.getDraws(), c.drawsTaken);
        expectEveryNoteInRegisterWithItsFourProperties (run.track());
    }
}

TEST (SdlLineGenerator, WorkedExampleSegments)
{
    const Generation run (workedExamplePassage, Weights { 0, 0, 0 });
    const auto& segments = run.generator.getSegments();
    // A different count has to stop the test here, because the loop below uses the segment's index
    // on the three expected rows.
    ASSERT_EQ (segments.size(), 3u);

    const struct
    {
        int barId;
        int rootPitch;
        // The closing segment has no length and so only its root. It gives the chord before it a
        // root to lead to.
        juce::int64 duration;
        size_t heads;
        int walking;
        std::vector<int> approaches;
        // 0 leads up and 1 down: the root 36 goes up to 41, and 41 goes back down to 36. The last
        // segment, with nothing after it, has 0.
        int direction;
    } expected[] = {
        { 1, 36, 1024, 2, 2, { 40, 43 }, 0 },
        { 2, 41, 1024, 2, 2, { 33 }, 1 },
        { 3, 36, 0, 1, 0, {}, 0 },
    };

    for (size_t i = 0; i < segments.size(); ++i)
    {
        SCOPED_TRACE ("segment " + juce::String (static_cast<int> (i) + 1));
        const auto& segment = segments[i];
        ASSERT_TRUE (segment.hasRoot());
        EXPECT_EQ (segment.getRootPosition(), model::Poser (expected[i].barId, 0));
        EXPECT_EQ (segment.getRootPitch(), expected[i].rootPitch);
        EXPECT_EQ (segment.duration, expected[i].duration);
        EXPECT_EQ (segment.headSlots.size(), expected[i].heads);
        EXPECT_EQ (segment.walkingSlots.getSize(), expected[i].walking);
        EXPECT_EQ (segment.approachList, expected[i].approaches);
        EXPECT_EQ (segment.direction, expected[i].direction);
    }

    // The filler of bar 3 repeats the C7 and is not added to the track.
    EXPECT_EQ (segments[2].chordFrame["pitchList"].toString(), "48,52,55,58");
    EXPECT_EQ (run.track().getTree().getChildWithName (ids::CHORDFRAMELIST).getNumChildren(), 2);

    // Every new note: "barId", "pos", "pitch", "dur" in that order, 256 long.
    for (const auto& note : run.track().getNoteList())
    {
        ASSERT_EQ (note.getNumProperties(), 4);
        EXPECT_EQ (note.getPropertyName (0).toString(), "barId");
        EXPECT_EQ (note.getPropertyName (1).toString(), "pos");
        EXPECT_EQ (note.getPropertyName (2).toString(), "pitch");
        EXPECT_EQ (note.getPropertyName (3).toString(), "dur");
        EXPECT_EQ (static_cast<int> (note["dur"]), 256);
    }
}

TEST (SdlLineGenerator, ChordLengthsAndShapes)
{
    // Notes are 256 long, so a chord's length decides how many fit. In the second case the first
    // chord has 384 ticks and room for one; the other has 1024 - 384 = 640 and room for two, at
    // 384 and 640. A bar of 2048 has eight places, of which 512 to 1536 stay silent and 1792 leads
    // to the next root.
    const struct
    {
        const char* name;
        juce::String passage;
        juce::String line;
    } cases[] = {
        { "no chord frames: no segments, no filler, no notes", passageOf ({ 1024, 1024 }, {}), "1#|" },
        { "384 ticks: only the root, then a root and a walking note",
          passageOf ({ 1024, 1024 }, { "1:0:36:48,52,55,58", "1:384:41:53,57,60,63" }),
          "1#1:0,256,36;384,256,41;640,256,39|2:0,256,41" },
        { "512 ticks: the walking choice replaces the approach note",
          passageOf ({ 1024 }, { "1:0:36:48,52,55,58", "1:512:41:53,57,60,63" }),
          "1#1:0,256,36;256,256,40;512,256,41" },
        { "a bar of 768: root, second slot, walking slot",
          passageOf ({ 768, 1024 }, { "1:0:36:48,52,55,58", "2:0:41:53,57,60,63" }),
          "1#1:0,256,36;256,256,40;512,256,43|2:0,256,41" },
        { "2048 ticks: root, second slot, five rests, approach note",
          passageOf ({ 2048, 1024 }, { "1:0:36:48,52,55,58", "2:0:41:53,57,60,63" }),
          "1#1:0,256,36;256,256,40;1792,256,43|2:0,256,41" },
        { "a one-tone chord: the octave move decides",
          passageOf ({ 1024, 1024 }, { "1:0:36:48", "2:0:41:53,57,60,63" }),
          "1#1:0,256,36;256,256,48;768,256,36|2:0,256,41" },
        { "a chord past the last bar writes nothing; the one before only its root",
          passageOf ({ 1024, 1024 }, { "1:0:36:48,52,55,58", "2:0:41:53,57,60,63", "9:0:43:55,59,62" }),
          "1#1:0,256,36;256,256,40;512,256,46;768,256,43|2:0,256,41" },
        { "fold: bass 0 sounds 36, bass 60 sounds 48",
          passageOf ({ 1024, 1024 }, { "1:0:0:", "2:0:60:" }),
          "1#1:0,256,36;256,256,48|2:0,256,48" },
        { "an empty staff keeps one item for each bar", passageOf ({ 1024, 1024, 1024 }, {}), "1#||" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The queue is empty on purpose: with all weights 0 no number may be asked for, not even
        // when closest gives only the root and another move has to be tried, as for the one-tone
        // chord.
        QueuedRandomSource random;
        const Generation run (c.passage, Weights { 0, 0, 0 });
        EXPECT_EQ (run.line(), c.line);
        EXPECT_EQ (random.getDraws(), 0);
        expectEveryNoteInRegisterWithItsFourProperties (run.track());
    }
}

TEST (SdlLineGenerator, GenerationReplacesTheNotesOfAnEarlierRun)
{
    QueuedRandomSource random;
    Generation run (workedExamplePassage, Weights { 0, 0, 0 });
    // Pitch 99 lies above the register, so no run can have written it; if the next run kept any
    // old notes, it would show in the line.
    model::Track (run.track()).addNote (3, 512, 99, 256, 1);

    // The same generator runs again on the same track. With weights of 0 nothing is left to
    // chance, so the line has to come out exactly as before.
    run.generator.generate (run.score, run.track());
    EXPECT_EQ (run.line(), workedExampleLine);

    // Chord frames gone: the notes go too.
    run.track().getTree().getChildWithName (ids::CHORDFRAMELIST).removeAllChildren (nullptr);
    // With no chords left the generator still has to clear the track and its segments, instead of
    // returning early with the old ones.
    run.generator.generate (run.score, run.track());
    EXPECT_EQ (run.track().getNoteList().getNumChildren(), 0);
    EXPECT_TRUE (run.generator.getSegments().empty());
}

TEST (SdlLineGenerator, DrawPicksTheMoveByTheWeightsAndTriesTheOthersWhenItGivesTheRoot)
{
    // u is scaled by the sum of the weights and falls into one of three stretches in the order
    // closest, fifth, octave. With 0.5, 1 and 1 the sum is 2.5: 0.1 becomes 0.25, below 0.5, so
    // closest; 0.5 becomes 1.25, below 1.5, so fifth; 0.9 becomes 2.25, so octave. A weight of 0
    // has no stretch, so even u = 0 passes over it.
    const struct
    {
        const char* name;
        Weights weights;
        float u;
        int move;
    } draws[] = {
        { "defaults 0.5/1/1, u 0.1: closest", { 0.5, 1, 1 }, 0.1f, SdlLineGenerator::closest },
        { "u 0.5: fifth", { 0.5, 1, 1 }, 0.5f, SdlLineGenerator::fifth },
        { "u 0.9: octave", { 0.5, 1, 1 }, 0.9f, SdlLineGenerator::octave },
        { "closest 0 is never drawn", { 0, 1, 1 }, 0.0f, SdlLineGenerator::fifth },
        { "the largest u stays below the total", { 1, 1, 1 }, 0.99999988f, SdlLineGenerator::octave },
    };

    for (const auto& c : draws)
    {
        SCOPED_TRACE (c.name);
        juce::ValueTree state (sdl::ids::STATE);
        state.setProperty (sdl::ids::jumpToClosestWeight, c.weights.closest, nullptr);
        state.setProperty (sdl::ids::jumpToFifthWeight, c.weights.fifth, nullptr);
        state.setProperty (sdl::ids::jumpToOctaveWeight, c.weights.octave, nullptr);
        QueuedRandomSource random ({ c.u });
        SdlLineGenerator generator (state);
        EXPECT_EQ (generator.drawMove(), c.move);
        EXPECT_EQ (random.getDraws(), 1);
    }

    // The weights play no part from here on, since movePitch is told which move to make.
    SdlLineGenerator generator { juce::ValueTree (sdl::ids::STATE) };
    generator.setRange (low, high);
    const std::vector<int> c7 { 48, 52, 55, 58 };
    const std::vector<int> f7 { 53, 57, 60, 63 };
    // The fourth argument is the direction. Up from 36, the tones of C7 come at 40, 43, 46 and 48,
    // so closest gives 40.
    EXPECT_EQ (generator.movePitch (SdlLineGenerator::closest, 36, c7, 0), 40);
    EXPECT_EQ (generator.movePitch (SdlLineGenerator::fifth, 36, c7, 0), 43);
    EXPECT_EQ (generator.movePitch (SdlLineGenerator::octave, 36, c7, 0), 48);
    // Down from 41, the tones of F7 come at 39, 36, 33 and 29: the nearest is 39, the C a fifth
    // above F lies at 36 and the octave at 29.
    EXPECT_EQ (generator.movePitch (SdlLineGenerator::closest, 41, f7, 1), 39);
    EXPECT_EQ (generator.movePitch (SdlLineGenerator::fifth, 41, f7, 1), 36);
    EXPECT_EQ (generator.movePitch (SdlLineGenerator::octave, 41, f7, 1), 29);
    // A move that finds no other tone gives the root back, here for a chord of C alone and for an
    // empty chord. That is the sign for trying another move.
    EXPECT_EQ (generator.movePitch (SdlLineGenerator::closest, 36, { 48 }, 0), 36);
    EXPECT_EQ (generator.movePitch (SdlLineGenerator::fifth, 36, {}, 1), 36);

    // The last two arguments are the notes before and after, which the walking note must not
    // repeat. In this register C occurs only at 36 and 48, so nothing is left to choose.
    EXPECT_EQ (generator.chooseWalkingPitch ({ 48, 60 }, 36, 48), std::nullopt) << "both C's are neighbours";
    EXPECT_EQ (generator.chooseWalkingPitch (c7, 40, 43), 46);
    EXPECT_EQ (generator.chooseWalkingPitch (f7, 39, 33), 36);
}

TEST (SdlLineGenerator, ClosedFormsEqualTheLoops)
{
    for (auto t = -300; t <= 300; ++t)
    {
        SCOPED_TRACE ("t " + juce::String (t));
        ASSERT_EQ (sdl::pitches::fold (t, low, high), foldByLoop (t));

        // r runs over the register only, because the roots it stands for are folded into it first.
        for (auto r = low; r <= high; ++r)
        {
            ASSERT_EQ (sdl::pitches::up (t, r, low, high), upByLoop (t, r)) << "r " << r;
            ASSERT_EQ (sdl::pitches::down (t, r, low, high), downByLoop (t, r)) << "r " << r;
        }

        // Collected from low to high, since comparing vectors checks the order as well as the
        // members.
        std::vector<int> octaves;
        for (auto x = low; x <= high; ++x)
            if (((x - t) % 12 + 12) % 12 == 0)
                octaves.push_back (x);
        ASSERT_EQ (sdl::pitches::octaves (t, low, high), octaves);
    }

    // At the ends of the int range the closed forms stay exact and in the register.
    EXPECT_EQ (sdl::pitches::fold (std::numeric_limits<int>::max(), low, high), 55);
    EXPECT_EQ (sdl::pitches::fold (std::numeric_limits<int>::min(), low, high), 28);
    EXPECT_EQ (sdl::pitches::fold (0, low, high), 36);
    EXPECT_EQ (sdl::pitches::fold (60, low, high), 48);
}

TEST (SdlLineGenerator, BadPassagesEndQuicklyWithEveryPitchInTheRegister)
{
    const auto manyBars = []
    {
        juce::StringArray bars, staffBars;
        for (auto n = 1; n <= 5000; ++n)
        {
            // Every seventh bar has length 0 and the others 768, 1024 or 1280. Chords stand in the
            // odd bars, so some fall into empty ones: bar 7 has no length but a chord at 37 * 7 =
            // 259.
            bars.add ("{\"n\":" + juce::String (n) + ",\"length\":" + juce::String (n % 7 == 0 ? 0 : 768 + (n % 3) * 256) + "}");
            if (n % 2 == 1)
                staffBars.add ("{\"n\":" + juce::String (n) + ",\"chordSymbols\":[{\"pos\":" + juce::String ((n * 37) % 900)
                               + ",\"chromBass\":" + juce::String (n * 7919) + ",\"pitches\":[" + juce::String (n) + ","
                               + juce::String (-n * 13) + "," + juce::String (n * 101) + "]}]}");
        }
        return "{\"bars\":[" + bars.joinIntoString (",") + "],\"staves\":[{\"n\":1,\"bars\":[" + staffBars.joinIntoString (",") + "]}]}";
    }();

    const struct
    {
        const char* name;
        juce::String passage;
    } cases[] = {
        { "huge and negative numbers",
          R"({"bars":[{"n":1,"length":1024},{"n":2,"length":1024}],"staves":[{"n":1,"bars":[)"
          R"({"n":1,"chordSymbols":[{"pos":0,"chromBass":2147483647,"pitches":[1e30,-2147483648,99999999999,-5]}]},)"
          R"({"n":2,"chordSymbols":[{"pos":-99999999,"chromBass":-2147483648,"pitches":[-1e300,2147483647]}]}]}]})" },
        { "numbers that are no numbers",
          R"({"bars":[{"n":1,"length":"x"},{"n":2,"length":1024}],"staves":[{"n":1,"bars":[)"
          R"({"n":1,"chordSymbols":[{"pos":"a","chromBass":"b","pitches":["c",null,{},[]]}]},)"
          R"({"n":2,"chordSymbols":[{"pos":0,"chromBass":true,"pitches":"48,52"}]}]}]})" },
        { "bars of length 0 and negative",
          R"({"bars":[{"n":1,"length":0},{"n":2,"length":-1024},{"n":3,"length":1024},{"n":4,"length":0}],)"
          R"("staves":[{"n":1,"bars":[{"n":1,"chordSymbols":[{"pos":0,"chromBass":36,"pitches":[48,52,55]}]},)"
          R"({"n":3,"chordSymbols":[{"pos":512,"chromBass":41,"pitches":[53,57,60]}]},)"
          R"({"n":4,"chordSymbols":[{"pos":100000,"chromBass":43,"pitches":[55,59,62]}]}]}]})" },
        { "bars of the greatest length",
          R"({"bars":[{"n":1,"length":2147483647},{"n":2,"length":2147483647},{"n":3,"length":2147483647}],)"
          R"("staves":[{"n":1,"bars":[{"n":1,"chordSymbols":[{"pos":2147483000,"chromBass":36,"pitches":[48,52,55]}]},)"
          R"({"n":2,"chordSymbols":[{"pos":-2147483648,"chromBass":41,"pitches":[53,57,60]}]},)"
          R"({"n":3,"chordSymbols":[{"pos":2147483647,"chromBass":43,"pitches":[55,59,62]}]}]}]})" },
        { "five thousand bars", manyBars },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The weights stay at their defaults and no numbers are queued, so no exact line is
        // expected, only limits that hold for any choice.
        const Generation run (c.passage);
        // A bar of the greatest length has over 8 million places of 256 ticks, so work done place
        // by place would show up in the time.
        EXPECT_LT (run.generationMs, 2000.0);
        expectEveryNoteInRegisterWithItsFourProperties (run.track());
    }
}

TEST (SdlLineGenerator, ItsQuickPositionsEqualTheScoresWalk)
{
    // No chords are needed, but the run is: normalize is not given the score, so it can know the
    // bars only from generate. Lengths of zero and below are mixed in, as those are where a
    // shortcut could part from the walk.
    const Generation run (R"({"bars":[{"n":1,"length":1024},{"n":2,"length":0},{"n":3,"length":-512},{"n":4,"length":768},)"
                          R"({"n":5,"length":-2048},{"n":6,"length":300},{"n":7,"length":0}],"staves":[{"n":1,"bars":[]}]})");

    // Bars 0 and 8 do not exist; the passage has bars 1 to 7.
    for (auto barId = 0; barId <= 8; ++barId)
    {
        for (auto ticks = -4000; ticks <= 4000; ticks += 25)
        {
            const auto quick = run.generator.normalize (barId, ticks);
            const auto walked = run.score.normalizePoser (barId, ticks);
            // Both have to agree first on whether there is a position at all; only then are the
            // two values read.
            ASSERT_EQ (quick.has_value(), walked.has_value()) << "bar " << barId << ", ticks " << ticks;
            if (quick.has_value())
            {
                ASSERT_TRUE (*quick == *walked) << "bar " << barId << ", ticks " << ticks;
            }
        }
        // At the ends of int only the presence of a position is compared, not which one it is.
        for (const auto ticks : { std::numeric_limits<int>::max(), std::numeric_limits<int>::min() })
            ASSERT_EQ (run.generator.normalize (barId, ticks).has_value(), run.score.normalizePoser (barId, ticks).has_value());
    }
}
