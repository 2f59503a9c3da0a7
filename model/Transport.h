#pragma once

#include "model/Meter.h"
#include "model/Poser.h"

#include <juce_data_structures/juce_data_structures.h>

// The play state that the MIDI editor follows, held in its own "TRANSPORT" tree.
class Transport
{
public:
    enum PlayStatus : int
    {
        playing = 1,
        stopped = 2
    };

    // A new "TRANSPORT" tree without properties.
    Transport();

    const juce::ValueTree& getTree() const noexcept { return tree; }

    // 1 when the stored value is 1, else 2: an absent value reads as stopped.
    int getPlayStatus() const;
    // Stores 1, 2 or 3 (which reads as stopped); any other value is ignored.
    void setPlayStatus (int status);

    Poser getPlayLinePoser() const;
    void setPlayLinePoser (const Poser& poser);

    Poser getPlayFromPoser() const;
    void setPlayFromPoser (const Poser& poser);

    Poser getCurrentPlayStartedFrom() const;
    void setCurrentPlayStartedFrom (const Poser& poser);

    Meter getPlayLineMeter() const;
    void setPlayLineMeter (const Meter& meter);

    // The host's time stamp of the last play state.
    int getTimeMillis() const;
    void setTimeMillis (int millis);

    int getPlayLineDelayMillis() const;
    void setPlayLineDelayMillis (int millis);

private:
    juce::ValueTree tree;
};
