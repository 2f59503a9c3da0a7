#pragma once

#include "model/music/Interval.h"
#include "model/music/Pitch.h"

#include <ostream>

// Lets failing expectations show intervals and pitches by their texts.
namespace music
{
inline void PrintTo (const Interval& interval, std::ostream* os)
{
    *os << "(" << interval.getDegree() << ", " << interval.getQuality() << ")";
}

inline void PrintTo (const Pitch& pitch, std::ostream* os)
{
    *os << "(step " << pitch.getStep() << ", octave " << pitch.getOctave() << ", accidental " << pitch.getAccidental() << ")";
}
} // namespace music
