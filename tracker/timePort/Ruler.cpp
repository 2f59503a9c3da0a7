#include "tracker/timePort/Ruler.h"

#include "model/Score.h"
#include "tracker/timePort/ITimePort.h"

namespace tracker::ruler
{

Ruler::Ruler (timePort::ITimePort& portToUse, Score& scoreToUse)
    : port (portToUse)
    , score (scoreToUse)
{
}

void Ruler::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff333333));
    juce::ignoreUnused (port, score);
}

} // namespace tracker::ruler
