#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace model
{

class Transport;

} // namespace model

// The strip along the top of the tracker, above the time port. Its tool board and transport
// displays are not part of this build: the bar paints its background only.
class TopBar : public juce::Component
{
public:
    explicit TopBar (model::Transport& transport);

    static constexpr int height = 30;

    void paint (juce::Graphics& g) override;

private:
    model::Transport& transport;
};
