#pragma once

#include <juce_core/juce_core.h>

namespace model
{

// The identifier under which the host knows a phantom note: its bar, its start in that bar
// and its duration, written "barId,pos,dur" ("4,256,512").
struct PhantomIdf
{
    PhantomIdf() noexcept = default;

    PhantomIdf (int barIdToUse, int posToUse, int durToUse) noexcept
        : barId (barIdToUse)
        , pos (posToUse)
        , dur (durToUse)
    {
    }

    juce::String toString() const;

    // Parts read like atoi; a missing part reads as 0 and parts after the third are ignored.
    static PhantomIdf fromString (const juce::String& text);

    bool operator== (const PhantomIdf& other) const noexcept = default;

    int barId = 0;
    int pos = 0;
    int dur = 0;
};

} // namespace model
