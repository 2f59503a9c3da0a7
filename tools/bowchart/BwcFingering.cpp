/*
 * Holds a chord's fingering and turns it into JSON text and back. Reading is forgiving: text that
 * cannot be parsed gives an empty fingering, and odd numbers go through readInt instead of being
 * refused. What is read is not checked against a board, so callers may meet any string or position
 * number, and the same spot twice. Optional parts are left out when writing, and their absence is
 * what restores them as unset.
 */
#include "tools/bowchart/BwcFingering.h"

#include "comm/LenientJson.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Numbers from outside may be anything JSON holds: fractions are cut, values beyond an int
// are held at its limits, texts are read as String::getIntValue does.
int readInt (const juce::var& value)
{
    if (value.isDouble() || value.isInt64())
    {
        const auto number = static_cast<double> (value);
        // NaN would pass through the clamp, and casting it to int is undefined. Other numbers are
        // held and cut: 2.9 gives 2, -2.9 gives -2 and 1e12 gives 2147483647.
        if (std::isnan (number))
            return 0;
        const auto clamped = std::clamp (number,
                                         static_cast<double> (std::numeric_limits<int>::min()),
                                         static_cast<double> (std::numeric_limits<int>::max()));
        return static_cast<int> (clamped);
    }
    if (value.isBool())
        return static_cast<bool> (value) ? 1 : 0;
    if (value.isInt() || value.isString())
        return static_cast<int> (value);
    // Missing values, objects and arrays count as 0.
    return 0;
}

juce::var makeObject (std::initializer_list<std::pair<const char*, juce::var>> members)
{
    // DynamicObject is reference counted: the var made from the pointer on return takes ownership,
    // so nothing here deletes it.
    auto* object = new juce::DynamicObject();
    for (const auto& [name, value] : members)
        object->setProperty (name, value);
    return object;
}
} // namespace

juce::String BwcFingering::stringModeToText (int mode)
{
    if (mode == open)
        return "Open";
    if (mode == muted)
        return "Muted";
    // Any other mode is written as an empty text, which stringModeFromText reads back as none, as
    // it does unknown or differently cased words.
    return {};
}

BwcFingering::StringMode BwcFingering::stringModeFromText (const juce::String& text)
{
    if (text == "Muted")
        return muted;
    if (text == "Open")
        return open;
    return none;
}

juce::var BwcFingering::toVar() const
{
    auto* object = new juce::DynamicObject();
    juce::var result (object);
    object->setProperty ("chordName", chordName);
    if (bassNote.has_value())
        object->setProperty ("bassNote", makeObject ({ { "text", bassNote->text }, { "fretNumber", bassNote->fretNumber } }));

    juce::Array<juce::var> modes;
    for (const auto& [stringNumber, mode] : stringModes)
        modes.add (makeObject ({ { "stringNumber", stringNumber }, { "stringMode", stringModeToText (mode) } }));
    object->setProperty ("stringModes", modes);

    juce::Array<juce::var> spotList;
    for (const auto& spot : spots)
    {
        auto entry = makeObject ({ { "fretNumber", spot.fretNumber }, { "stringNumber", spot.stringNumber } });
        // Left out rather than written as 0, since fromJsonText tells a spot without a number by
        // the missing property.
        if (spot.fingerNumber.has_value())
            entry.getDynamicObject()->setProperty ("fingerNumber", *spot.fingerNumber);
        spotList.add (entry);
    }
    object->setProperty ("spots", spotList);
    return result;
}

juce::String BwcFingering::toJsonText() const
{
    return juce::JSON::toString (toVar());
}

BwcFingering BwcFingering::fromJsonText (const juce::String& text)
{
    BwcFingering fingering;
    juce::var parsed;
    if (parseLenientHostJson (text, parsed).failed())
        return fingering;
    const auto* object = parsed.getDynamicObject();
    if (object == nullptr)
        return fingering;

    // The name and the bass note are read before the check for modes, so they survive a text that
    // lacks the array.
    if (object->hasProperty ("chordName"))
        fingering.chordName = object->getProperty ("chordName").toString();

    if (const auto& bass = object->getProperty ("bassNote"); bass.isObject())
        fingering.bassNote = BassNote { bass.getProperty ("text", juce::String()).toString(), readInt (bass.getProperty ("fretNumber", 0)) };

    // Every text the tool writes holds a "stringModes" array; without one the spots are not
    // trusted either.
    const auto* modes = object->getProperty ("stringModes").getArray();
    if (modes == nullptr)
        return fingering;

    // Entries for the same string overwrite one another and the last one counts. An entry without
    // a number lands under string 0.
    for (const auto& entry : *modes)
        if (entry.isObject())
            fingering.stringModes[readInt (entry.getProperty ("stringNumber", 0))] = stringModeFromText (entry.getProperty ("stringMode", juce::String()).toString());

    if (const auto* spotList = object->getProperty ("spots").getArray())
    {
        for (const auto& entry : *spotList)
        {
            const auto* spotObject = entry.getDynamicObject();
            if (spotObject == nullptr)
                continue;
            // Added without looking for an equal spot, unlike in setSpot, so repeated entries stay
            // in the list.
            Spot spot { readInt (spotObject->getProperty ("stringNumber")), readInt (spotObject->getProperty ("fretNumber")), std::nullopt };
            if (spotObject->hasProperty ("fingerNumber"))
                spot.fingerNumber = readInt (spotObject->getProperty ("fingerNumber"));
            fingering.spots.push_back (spot);
        }
    }
    return fingering;
}

// Keeps one spot per crossing for its own additions: a known crossing only gets the new finger
// number, and with repeated entries the first is changed, the one findSpot returns.
void BwcFingering::setSpot (int stringNumber, int fretNumber, std::optional<int> fingerNumber)
{
    for (auto& spot : spots)
    {
        if (spot.stringNumber == stringNumber && spot.fretNumber == fretNumber)
        {
            spot.fingerNumber = fingerNumber;
            return;
        }
    }
    spots.push_back ({ stringNumber, fretNumber, fingerNumber });
}

void BwcFingering::removeSpot (int stringNumber, int fretNumber)
{
    // Removes all matches, so a repeated entry cannot reappear after its twin is gone; without a
    // match nothing changes.
    std::erase_if (spots, [=] (const Spot& spot)
                   { return spot.stringNumber == stringNumber && spot.fretNumber == fretNumber; });
}

std::optional<BwcFingering::Spot> BwcFingering::findSpot (int stringNumber, int fretNumber) const
{
    for (const auto& spot : spots)
        if (spot.stringNumber == stringNumber && spot.fretNumber == fretNumber)
            return spot;
    return std::nullopt;
}

BwcFingering::StringMode BwcFingering::getStringMode (int stringNumber) const
{
    const auto found = stringModes.find (stringNumber);
    // A string without an entry has no mark. Looking it up with find avoids adding one.
    return found == stringModes.end() ? none : found->second;
}

void BwcFingering::setStringMode (int stringNumber, int mode)
{
    // Takes a plain int, so only the two storable modes are cast; any other value clears the
    // string's entry.
    if (mode == open || mode == muted)
        stringModes[stringNumber] = static_cast<StringMode> (mode);
    else
        stringModes.erase (stringNumber);
}
