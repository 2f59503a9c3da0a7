/*
 * Keeps one replaceable random number source in a function-local static: getRandomSource fills it
 * when empty, setRandomSource swaps it, so a reference obtained earlier stays valid only while the
 * returned pointer is kept.
 */
#include "tools/RandomSource.h"

#include <juce_core/juce_core.h>

namespace tools
{
namespace
{
std::unique_ptr<RandomSource>& holder()
{
    static std::unique_ptr<RandomSource> source;
    return source;
}
} // namespace

float RandomSource::nextFloat()
{
    juce::Random random;
    return random.nextFloat();
}

RandomSource& getRandomSource()
{
    auto& source = holder();

    if (source == nullptr)
        source = std::make_unique<RandomSource>();

    return *source;
}

std::unique_ptr<RandomSource> setRandomSource (std::unique_ptr<RandomSource> source)
{
    auto previous = std::move (holder());
    holder() = std::move (source);
    return previous;
}

} // namespace tools
