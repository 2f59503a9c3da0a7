/*
 * Checks how a host's score text becomes the score model when it is applied as a full load, a
 * refresh or a region update. Texts are written out, put together with scoreText and trackText, or
 * generated by makeLargeScoreText. The fixture's load() runs a text through a new reader and
 * loader into a score, transport and styles that live for the whole test, so consecutive loads
 * build on each other's result. Small cases read single values back; the bulk cases compare the
 * length and fingerprint of the model's XML, or of the logged change messages, with recorded
 * numbers. Refused texts are checked through lastError and by comparing the score before and
 * after.
 */
#include "comm/HostScoreLoader.h"
#include "hostsim/SampleScore.h"
#include "model/AutomationCurve.h"
#include "model/Bar.h"
#include "model/Exception.h"
#include "model/HitPoint.h"
#include "model/Identifiers.h"
#include "model/SoundSet.h"
#include "model/TempoCurve.h"
#include "model/TrackBar.h"
#include "model/TrackStyles.h"
#include "model/midi/MidiNames.h"

#include <gtest/gtest.h>

namespace
{
// Differs from the default style's colour, so a track that shows it must have been matched to the
// "instrument.wind" style.
constexpr juce::uint32 windColor = 0xff2468ac;

// A score text that uses every field: bars with and without meter, a tempo curve with a
// jump node, a spanning muted mark and both wings, two hit points (one in a bar the score
// lacks), and a soloed, half-muted flute with wings, two notes (one with overrides), a
// controller curve, a pitch-bend ramp and a phantom note closed by the note-event list.
const char* const fullScoreText =
    "{\"NotePerformer\",\"My Score.SIB\",2,2048,"
    "B[{1,1,4/4,1024},{2,5,,2048}],"
    "{1,2},"
    "T{100,[N|1|0|120|J,M|1|512|80|S|1024|Rit.|M,LW|0|512|70|256,RW|3|0|60|128|R]},"
    "[{7,1,256,1500,'Hit A'},{8,9,0,0,'gone'}],"
    "S[{0,\"Flute\",\"Fl.\",\"instrument.wind.flute\",T,H,"
    "[{7,256,0,768,64,128,3,0,70,R},{B,,,,,,,,,J}],"
    "[{1,[{1,0,512,[{60,,,},{64,90,400,-10}]}],[{0,\"~C7,64\"},{512,\",70\"},{768,\"N72,100\"}]},"
    "{2,[],[{0,\"~-B,8192\"}]}],"
    "[{2,0,72,0},{2,512,74,0}]}]}";

// Builds a style list with the default style and one for "instrument.wind". The tests expect
// "instrument.wind.flute" and "instrument.wind.oboe" to find the wind style through their parent
// type, while "instrument.keyboard" falls back to the default colour.
juce::ValueTree makeStyles()
{
    juce::ValueTree styles (ids::TRACKSTYLES);
    trackStyles::getDefaultStyle (styles);
    trackStyles::addStyle (styles, {}, "instrument.wind", windColor);
    return styles;
}

// The score record around the given bars, region, tempo, hit points and tracks.
juce::String scoreText (const juce::String& bars, const juce::String& region, const juce::String& tempo,
                        const juce::String& tracks, const juce::String& hitPoints = "[]")
{
    // The head is fixed: sound set "default", file name "s" and last position bar 1, 0. Each
    // argument goes in without its outer brackets, except region, tempo and hit points, which
    // bring their own. Nothing is escaped or checked, so a test can pass a broken piece on
    // purpose.
    return "{\"default\",\"s\",1,0,B[" + bars + "]," + region + "," + tempo + "," + hitPoints + ",S[" + tracks + "]}";
}

// A track record with the given wings, track bars and note events.
juce::String trackText (int id, const juce::String& wings = {}, const juce::String& trackBars = {},
                        const juce::String& events = {})
{
    // The id also makes the name, so id 2 gives "T2". F and N stand for not soloed and not muted.
    // The three lists are given without their square brackets, and an empty argument leaves an
    // empty list.
    return "{" + juce::String (id) + ",\"T" + juce::String (id) + "\",\"t\",\"instrument.keyboard\",F,N,["
         + wings + "],[" + trackBars + "],[" + events + "]}";
}

// Holds what outlives a single load: score, transport and styles. GoogleTest builds a new fixture
// for each test, so state carries over between loads inside one test but not between tests.
class HostScoreLoaderTest : public ::testing::Test
{
protected:
    // Returns whether the text was read through and applied. Reader and loader are local to the
    // call, so no parse position or error text is left over for the next load; what was loaded
    // before stays in score and transport.
    bool load (const juce::String& text, int mode)
    {
        StructuredTextReader reader (text);
        HostScoreLoader loader (reader, score);
        const auto complete = loader.load (mode, transport, styles);
        // Copied out before the loader goes out of scope, so that a failing assertion can print
        // it. After a successful load it is empty.
        lastError = loader.getLastError();
        return complete;
    }

    model::Track track (int id) const { return model::Track (score.findTrack (id)); }

    model::Score score { juce::ValueTree (ids::SCORE) };
    model::Transport transport;
    juce::ValueTree styles = makeStyles();
    juce::String lastError;
};
} // namespace

// Follows each field of fullScoreText into the model. The score starts empty, so a value found
// here comes from the text or from a default the loader filled in.
TEST_F (HostScoreLoaderTest, FullLoadSetsEveryValueOfTheText)
{
    ASSERT_TRUE (load (fullScoreText, HostScoreLoader::fullLoad)) << lastError;

    // Sound set, file name, last position
    EXPECT_EQ (model::getSoundSetName (score.getSoundSet()), "NotePerformer");
    // The text holds no delay: 1000 follows from the sound set name "NotePerformer", and the same
    // number has to reach the transport's play line.
    EXPECT_EQ (model::getSoundSetDelayMillis (score.getSoundSet()), 1000);
    EXPECT_EQ (transport.getPlayLineDelayMillis(), 1000);
    // The ending ".SIB" is cut off although it is in capitals.
    EXPECT_EQ (score.fileName, "My Score");
    EXPECT_EQ (score.getLastPoser(), model::Poser (2, 2048));

    // Bars and region
    ASSERT_EQ (score.getBarList().getNumChildren(), 2);
    const model::Bar bar1 (score.getBar (1));
    const model::Bar bar2 (score.getBar (2));
    EXPECT_EQ (bar1.getExtNumber(), 1);
    EXPECT_EQ (bar1.getLength(), 1024);
    // Global positions are the running sum of the bar lengths: bar 1 starts at 0, and bar 2 starts
    // at 1024 because bar 1 is 1024 long.
    EXPECT_EQ (bar1.getGlobalPos(), 0);
    EXPECT_EQ (bar1.getMeter(), (model::Meter { 4, 4 }));
    EXPECT_EQ (bar2.getExtNumber(), 5);
    EXPECT_EQ (bar2.getLength(), 2048);
    EXPECT_EQ (bar2.getGlobalPos(), 1024);
    // An empty meter field writes no property at all, which is different from writing a meter of
    // zero.
    EXPECT_FALSE (bar2.getTree().hasProperty (ids::meter));
    // The text gives only the bar numbers {1,2}. The region runs from the start of the first bar
    // to the end of the last one, so its end position is bar 2's length, 2048.
    EXPECT_EQ (score.getActiveRegion(), (model::Region { model::Poser (1, 0), model::Poser (2, 2048) }));

    // Tempo
    auto curve = score.getTempoCurve();
    EXPECT_FLOAT_EQ (tempoCurve::getStartLevel (curve), 100.0f);
    const auto core = tempoCurve::getCore (curve);
    // Four points are in the list, but the core holds just the node and the mark. The LW and RW
    // points are kept apart and read with getLeftWingPoint and getRightWingPoint.
    ASSERT_EQ (core.getNumChildren(), 2);
    const model::CurvePoint node (core.getChild (0));
    EXPECT_EQ (node.getType(), model::CurvePoint::node);
    EXPECT_EQ (node.getPoser(), model::Poser (1, 0));
    EXPECT_FLOAT_EQ (node.getVal(), 120.0f);
    EXPECT_EQ (node.getReachShape(), model::CurvePoint::jump);
    const model::CurvePoint mark (core.getChild (1));
    EXPECT_EQ (mark.getType(), model::CurvePoint::mark);
    EXPECT_EQ (mark.getPoser(), model::Poser (1, 512));
    EXPECT_FLOAT_EQ (mark.getVal(), 80.0f);
    EXPECT_EQ (mark.getMotionType(), "S");
    EXPECT_EQ (mark.getSpanDuration(), 1024);
    // The span crosses a bar line: from 512 in bar 1 a span of 1024 uses the 512 left in that bar,
    // and the other 512 end at position 512 in bar 2.
    EXPECT_EQ (mark.getSpanToPoser(), model::Poser (2, 512));
    EXPECT_EQ (mark.getLabel(), "Rit.");
    EXPECT_TRUE (mark.getMuted());
    // The mark's record ends with its mute letter and has no shape letter, so jump is the value it
    // takes without one.
    EXPECT_EQ (mark.getReachShape(), model::CurvePoint::jump);
    const auto leftWing = tempoCurve::getLeftWingPoint (curve);
    ASSERT_TRUE (leftWing.has_value());
    // Wing points lie outside the bars the score holds: bar 0 is before the first and bar 3 after
    // the last. They must be stored even though no such bar exists, unlike a hit point in a
    // missing bar.
    EXPECT_EQ (leftWing->getPoser(), model::Poser (0, 512));
    EXPECT_FLOAT_EQ (leftWing->getVal(), 70.0f);
    EXPECT_EQ (leftWing->getDist(), 256);
    const auto rightWing = tempoCurve::getRightWingPoint (curve);
    ASSERT_TRUE (rightWing.has_value());
    EXPECT_EQ (rightWing->getPoser(), model::Poser (3, 0));
    EXPECT_EQ (rightWing->getDist(), 128);
    EXPECT_EQ (rightWing->getReachShape(), model::CurvePoint::ramp);

    // Hit points: the one in bar 9 is dropped
    const auto hitPoints = score.getHitPointList();
    ASSERT_EQ (hitPoints.getNumChildren(), 1);
    const model::HitPoint hitPoint (hitPoints.getChild (0));
    EXPECT_EQ (hitPoint.getId(), 7);
    EXPECT_EQ (hitPoint.getBarId(), 1);
    EXPECT_EQ (hitPoint.getPos(), 256);
    EXPECT_EQ (hitPoint.getTimeMillis(), 1500);
    EXPECT_EQ (hitPoint.getLabel(), "Hit A");

    // Track
    ASSERT_EQ (score.getTrackList().getNumChildren(), 1);
    auto flute = track (0);
    EXPECT_EQ (flute.getName(), "Flute");
    EXPECT_EQ (flute.getShortName(), "Fl.");
    EXPECT_EQ (flute.getInstrumentType(), "instrument.wind.flute");
    // The text has no colour. It comes from the style list, where the flute's type falls under
    // "instrument.wind".
    EXPECT_EQ (flute.getColor(), windColor);
    EXPECT_TRUE (flute.getSolo());
    EXPECT_EQ (flute.getMute(), model::Track::halfMuted);

    // Wings: controller 7 on both sides, nothing for pitch bend
    EXPECT_EQ (flute.getLeftWingNodeList().getNumChildren(), 1);
    EXPECT_EQ (flute.getRightWingNodeList().getNumChildren(), 1);
    const auto left = flute.findLeftWingNode (7);
    ASSERT_TRUE (left.has_value());
    EXPECT_EQ (left->getDist(), 256);
    EXPECT_EQ (left->getBarId(), 0);
    EXPECT_EQ (left->getPos(), 768);
    EXPECT_EQ (left->getVal(), 64);
    // The record's single shape letter, R here, goes to the right wing; the left wing stays at
    // node type 0.
    EXPECT_EQ (left->getNodeType(), 0);
    const auto right = flute.findRightWingNode (7);
    ASSERT_TRUE (right.has_value());
    EXPECT_EQ (right->getDist(), 128);
    EXPECT_EQ (right->getBarId(), 3);
    EXPECT_EQ (right->getPos(), 0);
    EXPECT_EQ (right->getVal(), 70);
    EXPECT_EQ (right->getNodeType(), model::Node::ramp);
    EXPECT_FALSE (flute.findLeftWingNode (midi::pitchBendControlId).has_value());

    // Track bars
    const auto trackBars = flute.getTrackBarList();
    ASSERT_EQ (trackBars.getNumChildren(), 2);
    EXPECT_EQ (model::TrackBar (trackBars.getChild (0)).getBarId(), 1);
    EXPECT_EQ (model::TrackBar (trackBars.getChild (1)).getBarId(), 2);
    // A track bar repeats its bar's global position and length, so bar 2 gives 1024 and 2048
    // again.
    EXPECT_EQ (model::TrackBar (trackBars.getChild (1)).getGlobalPos(), 1024);
    EXPECT_EQ (model::TrackBar (trackBars.getChild (1)).getLength(), 2048);

    // Notes: two score notes of one group, then the phantom note
    const auto notes = flute.getNoteList();
    ASSERT_EQ (notes.getNumChildren(), 3);

    const model::Note plain (notes.getChild (0));
    EXPECT_TRUE (plain.isScoreNote());
    EXPECT_EQ (plain.getBarId(), 1);
    EXPECT_EQ (plain.getPos(), 0);
    EXPECT_EQ (plain.getPitch(), 60);
    EXPECT_EQ (plain.getDur(), 512);
    // The note record {60,,,} has three empty override fields. Each leaves its "use" flag off, and
    // velocity and delta read 0.
    EXPECT_EQ (plain.getSoundVel(), 0);
    EXPECT_FALSE (plain.getUseSoundVel());
    // Without an override the sounding duration is filled with the written one, 512. It is read as
    // the stored property, so the check covers what is in the tree and not what the getter makes
    // of it.
    EXPECT_EQ (plain.getTree()[ids::soundDur], juce::var (512));
    EXPECT_FALSE (plain.getUseSoundDur());
    EXPECT_EQ (plain.getSoundDelta(), 0);
    EXPECT_FALSE (plain.getUseSoundDelta());
    // The index counts the notes inside one group from 0, while the first number of the group
    // record, 1, is shared by its notes as potNum. The second note below therefore has index 1 and
    // potNum 1.
    EXPECT_EQ (plain.getIndex(), 0);
    EXPECT_EQ (plain.getPotNum(), 1);

    const model::Note overridden (notes.getChild (1));
    EXPECT_EQ (overridden.getPitch(), 64);
    EXPECT_EQ (overridden.getPos(), 0);
    EXPECT_EQ (overridden.getDur(), 512);
    EXPECT_EQ (overridden.getSoundVel(), 90);
    EXPECT_TRUE (overridden.getUseSoundVel());
    EXPECT_EQ (overridden.getSoundDur(), 400);
    EXPECT_TRUE (overridden.getUseSoundDur());
    EXPECT_EQ (overridden.getSoundDelta(), -10);
    EXPECT_TRUE (overridden.getUseSoundDelta());
    EXPECT_EQ (overridden.getIndex(), 1);
    EXPECT_EQ (overridden.getPotNum(), 1);

    const model::Note phantom (notes.getChild (2));
    EXPECT_TRUE (phantom.isPhantom());
    EXPECT_EQ (phantom.getBarId(), 1);
    EXPECT_EQ (phantom.getPos(), 768);
    EXPECT_EQ (phantom.getPitch(), 72);
    // The note starts with token "N72,100" at bar 1, 768 and is ended by event {2,0,72,0} at
    // global position 1024, so it lasts 1024 - 768 = 256. The event for pitch 74 has no start and
    // leaves no note, which keeps the count above at 3.
    EXPECT_EQ (phantom.getDur(), 256);
    EXPECT_EQ (phantom.getVel(), 100);
    EXPECT_EQ (phantom.getPhantomIdf(), (model::PhantomIdf { 1, 768, 256 }));

    // Curves: controller 7 with two jumps, pitch bend with one ramp
    auto cc7 = flute.getOrCreateCurve (7);
    // The second token, ",70", names no controller. It belongs to this curve because controller
    // and node type carry over from "~C7,64".
    ASSERT_EQ (cc7.getNumChildren(), 2);
    EXPECT_EQ (model::Node (cc7.getChild (0)).getPoser(), model::Poser (1, 0));
    EXPECT_EQ (model::Node (cc7.getChild (0)).getVal(), 64);
    EXPECT_EQ (model::Node (cc7.getChild (0)).getNodeType(), model::Node::jump);
    EXPECT_EQ (model::Node (cc7.getChild (1)).getPoser(), model::Poser (1, 512));
    EXPECT_EQ (model::Node (cc7.getChild (1)).getVal(), 70);
    EXPECT_EQ (model::Node (cc7.getChild (1)).getNodeType(), model::Node::jump);
    auto bend = flute.getOrCreateCurve (midi::pitchBendControlId);
    ASSERT_EQ (bend.getNumChildren(), 1);
    // The token "~-B,8192" stands in bar 2's list at 0. The minus after the tilde makes the node a
    // ramp, where a tilde alone makes a jump.
    EXPECT_EQ (model::Node (bend.getChild (0)).getPoser(), model::Poser (2, 0));
    EXPECT_EQ (model::Node (bend.getChild (0)).getVal(), 8192);
    EXPECT_EQ (model::Node (bend.getChild (0)).getNodeType(), model::Node::ramp);
    // The note token at 768 sits in the same node list as the controller tokens but makes no curve
    // of its own.
    EXPECT_EQ (flute.getCurveList().getNumChildren(), 2);
}

// The sound set name must match exactly: "notePerformer" with a small n becomes "default". The
// file ending is matched without regard to case and only at the very end, so "Song.sibx" stays
// whole and ".sib" becomes empty.
TEST_F (HostScoreLoaderTest, FileNameAndSoundSet)
{
    struct Case
    {
        const char* soundSet;
        const char* fileName;
        const char* expectedSoundSet;
        int expectedDelay;
        const char* expectedFileName;
    };

    // The order of the first two rows matters: the first sets the delay to 1000, so the second
    // shows that a different sound set brings it back to 0.
    const Case cases[] = {
        { "NotePerformer", "Song.sib", "NotePerformer", 1000, "Song" },
        { "Sibelius Player", "Song.SiB", "default", 0, "Song" },
        { "notePerformer", "Song.sibx", "default", 0, "Song.sibx" },
        { "", ".sib", "default", 0, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fileName);
        // Strings are in single quotes here and in double quotes in scoreText; the reader takes
        // both. The score has no bars, yet the region {1,1} does not make the load fail.
        const auto text = "{'" + juce::String (c.soundSet) + "','" + c.fileName + "',1,0,B[],{1,1},T{0,[]},[],S[]}";
        ASSERT_TRUE (load (text, HostScoreLoader::fullLoad)) << lastError;
        EXPECT_EQ (model::getSoundSetName (score.getSoundSet()), c.expectedSoundSet);
        EXPECT_EQ (transport.getPlayLineDelayMillis(), c.expectedDelay);
        EXPECT_EQ (score.fileName, c.expectedFileName);
    }
}

// Refresh differs from a full load in one point tested here: the region the user set stays, while
// notes, nodes and hit points are replaced by those of the text.
TEST_F (HostScoreLoaderTest, RefreshKeepsTheActiveRegionAndReplacesEverythingElse)
{
    ASSERT_TRUE (load (fullScoreText, HostScoreLoader::fullLoad)) << lastError;
    // Must differ from the text's region {1,2}; otherwise a refresh that took the region from the
    // text would go unnoticed.
    score.setActiveRegionBars (2, 2);
    const auto userRegion = score.getActiveRegion();

    ASSERT_TRUE (load (fullScoreText, HostScoreLoader::refresh)) << lastError;

    EXPECT_EQ (score.getActiveRegion(), userRegion);
    EXPECT_EQ (track (0).getNoteList().getNumChildren(), 3) << "notes are replaced, not added";
    EXPECT_EQ (track (0).getOrCreateCurve (7).getNumChildren(), 2);
    EXPECT_EQ (score.getHitPointList().getNumChildren(), 1);

    // The same text as a full load puts the region back to the one written in it, bar 1 to the end
    // of bar 2.
    ASSERT_TRUE (load (fullScoreText, HostScoreLoader::fullLoad)) << lastError;
    EXPECT_EQ (score.getActiveRegion(), (model::Region { model::Poser (1, 0), model::Poser (2, 2048) }));
}

// The score is held for bars 2 and 3 and receives an update for bars next to them. The region
// becomes the union of both, and wings and start level are taken only for the side that moved,
// because the other side's values in the update belong to a different edge.
TEST_F (HostScoreLoaderTest, RegionUpdateWidensTheRegionAndAppliesOnlyTheMovedSidesWings)
{
    // Bars 2 and 3 held, controller 7 with a left wing of 10 and a right wing of 20.
    const auto initial = scoreText ("{2,2,4/4,1024},{3,3,4/4,1024}", "{2,3}",
                                    "T{100,[LW|1|0|90|1024,RW|4|0|110|0|J]}",
                                    trackText (0, "{7,1024,1,0,10,0,4,0,20,J}",
                                               "{2,[{1,0,256,[{60,,,}]}],[]}"));
    ASSERT_TRUE (load (initial, HostScoreLoader::fullLoad)) << lastError;

    struct Case
    {
        const char* name;
        juce::String bars;
        juce::String region;
        model::Region expectedRegion;
        int expectedLeftWing;
        int expectedRightWing;
        float expectedStartLevel;
        float expectedTempoLeftWing;
        float expectedTempoRightWing;
    };

    // Held values are 10 and 20 for the controller wings and 100, 90 and 110 for the tempo; the
    // update offers 30 and 40, and 80, 70 and 130. So the expected numbers show where each came
    // from. With both ends moved, the right side is expected from the update, while the left side
    // and the start level stay as held.
    const Case cases[] = {
        { "widened at its start", "{1,1,4/4,1024}", "{1,2}", { model::Poser (1, 0), model::Poser (3, 1024) }, 30, 20, 80.0f, 70.0f, 110.0f },
        { "widened at its end", "{4,4,4/4,1024}", "{4,4}", { model::Poser (2, 0), model::Poser (4, 1024) }, 10, 40, 100.0f, 90.0f, 130.0f },
        { "widened at both ends", "{1,1,4/4,1024},{4,4,4/4,1024}", "{1,4}", { model::Poser (1, 0), model::Poser (4, 1024) }, 10, 40, 100.0f, 90.0f, 130.0f },
    };

    // A ValueTree is a handle to shared data, so a deep copy is needed to keep the starting state;
    // a plain copy would change along with the score.
    const auto initialTree = score.getTree().createCopy();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Copied once more for each case, since the load changes the score in place and would
        // otherwise alter the starting state for the next row.
        score = model::Score (initialTree.createCopy());
        // Set by hand to the "s" that scoreText writes, so the score carries the same file name as
        // the update.
        score.fileName = "s";

        // substring(1, 2) takes the character after the brace, the first bar of the region:
        // "{4,4}" gives "4". The new tempo node and the new note land in that bar. This works for
        // one-digit bar numbers only.
        const auto update = scoreText (c.bars, c.region,
                                       "T{80,[LW|0|0|70|2048,RW|5|0|130|0|J,N|" + c.region.substring (1, 2) + "|0|99|J]}",
                                       trackText (0, "{7,2048,0,0,30,0,5,0,40,R}",
                                                  "{" + c.region.substring (1, 2) + ",[{1,0,256,[{62,,,}]}],[]}"));
        ASSERT_TRUE (load (update, HostScoreLoader::regionUpdate)) << lastError;

        EXPECT_EQ (score.getActiveRegion(), c.expectedRegion);

        const auto flute = track (0);
        EXPECT_EQ (flute.getLeftWingNodeList().getNumChildren(), 1);
        EXPECT_EQ (flute.getRightWingNodeList().getNumChildren(), 1);
        EXPECT_EQ (flute.findLeftWingNode (7)->getVal(), c.expectedLeftWing);
        EXPECT_EQ (flute.findRightWingNode (7)->getVal(), c.expectedRightWing);

        // Notes are added to those held; the new bar gets its track bar.
        EXPECT_EQ (flute.getNoteList().getNumChildren(), 2);
        // One track bar was held for bar 2 and the update's track record names one new bar. In the
        // last case bars 1 and 4 are both new, but only bar 1 is in the track record, so the count
        // is 2 there as well.
        EXPECT_EQ (flute.getTrackBarList().getNumChildren(), 2);

        auto curve = score.getTempoCurve();
        EXPECT_FLOAT_EQ (tempoCurve::getStartLevel (curve), c.expectedStartLevel);
        EXPECT_FLOAT_EQ (tempoCurve::getLeftWingPoint (curve)->getVal(), c.expectedTempoLeftWing);
        EXPECT_FLOAT_EQ (tempoCurve::getRightWingPoint (curve)->getVal(), c.expectedTempoRightWing);
        // The first text had wings but no nodes, so the single core point is the node the update
        // brought.
        EXPECT_EQ (tempoCurve::getCore (curve).getNumChildren(), 1);
    }
}

// In a region update a wing record can also delete. An empty value and an explicit -1 have the
// same effect, and each side of a record is judged by its own value.
TEST_F (HostScoreLoaderTest, WingRecordWithoutValueRemovesThatWing)
{
    const auto withWings = scoreText ("{1,1,4/4,1024}", "{1,1}", "T{100,[]}",
                                      trackText (0, "{7,1,0,0,10,1,2,0,20,J},{B,1,0,0,5,1,2,0,6,J}"));
    ASSERT_TRUE (load (withWings, HostScoreLoader::fullLoad)) << lastError;
    ASSERT_TRUE (track (0).findLeftWingNode (7).has_value());

    // Mode 2 with an unchanged region: both sides are applied.
    const auto update = scoreText ("{1,1,4/4,1024}", "{1,1}", "T{100,[]}",
                                   trackText (0, "{7,,,,,1,2,0,-1,J},{B,3,,,8,,,,,J}"));
    ASSERT_TRUE (load (update, HostScoreLoader::regionUpdate)) << lastError;

    const auto flute = track (0);
    EXPECT_FALSE (flute.findLeftWingNode (7).has_value());
    EXPECT_FALSE (flute.findRightWingNode (7).has_value()) << "a value of -1 removes the wing";
    const auto bendLeft = flute.findLeftWingNode (midi::pitchBendControlId);
    ASSERT_TRUE (bendLeft.has_value());
    EXPECT_EQ (bendLeft->getVal(), 8);
    EXPECT_EQ (bendLeft->getDist(), 3);
    // The record {B,3,,,8,,,,,J} gives a distance and a value but leaves bar and position empty.
    // The wing is kept because its value is there, and the empty fields read as -1. The right side
    // has no value, so that wing is removed.
    EXPECT_EQ (bendLeft->getBarId(), -1);
    EXPECT_EQ (bendLeft->getPos(), -1);
    EXPECT_FALSE (flute.findRightWingNode (midi::pitchBendControlId).has_value());
}

// Only a capital T means solo; a small t reads as off. M, N and H set the mute state.
TEST_F (HostScoreLoaderTest, MuteAndSoloCharacters)
{
    struct Case
    {
        const char* solo;
        const char* mute;
        bool expectedSolo;
        model::Track::MuteState expectedMute;
    };

    // The rows depend on their order. They all update track 3 of one score, so the X in the last
    // row finds the half-muted state the row before it left.
    const Case cases[] = {
        { "T", "M", true, model::Track::muted },
        { "F", "N", false, model::Track::notMuted },
        { "t", "H", false, model::Track::halfMuted },
        { "T", "X", true, model::Track::halfMuted }, // an unknown character keeps the state held
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.solo) + c.mute);
        const auto text = scoreText ("", "{1,1}", "T{0,[]}",
                                     "{3,'a','b','c'," + juce::String (c.solo) + "," + c.mute + ",[],[],[]}");
        ASSERT_TRUE (load (text, HostScoreLoader::regionUpdate)) << lastError;
        EXPECT_EQ (track (3).getSolo(), c.expectedSolo);
        EXPECT_EQ (track (3).getMute(), c.expectedMute);
    }
}

// A note token opens a phantom note and a later event of the same pitch with velocity 0 or less
// closes it. The length is the difference of the global positions, and the velocity is that of the
// start.
TEST_F (HostScoreLoaderTest, PhantomNotesPairStartsWithEnds)
{
    struct Case
    {
        const char* name;
        juce::String nodes;
        juce::String events;
        juce::String expected; // "pitch@bar,pos:dur/vel" of each phantom note
    };

    // Both bars are 1024 long, so a start at bar 1, 0 and an end at bar 2, 0 give 1024. A second
    // start while the pitch is open changes nothing. Notes are listed in the order they close, so
    // 64 comes before 60 when it ends first. An end in a bar the score lacks gives length 0, and a
    // start that is not closed gives no note.
    const Case cases[] = {
        { "node start, event end", "{0,\"N60,100\"}", "{1,512,60,0}", "60@1,0:512/100" },
        { "second start ignored", "{0,\"N60,100\"},{256,\"N60,50\"}", "{2,0,60,0}", "60@1,0:1024/100" },
        { "end without start", "", "{1,512,60,0}", "" },
        { "start without end", "{0,\"N60,100\"}", "", "" },
        { "negative velocity ends", "{0,\"N60,100\"}", "{1,100,60,-5}", "60@1,0:100/100" },
        { "order of closing", "{0,\"N60,100\"},{0,\"N64,90\"}", "{1,256,64,0},{1,512,60,0}", "64@1,0:256/90 60@1,0:512/100" },
        { "end in a missing bar", "{0,\"N60,100\"}", "{9,0,60,0}", "60@1,0:0/100" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto text = scoreText ("{1,1,4/4,1024},{2,2,4/4,1024}", "{1,2}", "T{0,[]}",
                                     trackText (0, {}, "{1,[],[" + c.nodes + "]}", c.events));
        ASSERT_TRUE (load (text, HostScoreLoader::fullLoad)) << lastError;

        juce::StringArray phantoms;
        // The track text has no score notes, so whatever is in the note list must be a phantom
        // note.
        for (const auto& child : track (0).getNoteList())
        {
            const model::Note note (child);
            EXPECT_TRUE (note.isPhantom());
            phantoms.add (juce::String (note.getPitch()) + "@" + juce::String (note.getBarId()) + "," + juce::String (note.getPos())
                          + ":" + juce::String (note.getDur()) + "/" + juce::String (note.getVel()));
        }

        EXPECT_EQ (phantoms.joinIntoString (" "), c.expected);
    }
}

// One state is handed from token to token, which is how a short token such as ",70" gets its
// controller. Kind is 1 for a controller or pitch bend and 2 for a note; B sets control to -2. A
// tilde sets node type 1, a tilde with a minus sets 2.
TEST (HostScoreLoaderNodeToken, ParseNodeTokenCarriesStateFromNodeToNode)
{
    struct Step
    {
        const char* token;
        int kind;
        int control;
        int value;
        int nodeType;
    };

    // Each row continues from the state the row before left.
    const Step steps[] = {
        { "~C7,64", 1, 7, 64, 1 },
        { ",70", 1, 7, 70, 1 },
        { "~-C11,5", 1, 11, 5, 2 },
        { "C11,6", 1, 11, 6, 2 },       // no prefix: the node type stays
        { "~B,8192", 1, -2, 8192, 1 },
        { "x~B,1", 1, -2, 1, 1 },       // another prefix: the node type stays
        { "N60,100", 2, 60, 100, 1 },
        { "N61", 2, 0, 0, 1 },          // no comma: empty control text, whole token as value
        { "42", 2, 0, 42, 1 },
        { "~C", 1, 0, 0, 1 },
    };

    // Made once outside the loop. A new row in the middle of the table changes what the rows after
    // it start from.
    HostScoreLoader::NodeTokenState state;
    EXPECT_EQ (state.kind, 0);
    EXPECT_EQ (state.control, -1);
    EXPECT_EQ (state.value, -1);
    EXPECT_EQ (state.nodeType, 1);

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.token);
        HostScoreLoader::parseNodeToken (step.token, state);
        EXPECT_EQ (state.kind, step.kind);
        EXPECT_EQ (state.control, step.control);
        EXPECT_EQ (state.value, step.value);
        EXPECT_EQ (state.nodeType, step.nodeType);
    }
}

// Tracks 0 and 1 can be read and come before the error in track 2, yet none of them may appear:
// the text is read to its end before the score is touched.
TEST_F (HostScoreLoaderTest, SyntaxErrorInTheThirdTrackLeavesTheScoreAsItWas)
{
    const auto good = [] (int id) { return trackText (id, {}, "{1,[{1,0,256,[{60,,,}]}],[]}"); };
    // The note record of the third track lacks its last field.
    const auto broken = "{2,\"T2\",\"t\",\"i\",F,N,[],[{1,[{1,0,256,[{60,,}]}],[]}],[]}";
    const auto text = scoreText ("{1,1,4/4,1024}", "{1,1}", "T{0,[]}",
                                 good (0) + "," + good (1) + "," + broken + "," + good (3));

    // Starts as true, so the false expected below must come from load() itself. The exception the
    // reader raises has to be turned into a return value and an error text.
    bool complete = true;
    EXPECT_NO_THROW (complete = load (text, HostScoreLoader::fullLoad));
    EXPECT_FALSE (complete);
    EXPECT_EQ (lastError, "toNextProperty expected ','");
    EXPECT_EQ (score.getTrackList().getNumChildren(), 0) << "nothing read before the error is applied";
    EXPECT_EQ (score.getBarList().getNumChildren(), 0);
}

// A text that cannot be read through leaves the open score, its file name and the play-line
// delay exactly as they were, whatever the mode; a good text afterwards is applied.
TEST_F (HostScoreLoaderTest, AnUnreadableTextLeavesTheScoreAsItWasInEveryMode)
{
    const juce::String full (fullScoreText);
    // The tracks before and after the broken one are complete, so a loader that applied tracks as
    // it read them, or skipped the bad one, would change the score.
    const juce::String badRecordInTheMiddle = scoreText (
        "{1,1,4/4,1024},{2,2,3/4,768}", "{1,2}", "T{90,[N|1|0|90|J]}",
        trackText (0, {}, "{1,[{1,0,256,[{60,,,}]}],[]}") + ",{1,\"T1\",\"t\",\"i\",F,N,[],[{1,[{1,0,x256,[{60,,}]}],[]}],[]},"
            + trackText (2, {}, "{2,[{1,0,256,[{62,,,}]}],[]}"));

    const struct
    {
        const char* name;
        juce::String text;
    } texts[] = {
        { "cut half way", full.substring (0, full.length() / 2) },
        { "cut before its last brace", full.dropLastCharacters (1) },
        { "cut inside the tempo curve", full.upToFirstOccurrenceOf ("M|1|512", false, false) },
        { "a bad record in the middle", badRecordInTheMiddle },
        { "empty", "" },
    };

    const struct
    {
        const char* name;
        int mode;
    } modes[] = {
        { "full load", HostScoreLoader::fullLoad },
        { "refresh", HostScoreLoader::refresh },
        { "region update", HostScoreLoader::regionUpdate },
    };

    for (const auto& mode : modes)
    {
        for (const auto& text : texts)
        {
            SCOPED_TRACE (juce::String (mode.name) + ", " + text.name);
            // Each pairing of mode and text begins with an empty score and a delay of 0. The full
            // load then has to set both, so the state compared later does not come from an earlier
            // round.
            score = model::Score (juce::ValueTree (ids::SCORE));
            transport.setPlayLineDelayMillis (0);
            ASSERT_TRUE (load (full, HostScoreLoader::fullLoad)) << lastError;
            // The XML covers the whole tree in one comparison. File name and delay are compared
            // separately, as the transport is a different object and the name is a member of its
            // own.
            const auto xmlBefore = score.getTree().toXmlString();
            const auto delayBefore = transport.getPlayLineDelayMillis();

            EXPECT_FALSE (load (text.text, mode.mode));
            EXPECT_NE (lastError, "");
            EXPECT_EQ (score.getTree().toXmlString(), xmlBefore);
            EXPECT_EQ (score.fileName, "My Score");
            EXPECT_EQ (transport.getPlayLineDelayMillis(), delayBefore);

            // Loading the good text in the same mode shows that the failed attempt left nothing
            // behind that blocks a later update, and that the error text is empty again.
            EXPECT_TRUE (load (full, mode.mode)) << lastError;
            EXPECT_EQ (lastError, "");
        }
    }
}

TEST_F (HostScoreLoaderTest, MalformedTextsEndTheUpdateWithAnError)
{
    struct Case
    {
        const char* name;
        juce::String text;
        juce::String expectedError;
    };

    // The expected texts are exact, so rewording a message in the reader or loader breaks this
    // table. In "Expecting label (66) : 91" the numbers are character codes, 66 for the wanted B
    // and 91 for the '[' found. "found " ends with nothing after it because the text is at its
    // end. Dropping two characters removes the closing "]}" that scoreText adds.
    const Case cases[] = {
        { "empty text", "", "beginStruct expected '{'" },
        { "tempo point beginning with a pipe", scoreText ("", "{1,1}", "T{0,[|N|1|0|1|J]}", ""), "loadTempoCurve: unexpected '|'" },
        { "tempo point beginning with a brace", scoreText ("", "{1,1}", "T{0,[}", ""), "loadTempoCurve: unexpected '}'" },
        { "tempo list not closed", "{'a','b',1,0,B[],{1,1},T{0,[N|1|0|1|J", "endArray: expected ']', found " },
        { "bars without label", "{'a','b',1,0,[],{1,1},T{0,[]},[],S[]}", "Expecting label (66) : 91" },
        { "text cut in a track", scoreText ("", "{1,1}", "T{0,[]}", "{1,'a'").dropLastCharacters (2), "toNextProperty expected ','" },
        { "nothing after the tracks", "{'a','b',1,0,B[],{1,1},T{0,[]},[],S[]", "endStruct expected '}'" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_FALSE (load (c.text, HostScoreLoader::fullLoad));
        EXPECT_EQ (lastError, c.expectedError);
    }
}

// The scan goes through the loader's own reading: it reads to the end of every text the
// loader takes and stops with the loader's error on every text the loader refuses.
TEST_F (HostScoreLoaderTest, TheScanReadsAsTheLoaderReads)
{
    struct Case
    {
        const char* name;
        juce::String text;
    };

    const Case cases[] = {
        { "full score", fullScoreText },
        { "empty score", scoreText ("", "{1,1}", "T{0,[]}", "") },
        { "tempo point beginning with a pipe", scoreText ("", "{1,1}", "T{0,[|N|1|0|1|J]}", "") },
        { "tempo list not closed", "{'a','b',1,0,B[],{1,1},T{0,[N|1|0|1|J" },
        { "text cut in a track", scoreText ("", "{1,1}", "T{0,[]}", "{1,'a'").dropLastCharacters (2) },
        { "nothing after the tracks", "{'a','b',1,0,B[],{1,1},T{0,[]},[],S[]" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The load comes first because its result and lastError are the reference for the scan
        // below.
        const auto loaded = load (c.text, HostScoreLoader::fullLoad);
        juce::String scanError;
        StructuredTextReader reader (c.text);

        try
        {
            // The scan needs no score, only a reader, and reports a bad text by throwing where
            // load() returns false. A reader at its end proves that nothing of an accepted text
            // was left unread.
            HostScoreLoader::scan (reader);
            EXPECT_TRUE (reader.isAtEnd());
        }
        catch (const model::Exception& e)
        {
            scanError = e.getMessage();
        }

        // An empty scanError means the scan finished, so this one comparison covers both outcomes:
        // no error on either side, or the same message.
        EXPECT_EQ (scanError, lastError);
        EXPECT_EQ (scanError.isEmpty(), loaded);
    }
}

// Values are stored without being limited to a sensible range: a bar length of -50, a pitch of 300
// and negative overrides come through unchanged. Code that uses the model cannot rely on the
// loader to bound them.
TEST_F (HostScoreLoaderTest, BarMeterAndValuesAreTakenAsGiven)
{
    const auto text = scoreText ("{1,1,3/4,768},{2,2,,-50},{3,3,7,100}", "{1,3}", "T{0,[]}",
                                 trackText (0, {}, "{1,[{-3,-10,0,[{300,-1,-2,-3}]}],[]}"));
    ASSERT_TRUE (load (text, HostScoreLoader::fullLoad)) << lastError;

    EXPECT_EQ (model::Bar (score.getBar (1)).getMeter(), (model::Meter { 3, 4 }));
    // A new bar with an empty meter field reads as 0/0. A meter without a slash, as in bar 3,
    // gives numerator 0 and the number as denominator.
    EXPECT_EQ (model::Bar (score.getBar (2)).getMeter(), (model::Meter { 0, 0 }));
    EXPECT_EQ (model::Bar (score.getBar (2)).getLength(), -50);
    EXPECT_EQ (model::Bar (score.getBar (3)).getMeter(), (model::Meter { 0, 7 }));

    const model::Note note (track (0).getNoteList().getChild (0));
    EXPECT_EQ (note.getPitch(), 300);
    EXPECT_EQ (note.getPos(), -10);
    EXPECT_EQ (note.getPotNum(), -3);
    // A written -1 counts as a value here and is stored, unlike in a wing record, where -1 removes
    // the wing.
    EXPECT_EQ (note.getSoundVel(), -1);
    EXPECT_EQ (note.getSoundDur(), -2);
    EXPECT_EQ (note.getSoundDelta(), -3);
}

// An empty meter field means "not given". In a region update the bar already exists and keeps its
// 6/8 instead of being set to 0/0.
TEST_F (HostScoreLoaderTest, EmptyMeterKeepsTheMeterOfAnExistingBar)
{
    ASSERT_TRUE (load (scoreText ("{1,1,6/8,768}", "{1,1}", "T{0,[]}", ""), HostScoreLoader::fullLoad)) << lastError;
    ASSERT_TRUE (load (scoreText ("{1,1,,768}", "{1,1}", "T{0,[]}", ""), HostScoreLoader::regionUpdate)) << lastError;
    EXPECT_EQ (model::Bar (score.getBar (1)).getMeter(), (model::Meter { 6, 8 }));
}

TEST_F (HostScoreLoaderTest, TrackColourComesFromTheStylesOnEveryLoad)
{
    const auto text = scoreText ("", "{1,1}", "T{0,[]}",
                                 "{0,'Oboe','Ob.','instrument.wind.oboe',F,N,[],[],[]},{1,'Piano','Pno.','instrument.keyboard',F,N,[],[],[]}");
    // The track exists before the load with a colour no style has, so the check shows that an
    // update writes the style's colour over it. The piano's type matches no added style and gets
    // the default.
    model::Track (score.getOrCreateTrack (0)).setColor (0xff000001);
    ASSERT_TRUE (load (text, HostScoreLoader::regionUpdate)) << lastError;

    EXPECT_EQ (track (0).getColor(), windColor);
    EXPECT_EQ (track (1).getColor(), trackStyles::defaultColor);
}

namespace
{
// A generated score with every kind of record in bulk: bars with meter changes, tempo
// points, hit points, and tracks with wings, chords with and without overrides, controller
// nodes (jumps, ramps, pitch bends, values carried from the previous token), note events
// paired into phantom notes, and the note-event list.
juce::String makeLargeScoreText (int numTracks, int numBars)
{
    // Everything below is computed from the track, bar and group numbers, with no random part, so
    // the same arguments give the same text. The recorded lengths and fingerprints depend on that:
    // a change of even one character here makes them invalid.
    juce::MemoryOutputStream out;
    out << "{\"NotePerformer\",\"Generated.sib\"," << numBars << ",768,B[";

    for (int barId = 1; barId <= numBars; ++barId)
    {
        // Only bar 1 and the multiples of 17 carry a meter; the others leave it empty. With 40
        // bars that means 3/4 and a length of 768 in bars 17 and 34, which shifts the global
        // positions after them. The second number, barId + 2, keeps the external number apart from
        // the id.
        const auto meter = barId == 1 ? "4/4" : (barId % 17 == 0 ? "3/4" : "");
        out << (barId > 1 ? "," : "") << "{" << barId << "," << barId + 2 << "," << meter << "," << (barId % 17 == 0 ? 768 : 1024) << "}";
    }

    // The region leaves out the first and the last bar. For 5 bars this writes "{2,4}", the piece
    // the tests replace to widen the region.
    out << "],{2," << numBars - 1 << "},T{96,[LW|0|0|90|512";

    for (int barId = 1; barId <= numBars; ++barId)
        out << ",N|" << barId << "|" << (barId % 3) * 128 << "|" << (70 + barId % 50) << "|" << (barId % 2 == 0 ? "R" : "J");

    // The mark in bar 3 is written after the node of the last bar, so the points of a longer score
    // do not arrive in order of position.
    out << ",M|3|256|80|S|512|Rit.|M,RW|" << numBars + 1 << "|0|100|0|J]},[";

    for (int barId = 2; barId <= numBars; barId += 5)
        out << (barId > 2 ? "," : "") << "{" << barId << "," << barId << ",128," << barId * 1000 << ",'Hit " << barId << "'}";

    out << "],S[";

    for (int trackId = 0; trackId < numTracks; ++trackId)
    {
        out << (trackId > 0 ? "," : "") << "{" << trackId << ",\"Staff " << trackId << "\",\"St." << trackId << "\",\""
            << (trackId % 3 == 0 ? "instrument.wind.flute" : "instrument.strings.violin") << "\"," << (trackId % 4 == 1 ? "T" : "F") << ","
            << (trackId % 5 == 2 ? "H" : "N") << ",[{7,256,0,768,64,128," << numBars + 1 << ",0,70,R},{B,,,,,,,,,J}],[";

        for (int barId = 1; barId <= numBars; ++barId)
        {
            out << (barId > 1 ? "," : "") << "{" << barId << ",[";

            // Six groups start 128 apart, at 0 to 640, and last 128 or 192 in turn, so every
            // second group reaches past the start of the next.
            for (int i = 0; i < 6; ++i)
            {
                out << (i > 0 ? "," : "") << "{" << i + 1 << "," << i * 128 << "," << 128 + (i % 2) * 64 << ",[";

                // A group has one to three notes. In bar 1 the first group gives (0 + 1) % 3 = 1,
                // so the loop runs for 0 and 1 and writes two.
                for (int chordNote = 0; chordNote <= (i + barId) % 3; ++chordNote)
                {
                    // The modulo keeps pitches within 40 to 99. Track 0, bar 1, first group gives
                    // 41 and then 45, since chord notes are 4 apart.
                    const auto pitch = 40 + (trackId * 7 + barId + i * 3 + chordNote * 4) % 60;
                    out << (chordNote > 0 ? "," : "") << "{" << pitch;

                    // Goes in turn through no override, velocity alone, duration with a delta of
                    // zero or less, and all three, so both empty and filled fields occur in each
                    // position.
                    switch ((barId + i + chordNote) % 4)
                    {
                        case 0:
                            out << ",,,}";
                            break;
                        case 1:
                            out << "," << 60 + i << ",,}";
                            break;
                        case 2:
                            out << ",," << 100 + barId % 50 << ",-" << i << "}";
                            break;
                        default:
                            out << "," << 90 << "," << 120 << "," << i << "}";
                            break;
                    }
                }

                out << "]}";
            }

            // The token at 256 names no controller and takes over 7 from the one before. Those at
            // 384 and 512 start with "~-" and are ramps, so a bar switches between controllers and
            // node types within one list.
            out << "],[{0,\"~C7," << barId % 128 << "\"},{256,\"," << (barId * 3) % 128 << "\"},{384,\"~-B,"
                << 8192 + barId << "\"},{512,\"~-C11," << (barId * 5) % 128 << "\"}";

            // Bars 1, 5, 9 and so on write a note token with velocity 100 at 640; bars 3, 7, 11
            // and so on write the same pitch with velocity 0 at 128. The latter comes after the
            // tokens at 384 and 512, so the list is not in order of position there.
            if (barId % 4 == 1)
                out << ",{640,\"N" << 60 + trackId % 12 << ",100\"}";
            else if (barId % 4 == 3)
                out << ",{128,\"N" << 60 + trackId % 12 << ",0\"}";

            out << "]}";
        }

        out << "],[";

        // The condition barId + 1 <= numBars makes sure the bar of the second event exists. Pitch
        // 30 lies below the chord notes and the note tokens, which start at 40 and 60, so the two
        // sources of events do not mix.
        for (int barId = 1; barId + 1 <= numBars; barId += 6)
            out << (barId > 1 ? "," : "") << "{" << barId << ",512,30,90},{" << barId + 1 << ",0,30,0}";

        out << "]}";
    }

    out << "]}";
    return out.toString();
}

// FNV-1a over the text's UTF-8 bytes: a short fingerprint of a whole model.
juce::uint64 fingerprint (const juce::String& text)
{
    juce::uint64 hash = 14695981039346656037ull;

    // The cast to an unsigned byte matters where char is signed: bytes from 0x80 up would
    // otherwise be sign-extended and change the upper bits of the hash. The multiplication wraps
    // at 64 bits, which is defined for unsigned numbers and part of the method.
    for (auto* p = text.toRawUTF8(); *p != 0; ++p)
        hash = (hash ^ static_cast<juce::uint8> (*p)) * 1099511628211ull;

    return hash;
}
} // namespace

// The model a text loads into, in every mode, is the one recorded from the loader that set
// each property one by one: the sample score and a large generated score, loaded, then
// refreshed, then updated by its first bars as a region update.
TEST_F (HostScoreLoaderTest, LoadedModelIsTheRecordedOne)
{
    const juce::String sample (hostsim::sampleScoreText);
    const auto large = makeLargeScoreText (12, 40);
    // A small text of 3 tracks and 5 bars that claims bars 1 to 40 as its region. The large score
    // holds 2 to 39, so both ends move. The replacement hits only the region, because the record
    // of bar 2 also begins with "{2,4" but goes on with a comma.
    const auto largeRegionUpdate = makeLargeScoreText (3, 5).replace ("{2,4}", "{1,40}");

    struct Step
    {
        const char* name;
        juce::String text;
        int mode;
        int xmlLength;
        juce::uint64 xmlFingerprint;
    };

    // The steps share one score and must stay in this order. A refresh with the same text has to
    // reproduce the loaded model exactly, hence the equal numbers. A region update adds notes to
    // those held, so the XML grows, for the sample from 5203 to 8360 characters.
    const Step steps[] = {
        { "sample score", sample, HostScoreLoader::fullLoad, 5203, 0x1c49204dbd7dd071ull },
        { "sample score refreshed", sample, HostScoreLoader::refresh, 5203, 0x1c49204dbd7dd071ull },
        { "sample score region update", sample, HostScoreLoader::regionUpdate, 8360, 0xf27b1b6d59b5ca3aull },
        { "large score", large, HostScoreLoader::fullLoad, 1416405, 0xbc997aa833c44a3eull },
        { "large score refreshed", large, HostScoreLoader::refresh, 1416405, 0xbc997aa833c44a3eull },
        { "large score region update", largeRegionUpdate, HostScoreLoader::regionUpdate, 1454583, 0xfbffb15892e7b90full },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        // Stops the whole test on failure, since the later steps would start from the wrong model.
        ASSERT_TRUE (load (step.text, step.mode)) << lastError;
        const auto xml = score.getTree().toXmlString();
        // The length is checked beside the fingerprint because it gives a hint of how much
        // changed, which a hash cannot. The XML lists properties in the order they were set, so
        // setting them in another order also changes the fingerprint.
        EXPECT_EQ (xml.length(), step.xmlLength);
        EXPECT_EQ (fingerprint (xml), step.xmlFingerprint);
    }
}

namespace
{
// Every change message a tree sends, one line each, in order.
struct ChangeLog : juce::ValueTree::Listener
{
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override
    {
        // Logs the value after the change, so the same property set to a different value gives a
        // different line.
        text << "property " << tree.getType().toString() << " " << property.toString() << " " << tree[property].toString() << "\n";
    }

    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override
    {
        // The number of properties at the moment of adding tells whether a child was attached
        // empty and filled afterwards or attached complete.
        text << "added " << child.getType().toString() << " to " << parent.getType().toString() << " with " << child.getNumProperties() << "\n";
    }

    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override
    {
        text << "removed " << child.getType().toString() << " from " << parent.getType().toString() << " at " << index << "\n";
    }

    void valueTreeChildOrderChanged (juce::ValueTree& parent, int oldIndex, int newIndex) override
    {
        text << "moved in " << parent.getType().toString() << " " << oldIndex << " " << newIndex << "\n";
    }

    juce::String text;
};
} // namespace

// A region update changes the open score in place, where the editor's views listen: they
// are told of each change as before, each note listed first and then given its properties.
TEST_F (HostScoreLoaderTest, RegionUpdateSendsTheRecordedChangeMessages)
{
    ASSERT_TRUE (load (makeLargeScoreText (12, 40), HostScoreLoader::fullLoad)) << lastError;

    // Declared before the tree, so if the assertion below leaves the test early, the tree handle
    // is destroyed first and does not outlive its listener.
    ChangeLog log;
    // Kept in a variable because JUCE registers listeners with this particular ValueTree object
    // and not with the shared data; on a temporary the listener would be gone at once. Messages
    // from children reach it too.
    auto tree = score.getTree();
    // Added after the full load, so the log holds the messages of the region update alone.
    tree.addListener (&log);
    ASSERT_TRUE (load (makeLargeScoreText (3, 5).replace ("{2,4}", "{1,40}"), HostScoreLoader::regionUpdate)) << lastError;
    tree.removeListener (&log);

    // Covers number, order and content of the messages together. A load that ends in the same
    // model by another sequence of changes still fails here.
    EXPECT_EQ (log.text.length(), 46778);
    EXPECT_EQ (fingerprint (log.text), 0x592c4020ad0afa30ull);
}
