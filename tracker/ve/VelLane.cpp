/*
 * Draws a track's notes as velocity stems and turns mouse strokes over them into edits of the
 * model. A note's bar and ticks give a global position, which the time port converts to x;
 * painting and hit testing both start from that x. editMode ties the mouse handlers to the
 * writing: it has to be set before applyVelocityAt runs, because setNoteVelocity chooses between
 * writing and resetting by it. The edited notes gather in pending, which a press clears, a drag
 * fills and the release sends.
 */
#include "tracker/ve/VelLane.h"

#include "comm/Comm.h"
#include "gui/Cursors.h"
#include "model/Bar.h"
#include "model/Identifiers.h"
#include "model/Note.h"
#include "model/Rounding.h"
#include "model/Score.h"
#include "products/AppBridge.h"
#include "tracker/timePort/ITimePort.h"

#include <limits>
#include <optional>
#include <unordered_map>

namespace tracker::ve
{
namespace
{
constexpr int pencilCursor = 5;
constexpr int eraserCursor = 6;
constexpr int normalCursor = 0;
// The value label's margin above and below the lane.
constexpr float tagMargin = 9.0f;
// A score note without a playback velocity shows a dashed line as high as this value.
constexpr float unsetVelocity = 50.0f;

// The score's bars looked up by id once each: a lane's notes would otherwise each search
// the score's bars for their own.
class BarStarts
{
public:
    // Cached starts are not refreshed when a bar moves, so an object should serve one pass over
    // the notes, as in paint, and not be kept across score edits.
    explicit BarStarts (const model::Score* scoreToUse)
        : score (scoreToUse)
    {
    }

    // As Score::toGlobalPos; the ticks alone without a score.
    int toGlobalPos (int barId, int ticks)
    {
        if (score == nullptr)
            return ticks;

        // try_emplace adds an empty optional only for a new id. A bar that is not found leaves it
        // empty, so that id is also searched for just once, and its notes land at 0.
        auto [found, added] = starts.try_emplace (barId);

        if (added)
            if (const auto bar = score->getBar (barId); bar.isValid())
                found->second = model::Bar (bar).getGlobalPos();

        if (! found->second.has_value())
            return 0;

        // The sum is made in 64 bits and clamped, since two ints could overflow: 2147483000 + 1000
        // gives 2147483647.
        return (int) juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                                                (juce::int64) *found->second + ticks);
    }

private:
    const model::Score* score;
    std::unordered_map<int, std::optional<int>> starts;
};

int noteTicksWith (const juce::ValueTree& noteTree, BarStarts& barStarts)
{
    const model::Note note (noteTree);
    // With a bar start of 3840, a position of 960 and a sound offset of -20, a phantom note stands
    // at 4800 and another note at 4780.
    const auto ticks = note.getType() == model::Note::phantomNote ? note.getPos() : note.getPos() + note.getSoundDelta();
    return barStarts.toGlobalPos (note.getBarId(), ticks);
}

const juce::Colour laneBackground { 0x99000000 };
const juce::Colour barLineColour { 0xff666666 };
const juce::Colour beatLineColour { 0x33000000 };
const juce::Colour unsetStemColour { 0xffcccccc };
const juce::Colour stemShadowColour { 0x33000000 };
const juce::Colour phantomStemColour { 0xff39d939 };
const juce::Colour noteStemColour { 0xffff007f };
const juce::Colour outlineColour { 0xff000000 };
} // namespace

VelLane::VelLane (timePort::ITimePort& timePort, juce::ValueTree trackToUse)
    : TimeCanvas1 (timePort)
    , port (timePort)
    , valueTag (timePort, *this)
    , track (std::move (trackToUse))
{
    valueTag.setColour (0xff000000);
    valueTag.setShown (false);
    getRoot().addChild (&valueTag);
    track.addListener (this);
}

VelLane::~VelLane()
{
    track.removeListener (this);
    // The tag is a member and is destroyed before the base class, so it has to leave the root
    // while it still exists.
    getRoot().removeChild (&valueTag);
}

//==============================================================================
int VelLane::getNoteTicks (const juce::ValueTree& noteTree) const
{
    BarStarts barStarts (port.getScore());
    return noteTicksWith (noteTree, barStarts);
}

float VelLane::getStemX (const juce::ValueTree& note) const
{
    return port.ticksToX (getNoteTicks (note));
}

bool VelLane::isInStemColumn (const juce::ValueTree& note, float x) const
{
    const auto stemX = getStemX (note);
    // Both ends count, and the column is twice stemWidth: with a stemWidth of 10, a stem at x 100
    // is hit from 100 to 120.
    return stemX <= x && x <= stemX + (float) (2 * stemWidth);
}

juce::ValueTree VelLane::findNoteAt (int x) const
{
    for (const auto& note : track.getChildWithName (ids::NOTELIST))
        if (note.hasType (ids::NOTE) && isInStemColumn (note, (float) x))
            return note;

    return {};
}

int VelLane::yToVelocity (int y) const
{
    const auto h = getHeight();

    // A lane without height has no scale, and the division below would be by zero.
    if (h <= 0)
        return y < 0 ? 127 : 0;

    // In a lane 100 high, y 25 gives 127 - 32 = 95. A drag can leave the lane, so the result is
    // clamped: y -10 would give 140 and becomes 127.
    const auto value = 127 - utils::roundHalfToEvenToInt (127.0 * (double) y / (double) h);
    return juce::jlimit (0, 127, value);
}

void VelLane::applyVelocityAt (int x, int y)
{
    const auto notes = track.getChildWithName (ids::NOTELIST);
    const auto value = yToVelocity (y);

    // There is no early exit, so notes of a chord that share a column all get the same value.
    for (const auto& note : notes)
        if (note.hasType (ids::NOTE) && isInStemColumn (note, (float) x))
            setNoteVelocity (note, value);

    repaint (0, 0, getWidth(), getHeight());
}

void VelLane::setNoteVelocity (const juce::ValueTree& noteTree, int value)
{
    model::Note note (noteTree);

    if (editMode != reset)
    {
        // A score note needs both fields: paintStemAt ignores its playback velocity and draws the
        // dashed line until the flag is set. Other note types are drawn from their plain velocity,
        // so that is what changes.
        if (note.getType() == model::Note::scoreNote)
        {
            note.setSoundVel (value);
            note.setUseSoundVel (true);
        }
        else
        {
            note.setVel (value);
        }

        valueTag.setValue (model::Poser (note.getBarId(), note.getPos()), (float) getHeight(), tagMargin, value);
        valueTag.setShown (true);
    }
    else
    {
        // A reset ignores the value passed in.
        note.setSoundVel (-1);
        note.setUseSoundVel (false);
        valueTag.setShown (false);
    }

    // Resets are listed too, so that they are sent on release like the other edits.
    pending.addNote (note);
}

void VelLane::setCursor (int cursorId)
{
    // Without the shared cursors only the normal cursor can be set; a request for the pencil or
    // eraser leaves the pointer as it is.
    if (auto* cursors = gui::Cursors::getInstance())
        cursors->setCursor (this, cursorId);
    else if (cursorId == normalCursor)
        setMouseCursor (juce::MouseCursor::NormalCursor);
}

void VelLane::setEditMode (int mode)
{
    if (mode == set)
        setCursor (pencilCursor);
    else if (mode == reset)
        setCursor (eraserCursor);
    else if (mode == none)
        setCursor (normalCursor);

    editMode = mode;
}

//==============================================================================
void VelLane::onMouseMove (const juce::MouseEvent& event)
{
    if (findNoteAt (event.x).isValid())
    {
        setCursor (pencilCursor);
        editMode = set;
    }
    else
    {
        setEditMode (none);
    }
}

void VelLane::onMouseDown (const juce::MouseEvent& event)
{
    // The right button is tested first, so it wins when both are down. The mode chosen here stays
    // in force for the drag that follows.
    if (event.mods.isRightButtonDown())
        setEditMode (reset);
    else if (event.mods.isLeftButtonDown())
        setEditMode (set);

    pending.clear();
    applyVelocityAt (event.x, event.y);
}

void VelLane::onMouseDrag (const juce::MouseEvent& event)
{
    applyVelocityAt (event.x, event.y);
}

void VelLane::onMouseUp (const juce::MouseEvent&)
{
    comm::guestMessages::GM_NoteVel message (pending);

    // Without a connection nothing is sent, but the list is still cleared; the edits themselves
    // are already in the model.
    if (auto* comm = products::getComm())
        comm->sendGuestMessage (message);

    pending.clear();
}

//==============================================================================
void VelLane::paint (juce::Graphics& g)
{
    const auto width = getWidth();
    const auto height = getHeight();
    const auto h = (float) height;

    g.fillAll (laneBackground);

    // Bars and stems wholly outside the area being redrawn are left out: they would draw
    // nothing, and a score holds far more bars and notes than a window shows.
    const auto clip = g.getClipBounds();

    if (auto* score = port.getScore())
    {
        for (const auto& barTree : score->getBarList())
        {
            const model::Bar bar (barTree);
            const auto startX = port.ticksToX (bar.getGlobalPos());
            const auto endX = startX + port.ticksToWidth (juce::jmax (0, bar.getLength()));

            // The small slack on both sides allows for the bar line being drawn at a rounded x.
            if (startX > (float) clip.getRight() + 1.0f || endX + 2.0f < (float) clip.getX())
                continue;

            const auto x = utils::roundHalfToEvenToInt (startX);
            g.setColour (barLineColour);
            g.fillRect (x, 0, 1, height);
            port.paintBeatLines (g, bar, beatLineColour, h, 0.0f);
        }
    }

    // A stem reaches to the right of its x by its width, one shadow column and up to half a pixel
    // of rounding. With a stemWidth of 10 and a clip starting at 200, stems from x 188 on are
    // therefore painted.
    const auto firstX = (float) clip.getX() - (float) (stemWidth + 2);
    const auto lastX = (float) clip.getRight();
    BarStarts barStarts (port.getScore());

    for (const auto& note : track.getChildWithName (ids::NOTELIST))
    {
        if (! note.hasType (ids::NOTE))
            continue;

        const auto x = port.ticksToX (noteTicksWith (note, barStarts));

        if (x >= firstX && x <= lastX)
            paintStemAt (g, note, x);
    }

    // Painted after the stems so that the value is not covered by them.
    valueTag.paint (g);

    g.setColour (outlineColour);
    g.fillRect (0, 0, width, 1);
}

void VelLane::paintStem (juce::Graphics& g, const juce::ValueTree& note)
{
    paintStemAt (g, note, getStemX (note));
}

void VelLane::paintStemAt (juce::Graphics& g, const juce::ValueTree& noteTree, float x)
{
    const model::Note note (noteTree);
    const auto h = (float) getHeight();
    const auto type = note.getType();

    if (type == model::Note::scoreNote && ! note.getUseSoundVel())
    {
        // A vertical dashed line 1 pixel thick, dashes of 4 and gaps of 4 from the top down:
        // drawn as rectangles, which is what the stroked dashes come to and far cheaper
        // when a lane holds hundreds of them.
        const auto lineX = x + (float) (stemWidth / 2);
        g.setColour (unsetStemColour);
        // In a lane 127 high the dashes start at about 77 and step by 8; the last, at 125, is cut
        // to 2 pixels so that it ends at the lane's bottom.
        for (auto top = h * (1.0f - unsetVelocity / 127.0f); top < h; top += 8.0f)
            g.fillRect (juce::Rectangle<float> (lineX - 0.5f, top, 1.0f, juce::jmin (4.0f, h - top)));
        return;
    }

    const auto value = type == model::Note::scoreNote ? note.getSoundVel() : note.getVel();
    // Velocity 64 in a lane 100 high gives 50.39, so a stem of 50 pixels whose top is at y 50.
    // Zero and negative values, such as the -1 of a reset, draw nothing.
    const auto s = utils::roundHalfToEvenToInt ((double) h * value / 127.0);

    if (s <= 0)
        return;

    const auto t = getHeight() - s;
    const auto left = utils::roundHalfToEvenToInt (x);
    const auto right = left + stemWidth - 1;

    // The picture is a shadow (left + 1, t + 1, stemWidth, s), the stem (left, t, stemWidth, s)
    // over it and the stem's 1-pixel outline, all three opaque but the shadow. Only the pixels
    // that stay visible are filled: the shadow's right column and bottom row, the stem inside
    // its outline, and the outline. A dense lane paints a few thousand stems per frame.
    g.setColour (stemShadowColour);
    // The two shadow pieces must not overlap: the colour is translucent, and a pixel filled twice
    // would come out darker.
    g.fillRect (right + 1, t + 1, 1, s);
    g.fillRect (left + 1, t + s, stemWidth - 1, 1);

    if (s > 2)
    {
        g.setColour (type == model::Note::phantomNote ? phantomStemColour : noteStemColour);
        g.fillRect (left + 1, t + 1, stemWidth - 2, s - 2);
    }

    g.setColour (outlineColour);
    g.fillRect (left, t, stemWidth, 1);

    // A stem 1 pixel high is just its top line, and one of 2 is top and bottom; sides and inside
    // exist only from 3 up.
    if (s > 1)
        g.fillRect (left, t + s - 1, stemWidth, 1);

    if (s > 2)
    {
        g.fillRect (left, t + 1, 1, s - 2);
        g.fillRect (right, t + 1, 1, s - 2);
    }
}

//==============================================================================
VelCon::VelCon (timePort::ITimePort& port, juce::ValueTree trackToUse)
    : lane (port, trackToUse)
    , track (std::move (trackToUse))
{
    // The lane is declared before track, so it has received the tree before the move.
    addAndMakeVisible (lane);
}

void VelCon::resized()
{
    lane.setBounds (getLocalBounds());
}

} // namespace tracker::ve
