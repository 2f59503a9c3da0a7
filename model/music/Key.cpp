/*
 * Turns a key name into a letter, an accidental and a mode, and works out which note letters the
 * key alters. getAlteration takes the signed count from getSignature, which looks up the text of
 * getName in the table of the mode, so that text must be spelled as the table spells it.
 */
#include "model/music/Key.h"

#include "model/ProgramConstants.h"

namespace music
{

Key::Key (juce::juce_wchar letterValue, int accidentalValue, int modeValue)
    : letter (letterValue)
    , accidental (accidentalValue)
    , mode (modeValue)
{
}

Key Key::fromName (const juce::String& name, int modeValue)
{
    if (name.isEmpty())
        return { 'C', natural, majorMode };

    // For a one-letter name this reads the terminating null, so the accidental is natural.
    const auto second = name[1];
    const auto accidentalValue = second == '#' ? sharp : (second == 'b' ? flat : natural);
    return { name[0], accidentalValue, modeValue };
}

juce::String Key::getName() const
{
    auto name = juce::String::charToString (letter);

    if (accidental == sharp)
        name << "#";
    else if (accidental == flat)
        name << "b";

    return name;
}

int Key::getSignature() const
{
    const auto& table = mode == minorMode ? program::minorKeySignatures : program::majorKeySignatures;
    const auto found = table.find (getName());
    return found != table.end() ? found->second : 0;
}

int Key::getAlteration (const juce::String& noteLetter) const
{
    const auto isAmongFirst = [&noteLetter] (const juce::StringArray& order, int count)
    {
        const auto index = order.indexOf (noteLetter);
        return index >= 0 && index < count;
    };

    const auto n = getSignature();

    // A signature of 2 covers F and C, the first two of sharpOrder: "C" gives 1, "G" gives 0.
    if (n > 0 && isAmongFirst (sharpOrder, n))
        return 1;

    if (n < 0 && isAmongFirst (flatOrder, -n))
        return -1;

    return 0;
}

} // namespace music
