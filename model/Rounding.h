#pragma once

#include <cmath>
#include <limits>

// The two rounding rules of the program, kept apart so that every caller says which one
// it means.
namespace utils
{

// Halves go to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2), as juce::roundToInt
// rounds under the default floating-point rounding mode.
inline double roundHalfToEven (double value) noexcept
{
    const auto below = std::floor (value);
    const auto fraction = value - below;

    if (fraction > 0.5)
        return below + 1.0;

    if (fraction < 0.5)
        return below;

    return std::fmod (below, 2.0) == 0.0 ? below : below + 1.0;
}

// Halves go away from zero (2.5 -> 3, -2.5 -> -3).
inline double roundHalfAwayFromZero (double value) noexcept
{
    return std::round (value);
}

// An already rounded value as an int, saturated at the int range; NaN gives 0.
inline int saturatingToInt (double rounded) noexcept
{
    if (std::isnan (rounded))
        return 0;

    if (rounded >= static_cast<double> (std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();

    if (rounded <= static_cast<double> (std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();

    return static_cast<int> (rounded);
}

inline int roundHalfToEvenToInt (double value) noexcept
{
    return saturatingToInt (roundHalfToEven (value));
}

inline int roundHalfAwayFromZeroToInt (double value) noexcept
{
    return saturatingToInt (roundHalfAwayFromZero (value));
}

} // namespace utils
