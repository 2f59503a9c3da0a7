#pragma once

#include <juce_core/juce_core.h>

namespace model
{

// A time signature, written "num/den" ("6/8"). A text that does not have exactly two parts
// reads as 0/0, a meter without beat division: its beat length is 0, and every user of a
// meter must handle that without dividing by it.
struct Meter
{
    int num = 0;
    int den = 0;

    juce::String toString() const;
    static Meter fromString (const juce::String& text);

    // Ticks of one beat: 1024 / den in integer division; 0 when den is 0.
    int getBeatTicks() const noexcept;

    bool operator== (const Meter& other) const noexcept = default;
};

} // namespace model
