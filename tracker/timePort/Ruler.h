#pragma once

#include "model/MessageSender.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Score;

namespace tracker::timePort
{
class ITimePort;
}

namespace tracker::ruler
{

// A zoom asked for on the ruler: the tick under anchorX stays under it.
struct RulerMsg
{
    int anchorTicks = 0;
    float anchorX = 0.0f;
    // Pixels per tick.
    float zoomX = 0.0f;
    bool ignore = false;
};

using RulerMsgSender = gfx::MessageSender<RulerMsg>;
using RulerMsgListener = gfx::MessageListener<RulerMsg>;

// The strip above the lanes that shows the bars of the score on the time axis.
class Ruler : public juce::Component,
              public RulerMsgSender
{
public:
    Ruler (timePort::ITimePort& port, Score& score);

    void paint (juce::Graphics& g) override;

private:
    timePort::ITimePort& port;
    Score& score;
};

} // namespace tracker::ruler
