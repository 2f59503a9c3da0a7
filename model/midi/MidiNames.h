#pragma once

#include <juce_core/juce_core.h>

#include <map>

// Texts of MIDI numbers: note names for the piano roll, controller labels for the
// automation lanes and the text form of control ids.
//
// A control id is the number of an automation curve: 0 to 127 are MIDI controller numbers
// and -2 stands for pitch bend. Its text form ("B" for pitch bend, else the decimal number)
// is exchanged with the host, so both directions must stay exact inverses.
namespace midi
{

inline constexpr int pitchBendControlId = -2;

// The note's name with sharps and the octave, middle C (60) being "C4": 0 "C-1", 61 "C#4",
// 127 "G9".
juce::String noteNumberToName (int noteNumber);

// C#, D#, F#, G# and A#: the keys a keyboard shows in black.
bool isBlackKey (int noteNumber) noexcept;

// Controller labels by control id: 129 rows, -2 and 0 to 127. A controller without a name
// of its own is labelled with its number alone.
std::map<int, juce::String> makeControllerLabels();

// "B" is pitch bend (-2). Any other text reads as its leading decimal integer (white space
// skipped, an optional "-", no "+"; 0 without digits), kept to its low 8 bits as a signed
// byte: "300" reads as 44.
juce::int8 controlIdFromText (const juce::String& text);

// "B" for pitch bend, otherwise the id in decimal.
juce::String controlIdToText (int controlId);

} // namespace midi
