/*
 * Writes a walking line for a track from its chord frames. Each frame, or a filler for a bar
 * without one, becomes a segment that lasts until the next segment's root. It is cut into equal
 * slots: one or two head slots for the root and a second note, then walking slots, of which the
 * last leads to the next root. The steps of generate pass their results on through the segments,
 * so later steps rely on fields set by earlier ones. Pitches are shifted by octaves into the
 * range; chance enters only in drawMove.
 */
#include "tools/strideline/SdlLineGenerator.h"

#include "model/Bar.h"
#include "model/ChordFrame.h"
#include "model/Identifiers.h"
#include "model/Note.h"
#include "tools/RandomSource.h"
#include "tools/strideline/SdlIdentifiers.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <unordered_set>

namespace sdl::pitches
{
namespace
{
constexpr juce::int64 octave = 12;

juce::int64 ceilDiv (juce::int64 numerator, juce::int64 denominator)
{
    // Both positive here.
    return (numerator + denominator - 1) / denominator;
}

// "While below the limit, add 12" in one step.
juce::int64 raiseToAtLeast (juce::int64 pitch, juce::int64 limit)
{
    // The lowest octave that reaches the limit: 3 raised to 28 lacks 25, so 3 octaves are added
    // and 39 results.
    return pitch < limit ? pitch + octave * ceilDiv (limit - pitch, octave) : pitch;
}

// "While above the limit, subtract 12" in one step.
juce::int64 lowerToAtMost (juce::int64 pitch, juce::int64 limit)
{
    return pitch > limit ? pitch - octave * ceilDiv (pitch - limit, octave) : pitch;
}

juce::int64 positiveRemainder (juce::int64 value)
{
    // The % operator takes the sign of the dividend: -5 % 12 is -5, which becomes 7.
    const auto remainder = value % octave;
    return remainder < 0 ? remainder + octave : remainder;
}
} // namespace

// Lowering comes last, so the upper limit wins. A range of at least 12 pitches, limits included,
// satisfies both limits; 50 folded into 40..45 ends at 38.
int fold (juce::int64 pitch, int low, int high)
{
    return static_cast<int> (lowerToAtMost (raiseToAtLeast (pitch, low), high));
}

// Moves the pitch by octaves to between the reference and the octave above it, then folds it into
// the range. With reference 36, 64 drops two octaves to 40. The fold may still put the result
// below the reference.
int up (juce::int64 pitch, int reference, int low, int high)
{
    const auto atOrAbove = raiseToAtLeast (pitch, reference);
    return fold (lowerToAtMost (atOrAbove, static_cast<juce::int64> (reference) + octave), low, high);
}

int down (juce::int64 pitch, int reference, int low, int high)
{
    const auto atOrBelow = lowerToAtMost (pitch, reference);
    return fold (raiseToAtLeast (atOrBelow, static_cast<juce::int64> (reference) - octave), low, high);
}

std::vector<int> octaves (juce::int64 pitch, int low, int high)
{
    std::vector<int> found;

    // Starts at the lowest pitch of the class inside the range: for 60 and low 28 that is 28 + 32
    // % 12 = 36, then 48 and so on. The result is empty when no octave fits.
    for (auto x = low + positiveRemainder (pitch - low); x <= high; x += octave)
        found.push_back (static_cast<int> (x));

    return found;
}

} // namespace sdl::pitches

//==============================================================================
std::optional<int> SdlWalkingSlots::getPitch (int index) const
{
    for (const auto& [slot, pitch] : pitched)
        if (slot == index)
            return pitch;

    return std::nullopt;
}

void SdlWalkingSlots::setPitch (int index, int pitch)
{
    // Keeps the entries sorted by slot with one per slot; writeNotes steps forward through them
    // and depends on that order.
    const auto place = std::lower_bound (pitched.begin(), pitched.end(), index,
                                         [] (const auto& entry, int wanted)
                                         { return entry.first < wanted; });

    if (place != pitched.end() && place->first == index)
        place->second = pitch;
    else
        pitched.insert (place, { index, pitch });
}

int SdlSegment::getRootPitch() const { return model::Note (root).getPitch(); }

model::Poser SdlSegment::getRootPosition() const
{
    const model::Note note (root);
    return { note.getBarId(), note.getPos() };
}

//==============================================================================
SdlLineGenerator::SdlLineGenerator (juce::ValueTree stateTree)
    : state (std::move (stateTree))
{
}

void SdlLineGenerator::setRange (int lowest, int highest)
{
    low = lowest;
    high = highest;
}

// The order matters. Bars are indexed first because normalize uses the index; sorting follows the
// fillers so that the next element is the next segment in time; slots need the roots' positions;
// approach notes go in before fillFirstWalkingSlot, which looks for them. The track's old notes
// stay until writeNotes.
void SdlLineGenerator::generate (model::Score scoreToUse, model::Track trackToUse)
{
    score = std::move (scoreToUse);
    track = std::move (trackToUse);
    segments.clear();

    indexBars();
    collectSegments();
    addFillerSegments();
    sortSegments();
    createRoots();
    computeSlots();
    computeApproachLists();
    computeDirections();
    chooseSecondPitch();
    setApproachNotes();
    fillFirstWalkingSlot();
    writeNotes();
}

void SdlLineGenerator::collectSegments()
{
    for (const auto& frame : track->getTree().getChildWithName (ids::CHORDFRAMELIST))
    {
        SdlSegment segment;
        segment.chordFrame = frame;
        segment.tones = std::make_shared<const std::vector<int>> (model::ChordFrame (frame).getPitchList());
        segments.push_back (std::move (segment));
    }
}

void SdlLineGenerator::addFillerSegments()
{
    const auto frames = track->getTree().getChildWithName (ids::CHORDFRAMELIST);

    if (frames.getNumChildren() == 0)
        return;

    // Bars without a chord symbol repeat, from their start, the frame with the greatest
    // offset in its bar (the first of equals), whichever bar that is.
    auto model = frames.getChild (0);
    std::unordered_set<int> barsWithFrames;

    for (const auto& frame : frames)
    {
        if (model::ChordFrame (frame).getPos() > model::ChordFrame (model).getPos())
            model = frame;

        barsWithFrames.insert (model::ChordFrame (frame).getBarId());
    }

    const model::ChordFrame modelFrame (model);
    const auto tones = std::make_shared<const std::vector<int>> (modelFrame.getPitchList());
    // Written once and shared by every filler's tree (texts share their storage).
    model::ChordFrame sample { juce::ValueTree (ids::CHORDFRAME) };
    sample.setPitchList (*tones);
    const auto pitchListText = sample.getTree()[ids::pitchList];

    for (const auto& bar : score->getBarList())
    {
        const auto barId = model::Bar (bar).getId();

        if (barsWithFrames.count (barId) != 0)
            continue;

        juce::ValueTree fillerTree (ids::CHORDFRAME);
        model::ChordFrame filler { fillerTree };
        filler.setBarId (barId);
        filler.setPos (0);
        fillerTree.setProperty (ids::pitchList, pitchListText, nullptr);
        filler.setChromaticBass (modelFrame.getChromaticBass());

        SdlSegment segment;
        segment.chordFrame = fillerTree;
        segment.tones = tones;
        segments.push_back (std::move (segment));
    }
}

void SdlLineGenerator::sortSegments()
{
    // Bar ids are taken to rise in score order. Frames at the same place keep their list order;
    // the earlier one then lasts 0 ticks and gets its root slot alone.
    std::stable_sort (segments.begin(), segments.end(), [] (const SdlSegment& a, const SdlSegment& b)
                      {
        const model::ChordFrame first (a.chordFrame);
        const model::ChordFrame second (b.chordFrame);
        if (first.getBarId() != second.getBarId())
            return first.getBarId() < second.getBarId();
        return first.getPos() < second.getPos(); });
}

void SdlLineGenerator::createRoots()
{
    for (auto& segment : segments)
    {
        const model::ChordFrame frame (segment.chordFrame);
        auto position = model::Poser (frame.getBarId(), frame.getPos());

        // An offset past the end of its bar is moved into the bar it falls in. Where that fails
        // the frame's own place is kept, and a frame whose bar doesn't exist stays without a root,
        // so writeNotes skips it.
        if (const auto normalized = normalize (position.barId, position.pos))
            position = *normalized;

        if (!score->getBar (position.barId).isValid())
            continue;

        model::Note root { juce::ValueTree (ids::NOTE) };
        root.setBarId (position.barId);
        root.setPos (position.pos);
        root.setDur (ticksPerSlot);
        root.setPitch (sdl::pitches::fold (frame.getChromaticBass(), low, high));
        segment.root = root.getTree();
    }
}

void SdlLineGenerator::computeSlots()
{
    for (size_t i = 0; i < segments.size(); ++i)
    {
        auto& segment = segments[i];
        segment.duration = 0;

        // The last segment, and one before a rootless segment, has no end to measure to: it keeps
        // length 0 and so one head slot.
        if (segment.hasRoot() && i + 1 < segments.size() && segments[i + 1].hasRoot())
        {
            const auto from = segment.getRootPosition();
            const auto to = segments[i + 1].getRootPosition();
            segment.duration = static_cast<juce::int64> (score->toGlobalPos (to.barId, to.pos))
                               - score->toGlobalPos (from.barId, from.pos);
        }

        // At most 2^33 / 256 slots: the count fits an int.
        const auto count = static_cast<int> (segment.duration / ticksPerSlot);
        // A remainder shorter than a slot is dropped. Four slots give 2 heads and 2 walking, three
        // give 2 and 1, two give 1 and 1; one or none still gives the root its slot.
        const auto heads = count >= 3 ? 2 : 1;

        segment.headSlots.assign (static_cast<size_t> (heads), SdlSlot {});

        if (segment.hasRoot())
            segment.headSlots.front().pitch = segment.getRootPitch();

        segment.walkingSlots = {};
        segment.walkingSlots.resize (std::max (0, count - heads));
    }
}

// Collects chord tones that lead into the target, at most two semitones away and in chord order.
// When none is that close, the nearest tone stands in, the first of equals; the list is empty when
// each tone lies outside the range or falls on the target itself.
std::vector<int> SdlLineGenerator::findApproachList (const std::vector<int>& tones, int target) const
{
    std::vector<int> approaches;
    std::optional<std::pair<juce::int64, int>> best; // distance, candidate

    for (const auto tone : tones)
    {
        // The tone's class at or above the register's bottom, then the octave of it nearest
        // the target, the lower one of two equally near.
        auto lowest = static_cast<juce::int64> (tone % 12);
        if (lowest < low)
            lowest += 12 * ((low - lowest + 11) / 12);

        if (lowest > high)
            continue;

        const auto steps = (high - lowest) / 12;
        // Counts octaves from lowest to the one at or under the target. With range 28..55, target
        // 41 and tone 64, lowest is 28, steps 2, k 1 and the candidate 40; 52 is farther away, so
        // 40 stays.
        auto k = juce::jlimit<juce::int64> (0, steps, (target - lowest) >= 0 ? (target - lowest) / 12 : 0);
        auto candidate = lowest + 12 * k;

        if (k + 1 <= steps && std::llabs (candidate + 12 - target) < std::llabs (candidate - target))
            candidate += 12;

        const auto distance = std::llabs (candidate - target);

        if (distance == 0)
            continue;

        if (distance <= 2)
            approaches.push_back (static_cast<int> (candidate));

        if (!best.has_value() || distance < best->first)
            best = std::make_pair (distance, static_cast<int> (candidate));
    }

    if (approaches.empty() && best.has_value())
        approaches.push_back (best->second);

    return approaches;
}

void SdlLineGenerator::computeApproachLists()
{
    for (size_t i = 0; i + 1 < segments.size(); ++i)
        if (segments[i + 1].hasRoot())
            segments[i].approachList = findApproachList (segments[i].getTones(), segments[i + 1].getRootPitch());
}

void SdlLineGenerator::computeDirections()
{
    // Alternates by position in the list: even segments move up (0), odd ones down (1), fillers
    // included.
    for (size_t i = 0; i < segments.size(); ++i)
        segments[i].direction = static_cast<int> (i % 2);
}

float SdlLineGenerator::readWeight (const juce::Identifier& property, double absent) const
{
    return static_cast<float> (static_cast<double> (state.getProperty (property, absent)));
}

int SdlLineGenerator::drawMove() const
{
    const auto c = readWeight (sdl::ids::jumpToClosestWeight, defaultClosestWeight);
    const auto f = readWeight (sdl::ids::jumpToFifthWeight, defaultFifthWeight);
    const auto o = readWeight (sdl::ids::jumpToOctaveWeight, defaultOctaveWeight);

    const auto s1 = f + c;
    const auto total = s1 + o;

    if (total == 0.0f)
        return closest;

    // The weights are shares of their sum, whatever it is. With closest 1, fifth 2 and octave 1, r
    // lies between 0 and 4: below 1 gives closest, below 3 fifth, the rest octave.
    const auto r = tools::getRandomSource().nextFloat() * total;

    if (c > r)
        return closest;

    return s1 > r ? fifth : octave;
}

// Returning the root's pitch means that the move leads nowhere; chooseSecondPitch then tries
// another. Tones are taken by index, so their order in the chord decides the note: closest goes up
// to the second tone but down to the last one.
int SdlLineGenerator::movePitch (int move, int rootPitch, const std::vector<int>& tones, int direction) const
{
    using namespace sdl::pitches;
    const auto isUp = direction == 0;

    switch (move)
    {
        case closest:
            if (isUp)
                return tones.size() >= 2 ? up (tones[1], rootPitch, low, high) : rootPitch;
            return !tones.empty() ? down (tones.back(), rootPitch, low, high) : rootPitch;

        case fifth:
            if (tones.size() < 3)
                return rootPitch;
            return isUp ? up (tones[2], rootPitch, low, high) : down (tones[2], rootPitch, low, high);

        default:
            // In a tight range the fold undoes the jump: root 50 with upper limit 55 gives 62,
            // then 50 again.
            return fold (static_cast<juce::int64> (rootPitch) + (isUp ? 12 : -12), low, high);
    }
}

void SdlLineGenerator::chooseSecondPitch()
{
    for (auto& segment : segments)
    {
        if (segment.headSlots.size() != 2 || !segment.hasRoot())
            continue;

        const auto r = segment.getRootPitch();
        const auto drawn = drawMove();
        auto pitch = movePitch (drawn, r, segment.getTones(), segment.direction);

        // Tries the other moves in turn until one leaves the root; if none does, the root is
        // repeated.
        for (auto move = 0; move <= octave && pitch == r; ++move)
            if (move != drawn)
                pitch = movePitch (move, r, segment.getTones(), segment.direction);

        segment.headSlots[1].pitch = pitch;
    }
}

void SdlLineGenerator::setApproachNotes()
{
    for (size_t i = 0; i + 1 < segments.size(); ++i)
    {
        auto& segment = segments[i];

        // The last slot before the next root takes the last tone of the approach list; other
        // walking slots stay rests for now.
        if (!segment.walkingSlots.isEmpty() && !segment.approachList.empty())
            segment.walkingSlots.setPitch (segment.walkingSlots.getSize() - 1, segment.approachList.back());
    }
}

// Picks the pitch with the smallest summed distance to both neighbours, neither of which may be
// repeated. Between 36 and 43, with tones 60, 64 and 67 and range 28..55, 40 wins with 4 + 3 = 7,
// against 17 for 48. Pitches between the neighbours all have the same sum, so the earlier tone
// wins there.
std::optional<int> SdlLineGenerator::chooseWalkingPitch (const std::vector<int>& tones, int previous, int next) const
{
    std::optional<std::pair<juce::int64, int>> best; // sum of distances, pitch

    for (const auto tone : tones)
    {
        for (const auto x : sdl::pitches::octaves (tone, low, high))
        {
            if (x == previous || x == next)
                continue;

            const auto sum = std::llabs (static_cast<juce::int64> (x) - previous) + std::llabs (static_cast<juce::int64> (x) - next);

            // Ascending octaves and tones in order: only a strictly smaller sum wins.
            if (!best.has_value() || sum < best->first)
                best = std::make_pair (sum, x);
        }
    }

    if (!best.has_value())
        return std::nullopt;

    return best->second;
}

void SdlLineGenerator::fillFirstWalkingSlot()
{
    for (size_t i = 0; i < segments.size(); ++i)
    {
        auto& segment = segments[i];
        auto& walking = segment.walkingSlots;

        if (walking.isEmpty() || !walking.getPitch (walking.getSize() - 1).has_value()
            || !segment.headSlots.back().pitch.has_value())
            continue;

        const auto previous = *segment.headSlots.back().pitch;
        std::optional<int> next;

        // With two slots the approach note in the second is the goal. A single slot aims at the
        // next root instead, and its approach note is replaced when a pitch is found. With three
        // or more, slot 1 is still a rest here and the segment is left as it is.
        if (walking.getSize() >= 2)
            next = walking.getPitch (1);
        else if (i + 1 < segments.size())
            next = segments[i + 1].headSlots.front().pitch;

        if (!next.has_value())
            continue;

        if (const auto pitch = chooseWalkingPitch (segment.getTones(), previous, *next))
            walking.setPitch (0, *pitch);
    }
}

void SdlLineGenerator::indexBars()
{
    barPlaces.clear();
    const auto bars = score->getBarList();
    const auto count = bars.getNumChildren();

    // A walk from bar i with r ticks stops in bar j when r < ends[j + 1] - ends[i], where ends
    // sums the lengths before each bar: it runs past the last bar when r is at least the
    // greatest such difference.
    std::vector<juce::int64> ends (static_cast<size_t> (count) + 1, 0);
    for (auto i = 0; i < count; ++i)
        ends[static_cast<size_t> (i) + 1] = ends[static_cast<size_t> (i)] + model::Bar (bars.getChild (i)).getLength();

    // Going backwards keeps a running maximum, so one pass serves all bars. Lengths 1024 and 768
    // give ends 0, 1024 and 1792, and reaches of 1792 and 768.
    auto greatestEnd = std::numeric_limits<juce::int64>::min();
    for (auto i = count - 1; i >= 0; --i)
    {
        const model::Bar bar (bars.getChild (i));
        greatestEnd = std::max (greatestEnd, ends[static_cast<size_t> (i) + 1]);
        barPlaces[bar.getId()] = { bar.getLength(), greatestEnd - ends[static_cast<size_t> (i)] };
    }
}

std::optional<model::Poser> SdlLineGenerator::normalize (int barId, int ticks) const
{
    // Answers from the index where the result is plain: inside the bar itself, or past the end of
    // the score. Other cases, with negative ticks and unknown bars among them, go to the score.
    if (const auto place = barPlaces.find (barId); place != barPlaces.end() && ticks >= 0)
    {
        if (ticks < place->second.length)
            return model::Poser (barId, ticks);

        if (ticks >= place->second.reach)
            return std::nullopt;
    }

    return score->normalizePoser (barId, ticks);
}

std::optional<model::Poser> SdlLineGenerator::moveOn (model::Poser from, juce::int64 ticks) const
{
    // The offset from a bar's start must fit an int: a longer move goes in parts, each
    // ending in a bar of its own, which lands where the whole move would.
    auto position = from;

    for (;;)
    {
        const auto target = static_cast<juce::int64> (position.pos) + ticks;
        const auto part = std::min<juce::int64> (target, std::numeric_limits<int>::max());
        const auto reached = normalize (position.barId, static_cast<int> (part));

        if (!reached.has_value())
            return std::nullopt;

        ticks = target - part;

        if (ticks == 0)
            return reached;

        position = *reached;
    }
}

void SdlLineGenerator::writeNotes()
{
    if (auto notes = track->getNoteList(); notes.isValid())
        notes.removeAllChildren (nullptr);

    for (const auto& segment : segments)
    {
        if (!segment.hasRoot())
            continue;

        // The pitched slots by their index from the root: rests only move the position on.
        std::vector<std::pair<juce::int64, int>> pitched;

        for (size_t i = 0; i < segment.headSlots.size(); ++i)
            if (const auto pitch = segment.headSlots[i].pitch)
                pitched.emplace_back (static_cast<juce::int64> (i), *pitch);

        const auto heads = static_cast<juce::int64> (segment.headSlots.size());
        // Walking slots are numbered after the heads: with two heads, walking slot 1 is index 3.
        for (const auto& [index, pitch] : segment.walkingSlots.getPitched())
            pitched.emplace_back (heads + index, pitch);

        auto position = std::optional<model::Poser> (segment.getRootPosition());
        juce::int64 at = 0;

        for (const auto& [index, pitch] : pitched)
        {
            // The first step goes from the root exactly; later ones start from a position
            // inside a bar, from where one long step lands where the short ones would.
            if (index > at && at == 0)
            {
                position = moveOn (*position, ticksPerSlot);
                at = 1;
            }

            if (position.has_value() && index > at)
            {
                // For indices 0, 1 and 3 the notes fall on the root's place, one slot on, then two
                // slots further in one move.
                position = moveOn (*position, (index - at) * ticksPerSlot);
                at = index;
            }

            // Past the end of the score the rest of this segment is dropped; the next segment
            // starts from its own root.
            if (!position.has_value())
                break;

            model::Note note { juce::ValueTree (ids::NOTE) };
            note.setBarId (position->barId);
            note.setPos (position->pos);
            note.setPitch (pitch);
            note.setDur (ticksPerSlot);
            track->appendNote (note.getTree());
        }
    }
}
