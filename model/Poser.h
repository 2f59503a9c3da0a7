#pragma once

#include <juce_core/juce_core.h>

#include <compare>

namespace model
{

// A position in the score: a bar id (the bar's number in the host score) and ticks from the
// start of that bar. A null Poser stands for "no position". Its text form, "barId,pos", is
// stored in tree properties and exchanged with the host.
class Poser
{
public:
    // The null Poser (bar -1, position -1).
    Poser() noexcept = default;

    Poser (int barIdToUse, int posToUse) noexcept
        : barId (barIdToUse)
        , pos (posToUse)
        , nullPosition (false)
    {
    }

    static Poser null() noexcept { return {}; }

    bool isNull() const noexcept { return nullPosition; }

    // Marks the position as null; the numbers stay as they are.
    void makeNull() noexcept { nullPosition = true; }

    // "12,768"; the empty text for a null position.
    juce::String toString() const;

    // Exactly two parts separated by "," give a position (each read like atoi, so ","
    // gives 0,0); any other text gives the null Poser.
    static Poser fromString (const juce::String& text);

    bool operator== (const Poser& other) const noexcept
    {
        return nullPosition == other.nullPosition && barId == other.barId && pos == other.pos;
    }

    // By bar id, then ticks. A null position is unordered with every position, so every
    // ordered comparison involving one is false.
    std::partial_ordering operator<=> (const Poser& other) const noexcept
    {
        if (nullPosition || other.nullPosition)
            return std::partial_ordering::unordered;

        if (barId != other.barId)
            return barId <=> other.barId;

        return pos <=> other.pos;
    }

    int barId = -1;
    int pos = -1;

private:
    bool nullPosition = true;
};

} // namespace model
