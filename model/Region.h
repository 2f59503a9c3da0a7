#pragma once

#include "model/Poser.h"

namespace model
{

// A stretch of the score between two positions. Its text form is the two position texts
// joined by "|" ("3,0|6,1024"); two null positions give a lone "|".
struct Region
{
    Poser start { 0, 0 };
    Poser end { 0, 0 };

    juce::String toString() const;

    // The first part (empty when missing) gives the start, the second (empty when
    // missing) the end; further parts are ignored.
    static Region fromString (const juce::String& text);

    bool operator== (const Region& other) const noexcept = default;
};

} // namespace model
