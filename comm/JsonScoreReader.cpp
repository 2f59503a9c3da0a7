/*
 * Turns the host's JSON text into the bars, tracks and chord frames of a score. The score is
 * emptied first, then the text is parsed leniently, then the bars are created with their lengths,
 * and last the staves, whose bars hand their chord symbols to the track as chord frames. Numbers
 * pass through one saturating conversion, and absent or mistyped lists are skipped, so a partly
 * filled document still loads what it holds.
 */
#include "comm/JsonScoreReader.h"
#include "comm/LenientJson.h"
#include "model/ChordFrame.h"
#include "model/Identifiers.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
const juce::Identifier barsKey { "bars" };
const juce::Identifier stavesKey { "staves" };
const juce::Identifier nKey { "n" };
const juce::Identifier lengthKey { "length" };
const juce::Identifier chordSymbolsKey { "chordSymbols" };
const juce::Identifier nameKey { "name" };
const juce::Identifier chromBassKey { "chromBass" };
const juce::Identifier diatBassKey { "diatBass" };
const juce::Identifier posKey { "pos" };
const juce::Identifier pitchesKey { "pitches" };

// A value as juce::var converts it to int, except that a real number beyond the int range
// (or not a number) saturates instead of being converted with undefined behaviour.
int toInt (const juce::var& value)
{
    if (value.isDouble())
    {
        const auto real = static_cast<double> (value);

        // Must come before the range checks: every comparison with NaN is false, so it would
        // otherwise reach the cast at the end.
        if (std::isnan (real))
            return 0;

        if (real >= static_cast<double> (std::numeric_limits<int>::max()))
            return std::numeric_limits<int>::max();

        if (real <= static_cast<double> (std::numeric_limits<int>::min()))
            return std::numeric_limits<int>::min();

        // The fraction is cut off, so 2.9 gives 2; 3e9 has already returned 2147483647 above.
        return static_cast<int> (real);
    }

    return static_cast<int> (value);
}

int intMember (const juce::var& object, const juce::Identifier& key)
{
    return toInt (object.getProperty (key, {}));
}

const juce::Array<juce::var>* arrayMember (const juce::var& object, const juce::Identifier& key)
{
    // The pointer outlives the temporary var because the array is reference-counted and the parent
    // object still holds it. It stays valid only while the parsed JSON is alive and that member is
    // unchanged; a missing member or another type gives null.
    return object.getProperty (key, {}).getArray();
}
} // namespace

void readJsonChordFrames (model::Track& track, const juce::var& staffBar)
{
    const auto barId = intMember (staffBar, nKey);
    const auto* chordSymbols = arrayMember (staffBar, chordSymbolsKey);

    if (chordSymbols == nullptr)
        return;

    for (const auto& chordSymbol : *chordSymbols)
    {
        model::ChordFrame frame { juce::ValueTree (ids::CHORDFRAME) };
        frame.setName (chordSymbol.getProperty (nameKey, {}).toString());
        frame.setChromaticBass (intMember (chordSymbol, chromBassKey));
        frame.setDiatonicBass (intMember (chordSymbol, diatBassKey));
        frame.setBarId (barId);
        frame.setPos (intMember (chordSymbol, posKey));

        // Without a "pitches" array the frame's pitch list is never set; an empty array sets an
        // empty list.
        if (const auto* pitches = arrayMember (chordSymbol, pitchesKey))
        {
            std::vector<int> pitchList;
            pitchList.reserve (static_cast<size_t> (pitches->size()));

            for (const auto& pitch : *pitches)
                pitchList.push_back (toInt (pitch));

            frame.setPitchList (pitchList);
        }

        track.appendChordFrame (frame.getTree());
    }
}

void loadScoreFromJson (model::Score& score, const juce::String& jsonText)
{
    score.clear();

    juce::var root;

    // Also taken when the text is refused before parsing, for example for nesting beyond
    // maxJsonNesting.
    if (parseLenientHostJson (jsonText, root).failed())
        return;

    // A root that is valid JSON but no object has neither member, so both sections are skipped.
    if (const auto* bars = arrayMember (root, barsKey))
    {
        for (const auto& bar : *bars)
        {
            const auto barId = intMember (bar, nKey);

            if (barId <= 0)
                continue;

            score.getOrCreateBar (barId);
            score.setBarLength (barId, intMember (bar, lengthKey));
        }
    }

    if (const auto* staves = arrayMember (root, stavesKey))
    {
        for (const auto& staff : *staves)
        {
            const auto trackId = intMember (staff, nKey);

            if (trackId <= 0)
                continue;

            // The track is requested before the staff's bars are looked at, so a staff without any
            // still gets one.
            model::Track track (score.getOrCreateTrack (trackId));

            if (const auto* staffBars = arrayMember (staff, barsKey))
                for (const auto& staffBar : *staffBars)
                    readJsonChordFrames (track, staffBar);
        }
    }
}
