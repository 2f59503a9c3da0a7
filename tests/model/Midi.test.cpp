/*
 * Checks the conversion of MIDI note numbers to names, the table of controller labels, and the
 * conversion of control ids to and from text. In the control ids, -2 stands for pitch bend and is
 * written as B, while 0 to 127 are controllers.
 */
#include "model/midi/MidiNames.h"

#include <gtest/gtest.h>

TEST (MidiNames, NoteNamesUseSharpsAndMiddleCIsC4)
{
    // The octave is the note number divided by 12 and rounded down, minus 1: 61 gives 5 - 1 = 4
    // and remainder 1, so C#4. Rounding down also holds below zero, where -1 gives octave -2 and
    // remainder 11, so B-2.
    const struct
    {
        int note;
        const char* name;
    } cases[] = {
        { 60, "C4" }, { 61, "C#4" }, { 69, "A4" }, { 0, "C-1" }, { 11, "B-1" }, { 12, "C0" },
        { 70, "A#4" }, { 127, "G9" }, { 66, "F#4" },
        // Outside the MIDI range the names continue instead of reading outside the table.
        { -1, "B-2" }, { 128, "G#9" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.note);
        EXPECT_EQ (midi::noteNumberToName (c.note), c.name);
    }
}

TEST (MidiNames, ControllerLabelTableHasAllRows)
{
    const auto labels = midi::makeControllerLabels();

    // 128 controllers plus pitch bend make 129 rows; -1 has none.
    EXPECT_EQ (labels.size(), 129u);
    EXPECT_EQ (labels.begin()->first, -2);
    EXPECT_EQ (labels.rbegin()->first, 127);
    EXPECT_EQ (labels.count (-1), 0u);
    EXPECT_EQ (labels.count (128), 0u);

    const struct
    {
        int id;
        const char* label;
    } cases[] = {
        { -2, "B (Pitch Bend)" }, { 0, "0 (BankSel MSB)" }, { 3, "3" }, { 9, "9" }, { 12, "12" },
        { 65, "65 (Porta On/Off)" }, { 71, "71 (Timber/Harmonic)" }, { 74, "74 (Bightness)" },
        { 119, "119" }, { 127, "127 (Poly Mode On)" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        EXPECT_EQ (labels.at (c.id), c.label);
    }

    int named = 0;

    for (const auto& [id, label] : labels)
    {
        // The pitch bend label starts with B, not with its id.
        if (id >= 0)
        {
            SCOPED_TRACE (id);
            EXPECT_TRUE (label == juce::String (id) || label.startsWith (juce::String (id) + " ("));
        }

        named += label.contains ("(") ? 1 : 0;
    }

    EXPECT_EQ (named, 60); // pitch bend and the 59 named controllers
}

TEST (MidiNames, ControlIdFromText)
{
    // Numbers are reduced to a signed byte, so 300 gives 300 - 256 = 44 and 128 becomes -128. B
    // counts only as the whole text.
    const struct
    {
        const char* text;
        int id;
    } cases[] = {
        { "B", -2 }, { "7", 7 }, { "127", 127 }, { "0", 0 },
        { "b", 0 }, { "+7", 0 }, { "", 0 }, { "B ", 0 }, { " B", 0 },
        { "300", 44 }, { "128", -128 }, { "255", -1 }, { "-2", -2 }, { "-", 0 },
        { "  12abc", 12 }, { "\t-3", -3 }, { "99999999999999999999", -1 }, // 10^20 - 1: low byte 255
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("\"") + c.text + "\"");
        EXPECT_EQ (static_cast<int> (midi::controlIdFromText (c.text)), c.id);
    }
}

TEST (MidiNames, ControlIdTextRoundTrips)
{
    EXPECT_EQ (midi::controlIdToText (-2), "B");
    EXPECT_EQ (midi::controlIdToText (0), "0");
    EXPECT_EQ (midi::controlIdToText (74), "74");

    for (int id = -2; id <= 127; ++id)
    {
        if (id == -1)
            continue;

        SCOPED_TRACE (id);
        EXPECT_EQ (static_cast<int> (midi::controlIdFromText (midi::controlIdToText (id))), id);
    }
}
