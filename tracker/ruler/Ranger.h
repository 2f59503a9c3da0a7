#pragma once

#include "model/Region.h"
#include "tracker/timePort/TimeCanvas.h"

#include <juce_data_structures/juce_data_structures.h>

namespace model
{

class Score;

} // namespace model

namespace tracker::ruler
{

// The active region's box in the ruler's lower half (the bars the host sent for editing),
// with the names of the tracks. It follows the score's "activeRegion".
class Ranger : public timePort::TimeObject,
               private juce::ValueTree::Listener
{
public:
    Ranger (timePort::ITimePort& port, model::Score& score);
    ~Ranger() override;

    static constexpr juce::uint32 fillColour = 0xffc7d6f2;

    float getX() const override;
    float getWidth() const override;
    float getY() const override { return 20.0f; }
    float getHeight() const override { return 20.0f; }

    const model::Region& getRegion() const noexcept { return region; }

    void paint (juce::Graphics& g) override;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    juce::ValueTree scoreTree;
    model::Region region;
};

} // namespace tracker::ruler
