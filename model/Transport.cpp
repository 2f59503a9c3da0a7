/*
 * Follows the host's playback and decides which play-line position to show. Positions, status and
 * delay live in the tree, while the queue of waiting positions is kept outside it. play empties
 * the queue, updatePlayLinePos adds reports to it and moves a position that is old enough into the
 * tree, and getPlayLineBeat works from the position shown there.
 */
#include "model/Transport.h"
#include "model/Identifiers.h"
#include "model/ModelAccessors.h"
#include "model/SoundSet.h"

#include <cmath>

namespace model
{

Transport::Transport()
    : tree (ids::TRANSPORT)
    , millisecondCounter ([] { return juce::Time::getMillisecondCounter(); })
{
}

void Transport::setMillisecondCounter (MillisecondCounter counter)
{
    millisecondCounter = std::move (counter);
}

bool Transport::isPlaying() const
{
    return getPlayStatus() == playing;
}

void Transport::play()
{
    setPlayStatus (playing);
    // stop leaves its entries behind. Without this, an entry from the previous playback would
    // already be old enough and would show at the first new report.
    clearPlayLineQueue();
    setCurrentPlayStartedFrom (getPlayLinePoser());
}

void Transport::stop()
{
    setPlayStatus (stopped);
}

void Transport::updatePlayLinePos (int barId, int ticks)
{
    const Poser reported { barId, ticks };

    if (! isPlaying())
    {
        setPlayLinePoser (reported);
        return;
    }

    const auto now = millisecondCounter();
    // Queued before the search, so that with a delay of 0 the new report itself qualifies and
    // shows at once.
    playLineQueue.push_front ({ reported, now });

    // A negative delay means no delay.
    const auto delay = static_cast<juce::uint32> (juce::jmax (0, getPlayLineDelayMillis()));

    // Runs from newest to oldest, so the first hit is the newest position that is old enough. With
    // a delay of 1000 and entries aged 0, 600, 1100 and 1800, the third shows, the last two leave
    // and the first two wait. Without a hit the shown position stays.
    for (auto entry = playLineQueue.begin(); entry != playLineQueue.end(); ++entry)
    {
        // The unsigned difference survives a wrap of the counter: 10 minus 4294967290 gives an age
        // of 16.
        if (static_cast<juce::uint32> (now - entry->timeMillis) >= delay)
        {
            setPlayLinePoser (entry->poser);
            playLineQueue.erase (entry, playLineQueue.end());
            return;
        }
    }
}

BeatPos Transport::getPlayLineBeat() const
{
    const auto playLine = getPlayLinePoser();

    BeatPos beatPos;
    beatPos.barId = playLine.isNull() ? -1 : playLine.barId;

    // getBeatTicks is 0 for a denominator of 0 and below 1 for one above 1024 or negative.
    const auto beatTicks = getPlayLineMeter().getBeatTicks();

    if (beatTicks <= 0)
        return beatPos;

    // With beats of 256 ticks, position 600 gives floor (2.34) + 1 = beat 3, and 600 % 256 = 88
    // ticks into it.
    beatPos.beat = static_cast<int> (std::floor (static_cast<float> (playLine.pos) / static_cast<float> (beatTicks))) + 1;
    beatPos.ticks = playLine.pos % beatTicks;
    return beatPos;
}

void Transport::clearPlayLineQueue()
{
    // The swap hands the storage to a temporary that frees it; clear() need not release it.
    std::deque<TimedPoser>().swap (playLineQueue);
}

int Transport::getPlayStatus() const
{
    return property::getInt (tree, ids::playStatus) == playing ? playing : stopped;
}

// Changes the status alone: unlike play, it neither empties the queue nor records a starting
// position.
void Transport::setPlayStatus (int status)
{
    if (status >= playing && status <= 3)
        property::setInt (tree, ids::playStatus, status);
}

Poser Transport::getPlayLinePoser() const { return property::getPoser (tree, ids::playLinePoser); }
void Transport::setPlayLinePoser (const Poser& poser) { property::setPoser (tree, ids::playLinePoser, poser); }

Poser Transport::getPlayFromPoser() const { return property::getPoser (tree, ids::playFromPoser); }
void Transport::setPlayFromPoser (const Poser& poser) { property::setPoser (tree, ids::playFromPoser, poser); }

Poser Transport::getCurrentPlayStartedFrom() const { return property::getPoser (tree, ids::currentPlayStartedFrom); }
void Transport::setCurrentPlayStartedFrom (const Poser& poser) { property::setPoser (tree, ids::currentPlayStartedFrom, poser); }

Meter Transport::getPlayLineMeter() const { return property::getMeter (tree, ids::playLineMeter); }
void Transport::setPlayLineMeter (const Meter& meter) { property::setMeter (tree, ids::playLineMeter, meter); }

int Transport::getTimeMillis() const { return property::getInt (tree, ids::timeMillis); }
void Transport::setTimeMillis (int millis) { property::setInt (tree, ids::timeMillis, millis); }

int Transport::getPlayLineDelayMillis() const { return property::getInt (tree, ids::playLineDelayMillis); }
void Transport::setPlayLineDelayMillis (int millis) { property::setInt (tree, ids::playLineDelayMillis, millis); }

void applySoundSetName (juce::ValueTree soundSet, const juce::String& soundSetName)
{
    // Name and delay follow from the same test, so they cannot disagree. The transport's own delay
    // is not set here.
    const bool notePerformer = soundSetName == "NotePerformer";
    setSoundSetName (soundSet, notePerformer ? "NotePerformer" : "default");
    setSoundSetDelayMillis (soundSet, notePerformer ? 1000 : 0);
}

} // namespace model
