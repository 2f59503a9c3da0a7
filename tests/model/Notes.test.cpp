/*
 * Builds small JUCE value trees by hand, wraps them in model objects and checks what the wrappers
 * read, write and derive. A ValueTree is a handle to a shared node, so a wrapper and a tree copied
 * from it see the same properties, and several tests use this to set or inspect raw values. The
 * note tests cover kind, owning track and sounding time, and the remaining ones cover the bar view
 * and the comma-separated text forms. Table-driven cases stream their name or text into the
 * assertion, so a failure names its row.
 */
#include "model/Identifiers.h"
#include "model/IntList.h"
#include "model/Note.h"
#include "model/PhantomIdf.h"
#include "model/Track.h"
#include "model/TrackInBar.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace
{
// The note has no parent and no type property, which is why its track id reads as 0 further down.
model::Note makeNote (int pos, int dur)
{
    model::Note note { juce::ValueTree (ids::NOTE) };
    note.setPos (pos);
    note.setDur (dur);
    return note;
}

// Flattens a list into one string so that a mismatch prints the whole list. An empty list gives an
// empty string, while a single zero gives "0", so the two stay distinct.
juce::String join (const std::vector<int>& values)
{
    juce::StringArray texts;
    for (auto v : values)
        texts.add (juce::String (v));
    return texts.joinIntoString (" ");
}
} // namespace

TEST (Note, KindFollowsTheStoredType)
{
    // Only 1 and 2 select a kind; other numbers leave both flags false. The text "2" must count as
    // the number 2.
    const std::tuple<juce::var, bool, bool> cases[] = {
        { 1, true, false },
        { 2, false, true },
        { 3, false, false },
        { 0, false, false },
        { -1, false, false },
        { juce::var(), false, false },
        { "2", false, true },
    };

    for (const auto& [stored, isScoreNote, isPhantom] : cases)
    {
        juce::ValueTree tree (ids::NOTE);
        // A void entry stands for a missing property, so the write is skipped and the tree really
        // lacks it.
        if (! stored.isVoid())
            tree.setProperty (ids::type, stored, nullptr);

        const model::Note note (tree);
        EXPECT_EQ (note.isScoreNote(), isScoreNote) << "type " << stored.toString();
        EXPECT_EQ (note.isPhantom(), isPhantom) << "type " << stored.toString();
    }
}

TEST (Note, TrackIdComesFromTheTrackHoldingTheNoteList)
{
    model::Track track { juce::ValueTree (ids::TRACK) };
    track.setId (12);
    const auto note = track.addNote (1, 0, 60, 256, model::Note::scoreNote);
    EXPECT_EQ (note.getTrackId(), 12);

    EXPECT_EQ (makeNote (0, 1).getTrackId(), 0);

    // The parent here is a note list, but no track sits above it, so the lookup has to stop and
    // give 0.
    juce::ValueTree bareList (ids::NOTELIST);
    const model::Note inBareList { juce::ValueTree (ids::NOTE) };
    bareList.appendChild (inBareList.getTree(), nullptr);
    EXPECT_EQ (inBareList.getTrackId(), 0);

    EXPECT_EQ (model::Note (juce::ValueTree()).getTrackId(), 0);
}

TEST (Note, SoundDurationAndShift)
{
    // The sounding duration is soundDur only when its flag is set, otherwise dur. The sounding
    // position is pos plus soundDelta whatever the flag says: 100 + 30 = 130 with the flag off.
    struct Case
    {
        const char* name;
        bool useSoundDur;
        int soundDur;
        bool useSoundDelta;
        int soundDelta;
        int expectedSoundDur;
        int expectedSoundPos;
        // Needs a flag that is on and a value that changes something. An enabled duration of 256
        // equals the written one, and an offset of 30 with its flag off moves the sound, yet both
        // rows expect false.
        bool shifted;
    };

    // Written: pos 100, dur 256.
    const Case cases[] = {
        { "no overrides", false, 0, false, 0, 256, 100, false },
        { "unused duration override", false, 100, false, 0, 256, 100, false },
        { "duration override", true, 300, false, 0, 300, 100, true },
        { "duration override equal to dur", true, 256, false, 0, 256, 100, false },
        { "start override", false, 0, true, -20, 256, 80, true },
        { "start override of 0", false, 0, true, 0, 256, 100, false },
        { "unused start offset still moves the sound", false, 0, false, 30, 256, 130, false },
        { "both", true, 10, true, 5, 10, 105, true },
    };

    for (const auto& c : cases)
    {
        auto note = makeNote (100, 256);
        note.setUseSoundDur (c.useSoundDur);
        // Written straight to the node because setSoundDur also turns the flag on, which would
        // spoil the row with an unused duration. The temporary handle shares the note's node, so
        // the note sees the value.
        juce::ValueTree (note.getTree()).setProperty (ids::soundDur, c.soundDur, nullptr);
        note.setUseSoundDelta (c.useSoundDelta);
        note.setSoundDelta (c.soundDelta);

        EXPECT_EQ (note.getSoundDur(), c.expectedSoundDur) << c.name;
        EXPECT_EQ (note.getSoundPos(), c.expectedSoundPos) << c.name;
        EXPECT_EQ (note.isSoundShifted(), c.shifted) << c.name;
    }
}

TEST (Note, SettingTheSoundOverrides)
{
    auto note = makeNote (100, 256);

    note.setSoundDur (512);
    EXPECT_TRUE (note.getUseSoundDur());
    EXPECT_EQ (note.getTree()[ids::soundDur], juce::var (512));
    EXPECT_EQ (note.getSoundDur(), 512);

    // Takes an absolute position and stores the difference from the written one: 40 - 100 = -60.
    note.setSoundStart (40);
    EXPECT_TRUE (note.getUseSoundDelta());
    EXPECT_EQ (note.getSoundDelta(), -60);
    EXPECT_EQ (note.getSoundPos(), 40);

    // Velocity is set before the reset to show that only the timing overrides are cleared.
    note.setSoundVel (90);
    note.setUseSoundVel (true);
    note.resetSoundTiming();
    EXPECT_FALSE (note.getUseSoundDur());
    EXPECT_FALSE (note.getUseSoundDelta());
    EXPECT_EQ (note.getSoundDelta(), 0);
    // The reset writes the written duration back into the property instead of leaving 512 there.
    EXPECT_EQ (note.getTree()[ids::soundDur], juce::var (256));
    EXPECT_EQ (note.getSoundDur(), 256);
    EXPECT_EQ (note.getSoundPos(), 100);
    EXPECT_FALSE (note.isSoundShifted());
    EXPECT_EQ (note.getSoundVel(), 90);
    EXPECT_TRUE (note.getUseSoundVel());
}

TEST (Note, ExtremeSoundOffsetsSaturate)
{
    // Adding 10 to the largest int would overflow, so the sum has to stay at the maximum.
    auto note = makeNote (std::numeric_limits<int>::max(), 1);
    note.setSoundDelta (10);
    EXPECT_EQ (note.getSoundPos(), std::numeric_limits<int>::max());

    // From the smallest to the largest int the distance is 4294967295, too big for an int, so the
    // stored offset is clamped as well.
    note.setPos (std::numeric_limits<int>::min());
    note.setSoundStart (std::numeric_limits<int>::max());
    EXPECT_EQ (note.getSoundDelta(), std::numeric_limits<int>::max());
}

TEST (PhantomIdf, TextForms)
{
    struct Case
    {
        const char* text;
        model::PhantomIdf expected;
    };
    // Missing or unreadable fields become 0 and fields after the third are ignored. Each field
    // skips leading blanks and stops at the first character that is not part of the number, so
    // "9x" gives 9, but a leading quote gives 0. Oversized numbers clamp to the int limits.
    const Case cases[] = {
        { "4,256,512", { 4, 256, 512 } },
        { "4,256,512,9", { 4, 256, 512 } },
        { "4,256", { 4, 256, 0 } },
        { "4", { 4, 0, 0 } },
        { "", { 0, 0, 0 } },
        { ",,", { 0, 0, 0 } },
        { ",,,,,,,,,", { 0, 0, 0 } },
        { " 7, -8 ,9x", { 7, -8, 9 } },
        { "a,b,c", { 0, 0, 0 } },
        { "99999999999,-99999999999,1", { std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 1 } },
        { "\"4\",256,512", { 0, 256, 512 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (model::PhantomIdf::fromString (c.text), c.expected) << "text \"" << c.text << "\"";

    EXPECT_EQ (model::PhantomIdf (4, 256, 512).toString(), "4,256,512");
    EXPECT_EQ (model::PhantomIdf (-1, 0, std::numeric_limits<int>::min()).toString(), "-1,0,-2147483648");

    const model::PhantomIdf extreme (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), -3);
    EXPECT_EQ (model::PhantomIdf::fromString (extreme.toString()), extreme);
}

TEST (PhantomIdf, RandomTextsNeverFail)
{
    // The fixed seed and the plain modulo below give the same texts on every run; the standard
    // fixes this engine's sequence but not that of its distributions.
    std::mt19937 random (7);
    // The literal is split after \x7f because a hex escape takes in every hex digit that follows,
    // and a, b and c are hex digits. Repeated commas make multi-field texts likelier.
    const char alphabet[] = "0123456789,,,--+ \t\x7f" "abc\"|";

    for (int i = 0; i < 5000; ++i)
    {
        juce::String text;
        const auto length = static_cast<int> (random() % 40);

        // The - 1 keeps the array's terminating zero out of the choice.
        for (int j = 0; j < length; ++j)
            text += juce::String::charToString (static_cast<juce::juce_wchar> (alphabet[random() % (sizeof (alphabet) - 1)]));

        // The random text is rarely in canonical form, so the round trip starts from the parsed
        // value, not from the text.
        const auto parsed = model::PhantomIdf::fromString (text);
        EXPECT_EQ (model::PhantomIdf::fromString (parsed.toString()), parsed) << text;
    }
}

TEST (Note, PhantomIdfPropertyRoundTrip)
{
    model::Track track { juce::ValueTree (ids::TRACK) };
    // The arguments are bar, position, pitch and duration. Pitch is left out of the stored triple,
    // hence "4,256,512".
    auto phantom = track.addNote (4, 256, 60, 512, model::Note::phantomNote);
    EXPECT_EQ (phantom.getTree()[ids::phantomIdf].toString(), "4,256,512");
    EXPECT_EQ (phantom.getPhantomIdf(), model::PhantomIdf (4, 256, 512));

    phantom.setPhantomIdf ({ 5, 0, 128 });
    EXPECT_EQ (phantom.getTree()[ids::phantomIdf].toString(), "5,0,128");
}

TEST (TrackInBar, NotesStartingInTheBarInListOrder)
{
    model::Track track { juce::ValueTree (ids::TRACK) };
    track.addNote (2, 0, 60, 2048, model::Note::scoreNote); // sounds into bar 3
    track.addNote (3, 512, 64, 256, model::Note::scoreNote);
    track.addNote (4, 0, 65, 256, model::Note::scoreNote);
    track.addNote (3, 0, 67, 256, model::Note::phantomNote);

    // Selection goes by starting bar, so the long note from bar 2 is left out. The result keeps
    // list order, not time order: the note at 512 comes before the phantom at 0.
    const auto notes = model::TrackInBar (3, track).getNotes();
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[0].getPitch(), 64);
    EXPECT_EQ (notes[1].getPitch(), 67);
    // ValueTree equality tests for the same shared node, so this shows that the result refers to
    // the track's own fourth note and not to a copy.
    EXPECT_EQ (notes[1].getTree(), track.getNoteList().getChild (3));

    EXPECT_TRUE (model::TrackInBar (9, track).getNotes().empty());

    const model::TrackInBar inBar (3, track);
    EXPECT_EQ (inBar.getBarId(), 3);
    EXPECT_EQ (inBar.getTrack().getTree(), track.getTree());
}

TEST (TrackInBar, ATrackWithoutNotesGetsAnEmptyNoteList)
{
    // The const wrapper does not freeze the node: afterwards the track has a valid, childless note
    // list although the test adds none.
    const model::Track track { juce::ValueTree (ids::TRACK) };
    EXPECT_TRUE (model::TrackInBar (1, track).getNotes().empty());
    ASSERT_TRUE (track.getNoteList().isValid());
    EXPECT_EQ (track.getNoteList().getNumChildren(), 0);

    EXPECT_TRUE (model::TrackInBar (1, model::Track (juce::ValueTree())).getNotes().empty());
}

TEST (IntList, FromAndToText)
{
    // Empty text gives no entries, but once there is a comma every gap counts: "," gives two zeros
    // and a trailing comma adds one.
    const std::pair<const char*, const char*> fromText[] = {
        { "1,,3", "1 0 3" },
        { "", "" },
        { "7", "7" },
        { ",", "0 0" },
        { "-4, 5x,+6", "-4 5 6" },
        { "1,2,", "1 2 0" },
        { "99999999999", "2147483647" },
    };

    for (auto [text, expected] : fromText)
        EXPECT_EQ (join (model::intListFromString (text)), expected) << "text \"" << text << "\"";

    EXPECT_EQ (model::intListToString ({ 48, 52, 55 }), "48,52,55");
    EXPECT_EQ (model::intListToString ({}), "");
    EXPECT_EQ (model::intListToString ({ -1 }), "-1");
}

TEST (IntList, FromJuceValues)
{
    // Results line up by index. Doubles truncate toward zero, so -3.9 gives -3; NaN, void and a
    // nested array give 0; 1.0e20 and 2^40 clamp. The string "+5" gives 0 here, unlike the text
    // parser above, which accepts a plus sign.
    juce::Array<juce::var> values { 5, "12abc", "+5", " -7", "x", juce::var(), true, 3.9, -3.9,
                                    std::numeric_limits<double>::quiet_NaN(), 1.0e20, -1.0e20,
                                    juce::var (static_cast<juce::int64> (1) << 40), "99999999999",
                                    juce::var (juce::Array<juce::var> { 1, 2 }) };

    EXPECT_EQ (join (model::intListFromVarArray (values)),
               "5 12 0 -7 0 0 1 3 -3 0 2147483647 -2147483648 2147483647 2147483647 0");
    EXPECT_TRUE (model::intListFromVarArray ({}).empty());
}
