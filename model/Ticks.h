#pragma once

namespace model
{

// Every position and duration of the model counts ticks: 1024 to a whole note. Bar lengths
// come from the host in the same unit.
inline constexpr int ticksPerWholeNote = 1024;
inline constexpr int ticksPerQuarterNote = ticksPerWholeNote / 4;
inline constexpr int ticksPerEighthNote = ticksPerWholeNote / 8;

} // namespace model
