#pragma once

#include "model/Poser.h"
#include "model/Score.h"
#include "model/Track.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

// Pitch placement within a register low..high (inclusive), in whole octaves. Each equals
// the obvious loop of +12/-12 steps, computed in closed form so that any int is safe.
namespace sdl::pitches
{

// Up an octave at a time while below low, then down while above high.
int fold (juce::int64 pitch, int low, int high);
// The pitch class of the pitch at the reference or up to an octave above it, folded.
int up (juce::int64 pitch, int reference, int low, int high);
// The pitch class of the pitch at the reference or up to an octave below it, folded.
int down (juce::int64 pitch, int reference, int low, int high);
// Every note of the pitch's class within low..high, ascending.
std::vector<int> octaves (juce::int64 pitch, int low, int high);

} // namespace sdl::pitches

// One quarter-note place of the line; no pitch is a rest.
struct SdlSlot
{
    std::optional<int> pitch;
};

// The walking slots of a segment. A long chord has many of them, of which only the first
// and the last ever get a pitch, so only the pitched ones are kept.
class SdlWalkingSlots
{
public:
    void resize (int count) noexcept { size = count; }
    int getSize() const noexcept { return size; }
    bool isEmpty() const noexcept { return size == 0; }

    std::optional<int> getPitch (int index) const;
    void setPitch (int index, int pitch);

    // The pitched slots as (index, pitch), ascending by index.
    const std::vector<std::pair<int, int>>& getPitched() const noexcept { return pitched; }

private:
    int size = 0;
    std::vector<std::pair<int, int>> pitched;
};

// One chord frame and the slots it lasts for.
struct SdlSegment
{
    juce::ValueTree chordFrame;
    // The chord's bass note at the chord's position (a NOTE tree in no list); invalid when
    // the chord's bar is not in the score.
    juce::ValueTree root;
    // Ticks from this root to the next segment's root.
    juce::int64 duration = 0;
    std::vector<SdlSlot> headSlots;
    SdlWalkingSlots walkingSlots;
    // 0 up, 1 down.
    int direction = 0;
    // Candidates for approaching the next root.
    std::vector<int> approachList;
    // The chord's pitch list, read once; filler segments share their model's.
    std::shared_ptr<const std::vector<int>> tones;

    bool hasRoot() const { return root.isValid(); }
    int getRootPitch() const;
    model::Poser getRootPosition() const;
    const std::vector<int>& getTones() const { return *tones; }
};

// Turns the chord symbols of one track into a walking bass line of quarter notes, written
// into the track's "NOTELIST". The weights of the second note's move are read from the
// tool's state tree at every draw.
class SdlLineGenerator
{
public:
    enum Move : int
    {
        closest = 0,
        fifth = 1,
        octave = 2
    };

    static constexpr int ticksPerSlot = 256;
    static constexpr double defaultClosestWeight = 0.5;
    static constexpr double defaultFifthWeight = 1.0;
    static constexpr double defaultOctaveWeight = 1.0;

    explicit SdlLineGenerator (juce::ValueTree stateTree);

    void setRange (int lowest, int highest);
    int getLow() const noexcept { return low; }
    int getHigh() const noexcept { return high; }

    // Replaces the track's notes with the line made from its chord frames. The copies share
    // the caller's trees.
    void generate (model::Score scoreToUse, model::Track trackToUse);

    const std::vector<SdlSegment>& getSegments() const noexcept { return segments; }

    // Score::normalizePoser on the score of the last generation, answered at once where the
    // answer is plain: a position inside its bar stays, and one that no bar up to the end can
    // take has none. The score's walk is left for the rest, so that long passages stay quick.
    std::optional<model::Poser> normalize (int barId, int ticks) const;

    // The second note's move: a weighted draw, or closest without a draw when every weight
    // is 0.
    int drawMove() const;
    int movePitch (int move, int rootPitch, const std::vector<int>& tones, int direction) const;
    // The chord tone nearest to both neighbours, neither of them itself.
    std::optional<int> chooseWalkingPitch (const std::vector<int>& tones, int previous, int next) const;

private:
    void collectSegments();
    void addFillerSegments();
    void sortSegments();
    void createRoots();
    void computeSlots();
    void computeApproachLists();
    void computeDirections();
    void chooseSecondPitch();
    void setApproachNotes();
    void fillFirstWalkingSlot();
    void writeNotes();

    std::vector<int> findApproachList (const std::vector<int>& tones, int target) const;
    // The position the ticks after the given one, through the following bars; none past the
    // last bar.
    std::optional<model::Poser> moveOn (model::Poser from, juce::int64 ticks) const;
    void indexBars();
    float readWeight (const juce::Identifier& property, double absent) const;

    std::optional<model::Score> score;
    std::optional<model::Track> track;
    std::vector<SdlSegment> segments;
    // For each bar id its place in the bar list, with the bar's length, and the most ticks a
    // walk from its start can go before it runs past the last bar.
    struct BarPlace
    {
        int length = 0;
        juce::int64 reach = 0;
    };
    std::unordered_map<int, BarPlace> barPlaces;
    int low = 0;
    int high = 127;
    juce::ValueTree state;
};
