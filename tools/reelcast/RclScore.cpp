/*
 * Turns the host's loosely typed score object into a ValueTree and answers timing and pitch
 * questions from that tree. Loading empties the tree first, then stores bars, staves, notes and
 * lyrics, passing their numbers through one clamping conversion so that the tree holds plain ints.
 * The queries walk the bar list in stored order and add up bar lengths, so the order of the bars
 * matters as much as their numbers. Integer tick sums run in 64 bits and are narrowed once at the
 * end. Writes go in without an undo manager.
 */
#include "tools/reelcast/RclScore.h"

#include <cmath>
#include <limits>

namespace rcl
{
namespace
{
constexpr auto intMin = std::numeric_limits<int>::min();
constexpr auto intMax = std::numeric_limits<int>::max();

int clampToInt (juce::int64 value) noexcept
{
    return static_cast<int> (juce::jlimit<juce::int64> (intMin, intMax, value));
}

// The leading whole number of a text: blanks, one sign, then digits, as
// juce::String::getIntValue reads it, but held at the ends of int instead of overflowing.
int textToInt (const juce::String& text) noexcept
{
    auto p = text.getCharPointer();
    while (p.isWhitespace())
        ++p;

    const auto negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;

    // The magnitude may reach one more than the largest int, because the smallest int needs it:
    // "-2147483648" gives 2147483648 here and is then negated. Capping after each digit keeps the
    // next multiplication by ten far inside 64 bits, however long the text is. A positive text
    // that hits the cap is brought down to 2147483647 by the final clamp.
    juce::int64 magnitude = 0;
    while (p.isDigit())
        magnitude = std::min<juce::int64> (magnitude * 10 + (p.getAndAdvance() - '0'), juce::int64 (intMax) + 1);

    return clampToInt (negative ? -magnitude : magnitude);
}

// Widened so that callers can add and subtract many bar lengths without overflowing int.
juce::int64 length64 (const juce::ValueTree& bar)
{
    return static_cast<int> (bar[ids::length]);
}

// Children of a host array that are objects, in order.
template <typename Function>
void forEachObject (const juce::var& array, Function&& function)
{
    // A value that is not an array gives a null pointer and no calls. Elements that are not
    // objects are skipped without leaving a gap, so later items move up.
    if (const auto* items = array.getArray())
        for (const auto& item : *items)
            if (isJsonObject (item))
                function (item);
}

juce::ValueTree getOrCreateChild (juce::ValueTree parent, const juce::Identifier& type)
{
    return parent.getOrCreateChildWithName (type, nullptr);
}

// Fields absent from the host object arrive as void values and become 0 or an empty text, so a bar
// always carries all four properties.
juce::ValueTree makeBar (const juce::var& object)
{
    juce::ValueTree bar (ids::BAR);
    bar.setProperty (ids::length, toInt (object[ids::length]), nullptr);
    bar.setProperty (ids::barNumber, toInt (object[ids::barNumber]), nullptr);
    bar.setProperty (ids::keySignature, object[ids::keySignature].toString(), nullptr);
    bar.setProperty (ids::time, toInt (object[ids::time]), nullptr);
    return bar;
}

void readStaffBar (juce::ValueTree staffBar, const juce::var& object)
{
    const auto barNumberValue = object[ids::barNumber];
    // Only a true integer is stored on the staff bar. A number sent as the double 3.0 leaves the
    // property unset, while the notes below still get 3.
    if (barNumberValue.isInt() || barNumberValue.isInt64())
        staffBar.setProperty (ids::barNumber, toInt (barNumberValue), nullptr);

    // The notes and lyrics get the bar number as it converts, also where the staff bar
    // itself has none (a numeric text).
    const auto barNumber = toInt (barNumberValue);

    // The check comes before getNoteList because that call creates the child: without a host array
    // the staff bar gets no note list, while an empty array gives it an empty one.
    if (object["noteList"].isArray())
    {
        auto notes = Score::getNoteList (staffBar);
        forEachObject (object["noteList"], [&] (const juce::var& item)
                       {
                           juce::ValueTree note (ids::NOTE);
                           note.setProperty (ids::barNumber, barNumber, nullptr);
                           note.setProperty (ids::position, toInt (item[ids::position]), nullptr);
                           note.setProperty (ids::duration, toInt (item[ids::duration]), nullptr);
                           note.setProperty (ids::diatonicPitch, toInt (item[ids::diatonicPitch]), nullptr);
                           note.setProperty (ids::accidental, toInt (item[ids::accidental]), nullptr);
                           note.setProperty (ids::name, item[ids::name].toString(), nullptr);
                           // A note is appended only when its properties are set, so a listener on
                           // the score never sees a half-filled note.
                           notes.appendChild (note, nullptr); });
    }

    if (object["lyricItemList"].isArray())
    {
        auto lyrics = Score::getLyricItemList (staffBar);
        forEachObject (object["lyricItemList"], [&] (const juce::var& item)
                       {
                           juce::ValueTree lyric (ids::LYRIC_ITEM);
                           lyric.setProperty (ids::barNumber, barNumber, nullptr);
                           lyric.setProperty (ids::position, toInt (item[ids::position]), nullptr);
                           lyric.setProperty (ids::text, item[ids::text].toString(), nullptr);
                           lyrics.appendChild (lyric, nullptr); });
    }
}
} // namespace

int toInt (const juce::var& value) noexcept
{
    if (value.isInt() || value.isBool())
        return static_cast<int> (value);

    if (value.isInt64())
        return clampToInt (static_cast<juce::int64> (value));

    if (value.isDouble())
    {
        const auto number = static_cast<double> (value);
        // Must come before the clamp: NaN compares false with both limits, so it would pass
        // through, and converting it to int is undefined. Infinities are fine, since the clamp
        // turns them into the ends of int.
        if (std::isnan (number))
            return 0;
        return static_cast<int> (juce::jlimit<double> (intMin, intMax, number));
    }

    if (value.isString())
        return textToInt (value.toString());

    return 0;
}

//==============================================================================
Score::Score()
    : tree (ids::SCORE)
{
}

Score::Score (juce::ValueTree scoreTree)
    : tree (std::move (scoreTree))
{
}

bool Score::loadFromJson (const juce::var& reply)
{
    // Runs before the reply is checked, so a failed load leaves a score without children rather
    // than the old one. Child trees fetched earlier are detached by this and must be fetched
    // again.
    tree.removeAllChildren (nullptr);

    if (! isJsonObject (reply))
        return false;

    setDuration (toInt (reply[ids::duration]));
    setTitle (reply[ids::title].toString());
    setFileName (reply[ids::fileName].toString());
    setSoundSet (reply[ids::soundSet].toString());

    // The playback child is created only when the host sends a state object; its position keys
    // differ from the property names used in the tree.
    if (const auto state = reply["playbackState"]; isJsonObject (state))
    {
        PlaybackState playback (getPlaybackState());
        playback.setPlaying (state[ids::playing]);
        playback.setBar (toInt (state["currentPlaybackPosBar"]));
        playback.setPos (toInt (state["currentPlaybackPosSr"]));
    }

    if (const auto bars = reply["barList"]; bars.isArray())
    {
        auto barList = getBarList();
        forEachObject (bars, [&] (const juce::var& item)
                       { barList.appendChild (makeBar (item), nullptr); });
    }

    if (const auto staves = reply["staffList"]; staves.isArray())
    {
        auto staffList = getStaffList();
        forEachObject (staves, [&] (const juce::var& item)
                       {
                           juce::ValueTree staff (ids::STAFF);
                           staff.setProperty (ids::staffNum, toInt (item[ids::staffNum]), nullptr);
                           staff.setProperty (ids::instrumentName, item[ids::instrumentName].toString(), nullptr);
                           // The staff joins the score before its bars are read. The handle still
                           // refers to the same node, so later additions land in the score, and
                           // listeners see the staff arrive first and its bars after.
                           staffList.appendChild (staff, nullptr);

                           const auto staffBars = item["staffBarList"];
                           if (const auto* elements = staffBars.getArray())
                           {
                               auto staffBarList = getStaffBarList (staff);
                               for (const auto& element : *elements)
                               {
                                   // Each array element gets a staff bar, even one that is not an
                                   // object, so the index of a staff bar matches its index in the
                                   // host's array. Such an element yields an empty staff bar.
                                   juce::ValueTree staffBar (ids::STAFF_BAR);
                                   staffBarList.appendChild (staffBar, nullptr);
                                   readStaffBar (staffBar, element);
                               }
                           } });
    }

    return true;
}

juce::ValueTree Score::getPlaybackState()
{
    return getOrCreateChild (tree, ids::PLAYBACK_STATE);
}

juce::ValueTree Score::getBarList()
{
    return getOrCreateChild (tree, ids::BAR_LIST);
}

juce::ValueTree Score::getStaffList()
{
    return getOrCreateChild (tree, ids::STAFF_LIST);
}

juce::ValueTree Score::getStaffBarList (juce::ValueTree staff)
{
    return getOrCreateChild (staff, ids::STAFF_BAR_LIST);
}

juce::ValueTree Score::getNoteList (juce::ValueTree staffBar)
{
    return getOrCreateChild (staffBar, ids::NOTE_LIST);
}

juce::ValueTree Score::getLyricItemList (juce::ValueTree staffBar)
{
    return getOrCreateChild (staffBar, ids::LYRIC_ITEM_LIST);
}

juce::ValueTree Score::findBarList() const
{
    return tree.getChildWithName (ids::BAR_LIST);
}

juce::ValueTree Score::findPlaybackState() const
{
    return tree.getChildWithName (ids::PLAYBACK_STATE);
}

juce::ValueTree Score::findBar (int barNumber) const
{
    return findBarList().getChildWithProperty (ids::barNumber, barNumber);
}

int Score::getLastBarNumber() const
{
    const auto bars = findBarList();
    if (bars.getNumChildren() == 0)
        return 0;

    // Starting from the smallest int lets bars with only negative numbers work: -3 and -1 give -1,
    // not 0.
    auto last = intMin;
    for (const auto& bar : bars)
        last = std::max (last, static_cast<int> (bar[ids::barNumber]));
    return last;
}

std::optional<float> Score::getTempoBpm()
{
    const auto bars = getBarList();
    const auto first = bars.getChildWithProperty (ids::barNumber, 1);
    const auto second = bars.getChildWithProperty (ids::barNumber, 2);
    if (! first.isValid() || ! second.isValid())
        return std::nullopt;

    // The subtraction is done in 64 bits because two int times far apart could overflow int.
    const auto delta = static_cast<float> (juce::int64 (static_cast<int> (second[ids::time])) - static_cast<int> (first[ids::time]));
    if (delta == 0.0f)
        return std::nullopt;

    const auto length = static_cast<float> (static_cast<int> (first[ids::length]));
    if (length == 0.0f)
        return std::nullopt;

    // Ticks become quarter notes, milliseconds become seconds. A bar of 1024 ticks lasting 2000 ms
    // is 4 quarters in 2 seconds, hence 120.
    return length * (1.0f / 256.0f) / (delta / 1000.0f) * 60.0f;
}

int Score::getGlobalTicks (int barNumber, int pos) const
{
    const auto bars = findBarList();
    juce::int64 sum = 0;

    // With three bars of 1024 ticks numbered 1 to 3, bar 3 and pos 100 give 2048 + 100 = 2148. pos
    // is not checked against the length of its bar.
    for (const auto& bar : bars)
    {
        if (static_cast<int> (bar[ids::barNumber]) == barNumber)
            break;
        sum += length64 (bar);
    }

    return clampToInt (sum + pos);
}

BarAndPos Score::getBarAndPos (int globalTicks) const
{
    const auto bars = findBarList();
    if (! bars.isValid())
        return { 1, 0 };
    if (bars.getNumChildren() == 0)
        return { 1, globalTicks };

    const auto last = getLastBarNumber();
    juce::int64 ticks = globalTicks;
    int number = 1;

    for (const auto& bar : bars)
    {
        number = bar[ids::barNumber];
        const auto length = length64 (bar);
        // The comparison is strict, so a tick on a bar line belongs to the bar that starts there:
        // with bars of 1024, tick 1024 is bar 2, position 0, and 2148 is bar 3, position 100.
        // Reaching the largest bar number ends the walk, so with three such bars 4000 gives bar 3,
        // position 1952.
        if (ticks < length || number == last)
            return { number, clampToInt (ticks) };
        ticks -= length;
    }

    return { number, clampToInt (ticks) };
}

std::optional<float> Score::msToTicks (float ms)
{
    const auto bars = getBarList();
    const auto count = bars.getNumChildren();

    auto n = -1;
    // Leaves n at the bar before the first one that starts later than ms, or at -1 when there is
    // none. The scan stops at that first later start, so it relies on bars stored in time order.
    while (n + 1 < count && ! (static_cast<float> (static_cast<int> (bars.getChild (n + 1)[ids::time])) > ms))
        ++n;

    if (n < 0)
        return std::nullopt;
    // A single bar has no following start to measure its duration by, so any time from its start
    // on maps to tick 0.
    if (count == 1)
        return 0.0f;
    // The last bar has no next start either, so the bar before it supplies both the rate and the
    // starting point. At least two bars exist here, so n stays at 0 or above.
    if (n == count - 1)
        --n;

    const auto a = bars.getChild (n);
    const auto b = bars.getChild (n + 1);
    const auto timeA = static_cast<int> (a[ids::time]);
    const auto d = static_cast<float> (juce::int64 (static_cast<int> (b[ids::time])) - timeA);
    const auto l = static_cast<float> (static_cast<int> (a[ids::length]));
    if (l <= 0.0f || d <= 0.0f)
        return std::nullopt;

    const auto rate = l / d;
    auto sum = 0.0f;
    for (int i = 0; i < n; ++i)
        sum += static_cast<float> (static_cast<int> (bars.getChild (i)[ids::length]));

    // With bars of 1024 ticks starting at 0, 2000 and 4000 ms, a time of 5000 uses the second bar:
    // rate 0.512, sum 1024, and 3000 ms beyond its start add 1536, giving 2560.
    return sum + (ms - static_cast<float> (timeA)) * rate;
}

//==============================================================================
int getMidiPitch (const juce::ValueTree& note)
{
    static constexpr int semitones[] = { 0, 2, 4, 5, 7, 9, 11 };

    const juce::int64 diatonic = static_cast<int> (note[ids::diatonicPitch]);
    const juce::int64 accidental = static_cast<int> (note[ids::accidental]);
    const auto octave = diatonic / 7;
    const auto remainder = diatonic - 7 * octave;
    // Division truncates towards zero, so a negative diatonic value can leave a negative
    // remainder; the range check keeps it from indexing outside the table. For 37 with accidental
    // 1 the octave is 5 and the remainder 2, giving 1 + 60 + 4 = 65.
    const auto step = remainder >= 0 && remainder <= 6 ? semitones[remainder] : 0;

    return clampToInt (accidental + 12 * octave + step);
}

// Passes step and accidental on separately, so spelling survives: 35 raised and 36 lowered are
// both 61 in getMidiPitch but stay distinct here.
music::Pitch getPitch (const juce::ValueTree& note)
{
    return music::Pitch::fromDiatonicIndex (note[ids::diatonicPitch], note[ids::accidental]);
}

//==============================================================================
ScoreView::ScoreView (Score s)
    : ScoreView (std::move (s), juce::ValueTree (ids::STATE))
{
}

ScoreView::ScoreView (Score s, juce::ValueTree state)
    : score (std::move (s))
    , viewState (std::move (state))
{
}

} // namespace rcl
