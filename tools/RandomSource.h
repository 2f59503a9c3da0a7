#pragma once

#include <memory>

namespace tools
{

// Where the tools take their random numbers, in one replaceable object so that tests can
// give them the numbers they need.
class RandomSource
{
public:
    virtual ~RandomSource() = default;

    // A number in [0, 1). The default makes a new juce::Random for every number, seeded
    // from the clock and other changing values.
    virtual float nextFloat();
};

// The process-wide source: the default unless a test replaced it. Created on first use.
RandomSource& getRandomSource();

// Replaces the process-wide source and hands back the one it replaces (null when none had
// been created yet). Passing null brings back the default on next use.
std::unique_ptr<RandomSource> setRandomSource (std::unique_ptr<RandomSource> source);

} // namespace tools
