#pragma once

#include "model/Meter.h"
#include "model/Poser.h"

#include <juce_data_structures/juce_data_structures.h>

#include <deque>
#include <functional>

namespace model
{

// The play line in bars and beats, for the transport display.
struct BeatPos
{
    int barId = 0;
    int beat = 0;  // 1-based beat in the bar
    int ticks = 0; // ticks into that beat

    bool operator== (const BeatPos& other) const noexcept = default;
};

// A reported play-line position and the millisecond counter when it was reported.
struct TimedPoser
{
    Poser poser;
    juce::uint32 timeMillis = 0;
};

// The play state that the MIDI editor follows, held in its own "TRANSPORT" tree.
//
// Playback happens in the host; the transport follows its reports. While playing, the
// shown play line lags the reported one by "playLineDelayMillis" (the sound set's latency):
// reported positions wait in a queue until they are old enough.
class Transport
{
public:
    // Milliseconds from an arbitrary start, wrapping around at 2^32; ages are computed in
    // unsigned 32-bit arithmetic, so the wrap does no harm.
    using MillisecondCounter = std::function<juce::uint32()>;

    enum PlayStatus : int
    {
        playing = 1,
        stopped = 2
    };

    // An empty queue and a new "TRANSPORT" tree without properties; the time comes from
    // juce::Time::getMillisecondCounter.
    Transport();

    const juce::ValueTree& getTree() const noexcept { return tree; }

    // Replaces the time source (tests drive the delay with their own clock).
    void setMillisecondCounter (MillisecondCounter counter);

    bool isPlaying() const;

    // Enters the playing state: drops the queued positions and remembers the play line as
    // where this playback started.
    void play();

    // Leaves the playing state; the queue stays as it is.
    void stop();

    // A position reported by the host. Not playing, it shows at once; playing, the newest
    // queued position that is at least the delay old shows, and it and every older one
    // leave the queue.
    void updatePlayLinePos (int barId, int ticks);

    // The play line in the beats of "playLineMeter". Without a meter whose beat length is
    // at least one tick, beat and ticks stay 0.
    BeatPos getPlayLineBeat() const;

    // Empties the play-line queue and frees its storage.
    void clearPlayLineQueue();

    size_t getPlayLineQueueLength() const noexcept { return playLineQueue.size(); }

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
    std::deque<TimedPoser> playLineQueue; // newest at the front
    juce::ValueTree tree;
    MillisecondCounter millisecondCounter;
};

// Writes the sound set the host reports for the score: "NotePerformer" (exactly) keeps its
// name with a play-line delay of 1000 ms; any other name becomes "default" with 0 ms.
void applySoundSetName (juce::ValueTree soundSet, const juce::String& soundSetName);

} // namespace model
