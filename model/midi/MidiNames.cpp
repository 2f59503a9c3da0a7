/*
 * Turns MIDI numbers into display texts and converts control ids to and from their text form. The
 * functions keep no state besides constant tables. Label map and conversions share the pitch bend
 * id, which lies outside the controller range and so cannot collide with a controller's row.
 */
#include "model/midi/MidiNames.h"

namespace midi
{

bool isBlackKey (int noteNumber) noexcept
{
    // In C++ the remainder takes the sign of the number, so 12 is added before reducing again: -1
    // becomes 11.
    switch (((noteNumber % 12) + 12) % 12)
    {
        case 1:
        case 3:
        case 6:
        case 8:
        case 10:
            return true;
        default:
            return false;
    }
}

juce::String noteNumberToName (int noteNumber)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

    // Floored division keeps a number outside 0..127 from indexing outside the names.
    const auto pitchClass = ((noteNumber % 12) + 12) % 12;
    // Taking off the pitch class first makes the division exact, below 0 as well: 61 gives 60 / 12
    // - 1 = 4, and -1 gives -12 / 12 - 1 = -2.
    const auto octave = (noteNumber - pitchClass) / 12 - 1;

    return juce::String (names[pitchClass]) + juce::String (octave);
}

std::map<int, juce::String> makeControllerLabels()
{
    // A label added here must begin with its number; one without leading digits would read as 0
    // and replace controller 0's label.
    static const char* const namedControllers[] = {
        "0 (BankSel MSB)", "1 (Modulation)", "2 (Breath)", "4 (Foot)", "5 (Portamento)",
        "6 (DataEnt MSB)", "7 (Volume)", "8 (Balance)", "10 (Pan)", "11 (Expression)",
        "16 (Gen Purp 1)", "17 (Gen Purp 2)", "18 (Gen Purp 3)", "19 (Gen Purp 4)",
        "32 (BankSel LSB)", "33 (Modulation LSB)", "34 (Breath LSB)", "36 (Foot LSB)",
        "37 (Porta LSB)", "38 (Data Ent LSB)", "39 (Volume LSB)", "40 (Balance LSB)",
        "42 (Pan LSB)", "43 (Exp LSB)", "64 (Sustain)", "65 (Porta On/Off)", "66 (Sostenuto)",
        "67 (Soft Pedal)", "68 (Legato FS)", "69 (Hold 2)", "70 (Sound Var)",
        "71 (Timber/Harmonic)", "72 (Release Time)", "73 (Attack Time)", "74 (Bightness)",
        "80 (Gen Purp 5)", "81 (Gen Purp 6)", "82 (Gen Purp 7)", "83 (Gen Purp 8)",
        "84 (Porta Ctrl)", "91 (ExtEff 1 Depth)", "92 (ExtEff 2 Depth)", "93 (ExtEff 3 Depth)",
        "94 (ExtEff 4 Depth)", "95 (ExtEff 5 Depth)", "96 (Data Incr)", "97 (Data Decr)",
        "98 (NRPN LSB)", "99 (NRPN MSB)", "100 (RPN LSB)", "101 (RPN MSB)", "120 (AllSndOff)",
        "121 (ResetAllCtrl)", "122 (Local Ctrl)", "123 (AllNoteOff)", "124 (Omni Mode Off)",
        "125 (Omni Mode On)", "126 (Mono Mode On)", "127 (Poly Mode On)",
    };

    std::map<int, juce::String> labels;
    labels[pitchBendControlId] = "B (Pitch Bend)";

    // The plain numbers go in first, so that the named labels can replace them; controller 3,
    // which has no name, keeps "3".
    for (int controller = 0; controller < 128; ++controller)
        labels[controller] = juce::String (controller);

    // Each named label begins with its controller number.
    for (const auto* label : namedControllers)
        labels[juce::String (label).getIntValue()] = label;

    return labels;
}

juce::int8 controlIdFromText (const juce::String& text)
{
    // The match is exact: "b" goes on to the number reading, has no digits and gives 0.
    if (text == "B")
        return pitchBendControlId;

    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';

    if (negative)
        ++p;

    // Only the low 8 bits are kept, so unsigned arithmetic that wraps gives them exactly
    // for numbers of any length.
    juce::uint32 value = 0;

    // Stops at the first character that is no digit, the terminator included, so "12x" reads as
    // 12.
    for (; *p >= '0' && *p <= '9'; ++p)
        value = value * 10u + static_cast<juce::uint32> (*p - '0');

    if (negative)
        value = 0u - value;

    // The low byte is read as signed: "200" gives -56, and "-2" ends in the byte 0xfe and gives
    // -2, the same id as "B".
    return static_cast<juce::int8> (static_cast<juce::uint8> (value & 0xffu));
}

// Reading the text back restores ids from -128 to 127; an id beyond them, such as 300, comes back
// cut to a signed byte.
juce::String controlIdToText (int controlId)
{
    if (controlId == pitchBendControlId)
        return "B";

    return juce::String (controlId);
}

} // namespace midi
