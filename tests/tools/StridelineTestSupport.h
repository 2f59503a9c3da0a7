#pragma once

#include "tools/RandomSource.h"

#include <juce_core/juce_core.h>

#include <deque>
#include <memory>

namespace tsl::test
{

// Gives the tools the numbers the test queues (0.0 once they run out) and counts the draws,
// for as long as it exists.
class QueuedRandomSource
{
public:
    explicit QueuedRandomSource (std::initializer_list<float> numbers = {})
    {
        auto source = std::make_unique<Source>();
        source->numbers.assign (numbers.begin(), numbers.end());
        installed = source.get();
        previous = tools::setRandomSource (std::move (source));
    }

    ~QueuedRandomSource() { tools::setRandomSource (std::move (previous)); }

    QueuedRandomSource (const QueuedRandomSource&) = delete;
    QueuedRandomSource& operator= (const QueuedRandomSource&) = delete;

    void queue (float number) { installed->numbers.push_back (number); }
    int getDraws() const noexcept { return installed->draws; }

private:
    struct Source final : tools::RandomSource
    {
        float nextFloat() override
        {
            ++draws;
            if (numbers.empty())
                return 0.0f;
            const auto number = numbers.front();
            numbers.pop_front();
            return number;
        }

        std::deque<float> numbers;
        int draws = 0;
    };

    Source* installed = nullptr;
    std::unique_ptr<tools::RandomSource> previous;
};

// The passage of the worked example: bars 1 to 3 of 1024 ticks, a C7 in bar 1 and an F7 in
// bar 2 on staff 1, as the host plug-in sends it.
inline const juce::String workedExamplePassage =
    R"({"bars":[{ "n":1, "length":1024},{ "n":2, "length":1024},{ "n":3, "length":1024}],)"
    R"("staves":[{"n":1,"bars":[)"
    R"({"n":1,"chordSymbols":[{"pos":0,"name":"C7","chromBass":36,"diatBass":21,"pitches":[48,52,55,58]}]},)"
    R"({"n":2,"chordSymbols":[{"pos":0,"name":"F7","chromBass":41,"diatBass":24,"pitches":[53,57,60,63]}]},)"
    R"({"n":3,"chordSymbols":[]}]}]})";

// Its line with every weight 0 (the closest move in both segments).
inline const juce::String workedExampleLine = "1#1:0,256,36;256,256,40;512,256,46;768,256,43|2:0,256,41;256,256,39;512,256,36;768,256,33|3:0,256,36";

} // namespace tsl::test
