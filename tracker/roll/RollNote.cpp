#include "tracker/roll/RollNote.h"

#include "gui/Fonts.h"
#include "model/Identifiers.h"
#include "model/ModelAccessors.h"
#include "model/Rounding.h"
#include "model/midi/MidiNames.h"
#include "tracker/roll/NoteNameStamps.h"
#include "tracker/roll/RollGrid.h"
#include "tracker/timePort/ITimePort.h"

#include <cmath>
#include <limits>

namespace tracker::roll
{

namespace
{
constexpr juce::uint32 selectionColour = 0xff3fa9f5;
constexpr juce::uint32 selectionFill = 0x990065a3;
constexpr juce::uint32 borderColour = 0xcc000000;
constexpr juce::uint32 editedColour = 0xff008000;
constexpr juce::uint32 editedBorderColour = 0xff00ff00;
constexpr juce::uint32 writtenBarColour = 0x66000000;
// How much of a corner pixel a note's rounded outline covers.
constexpr float cornerCover = 0.553f;

bool isWholePixels (juce::Rectangle<float> r)
{
    return r == r.toNearestInt().toFloat();
}

// Whole-pixel rectangles take the renderer's integer path.
void fillArea (juce::Graphics& g, juce::Rectangle<float> r)
{
    if (isWholePixels (r))
        g.fillRect (r.toNearestInt());
    else
        g.fillRect (r);
}

// Each channel moved towards white: 255 - (255 - c) * 0.7692308, truncated.
juce::Colour lightened (juce::Colour c)
{
    const auto towardsWhite = [] (juce::uint8 channel)
    { return (juce::uint8) (255 - (int) ((float) (255 - channel) * 0.7692308f)); };

    return juce::Colour (towardsWhite (c.getRed()), towardsWhite (c.getGreen()), towardsWhite (c.getBlue()),
                         c.getAlpha());
}

// The four corner pixels of a rectangle on whole pixels, where a rounded outline or fill
// only partly covers them.
void fillCornerPixels (juce::Graphics& g, juce::Rectangle<int> b, juce::Colour colour)
{
    g.setColour (colour);
    g.fillRect (b.getX(), b.getY(), 1, 1);
    g.fillRect (b.getRight() - 1, b.getY(), 1, 1);
    g.fillRect (b.getX(), b.getBottom() - 1, 1, 1);
    g.fillRect (b.getRight() - 1, b.getBottom() - 1, 1, 1);
}

// Whether the context draws in device pixels one for one, as the shortcuts below that
// reproduce the renderer's anti-aliasing exactly assume.
bool isUnscaled (juce::Graphics& g)
{
    return g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f;
}

// The cover level (1-254) at which the software renderer blends colour into a partly covered
// pixel exactly as it blends target at full cover: each premultiplied channel of colour scaled
// as (level * channel) >> 8 gives target's. 0 when there is none.
int coverBlendingAs (juce::Colour colour, juce::Colour target)
{
    const auto from = colour.getPixelARGB();
    const auto to = target.getPixelARGB();
    const auto scaled = [] (int level, juce::uint8 channel)
    { return (level * (int) channel) >> 8; };

    for (int level = 1; level < 255; ++level)
        if (scaled (level, from.getAlpha()) == to.getAlpha() && scaled (level, from.getRed()) == to.getRed()
            && scaled (level, from.getGreen()) == to.getGreen() && scaled (level, from.getBlue()) == to.getBlue())
            return level;

    return 0;
}

// The outline of (r.x + 0.5, r.y + 0.5, r.w - 1, r.h - 1) as a rounded rectangle of corner
// size 1 and line thickness 1. On whole pixels that is a one-pixel frame whose corner pixels
// are a little more than half covered, drawn here without building a path.
void drawBorder (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour colour)
{
    g.setColour (colour);

    if (!isWholePixels (r) || r.getWidth() < 3.0f || r.getHeight() < 3.0f)
    {
        g.drawRoundedRectangle ({ r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (r.getWidth() - 1.0f, 0.0f),
                                  juce::jmax (r.getHeight() - 1.0f, 0.0f) },
                                1.0f, 1.0f);
        return;
    }

    const auto b = r.toNearestInt();
    const auto x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
    const auto cornerColour = colour.withMultipliedAlpha (cornerCover);
    g.fillRect (x, y + 1, 1, h - 2);
    g.fillRect (x + w - 1, y + 1, 1, h - 2);

    // The usual outline's top and bottom lines with their corner pixels in one fill each: the
    // renderer covers the end pixels of a rectangle that reaches partly into them in steps of
    // 1/256, and at one of them this colour blends exactly as the corner colour does (half the
    // fills of an outline, which a grid paints thousands of times).
    static const auto borderCornerLevel =
        coverBlendingAs (juce::Colour (borderColour), juce::Colour (borderColour).withMultipliedAlpha (cornerCover));

    if (colour == juce::Colour (borderColour) && borderCornerLevel != 0 && isUnscaled (g))
    {
        // Left end covered by (255 - left's fraction) / 256, the right one by right's fraction.
        const auto left = (float) x + (float) (255 - borderCornerLevel) / 256.0f;
        const auto width = (float) (256 * (w - 1) + 2 * borderCornerLevel - 255) / 256.0f;
        g.fillRect (juce::Rectangle<float> (left, (float) y, width, 1.0f));
        g.fillRect (juce::Rectangle<float> (left, (float) (y + h - 1), width, 1.0f));
        return;
    }

    g.fillRect (x + 1, y, w - 2, 1);
    g.fillRect (x + 1, y + h - 1, w - 2, 1);
    fillCornerPixels (g, b, cornerColour);
}

// g.drawRect (r, thickness): on whole pixels the same four bands as whole-pixel rectangles,
// which spares the edge table the renderer builds for a list of float rectangles.
void drawFrame (juce::Graphics& g, juce::Rectangle<float> r, float thickness)
{
    if (! isWholePixels (r) || thickness != std::round (thickness))
    {
        g.drawRect (r, thickness);
        return;
    }

    auto b = r.toNearestInt();
    const auto t = (int) thickness;
    g.fillRect (b.removeFromTop (t));
    g.fillRect (b.removeFromBottom (t));
    g.fillRect (b.removeFromLeft (t));
    g.fillRect (b.removeFromRight (t));
}

// A marker: r filled as a rounded rectangle of corner size 2. On whole pixels the corner
// pixels are a third covered and their neighbours nearly full, drawn here without a path.
void fillMarker (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour colour)
{
    g.setColour (colour);

    if (!isWholePixels (r) || r.getWidth() < 4.0f || r.getHeight() < 4.0f)
    {
        g.fillRoundedRectangle (r, 2.0f);
        return;
    }

    const auto b = r.toNearestInt();
    const auto x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
    g.fillRect (x + 1, y, w - 2, h);
    g.fillRect (x, y + 1, 1, h - 2);
    g.fillRect (x + w - 1, y + 1, 1, h - 2);

    fillCornerPixels (g, b, colour.withMultipliedAlpha (0.333f));
}
} // namespace

RollNote::NoteFields::NoteFields (const juce::ValueTree& t)
    : type (property::getInt (t, ::ids::type))
    , barId (property::getInt (t, ::ids::barId))
    , pos (property::getInt (t, ::ids::pos))
    , dur (property::getInt (t, ::ids::dur))
    , pitch (property::getInt (t, ::ids::pitch))
    , soundDelta (property::getInt (t, ::ids::soundDelta))
    , soundDur (property::getInt (t, ::ids::soundDur))
    , useSoundDelta (property::getBool (t, ::ids::useSoundDelta))
    , useSoundDur (property::getBool (t, ::ids::useSoundDur))
{
    if (type != model::Note::scoreNote && type != model::Note::phantomNote)
        type = model::Note::neither;
}

int RollNote::NoteFields::drawnStart() const noexcept
{
    if (!isScoreNote())
        return pos;

    return (int) juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                                            (juce::int64) pos + soundDelta);
}

bool RollNote::NoteFields::isShifted() const noexcept
{
    return isScoreNote() && ((useSoundDelta && soundDelta != 0) || (useSoundDur && soundDur != dur));
}

RollNote::PaintFields::PaintFields (const juce::ValueTree& t)
    : fields (t)
    , velocity (property::getBool (t, ::ids::useSoundVel) ? property::getInt (t, ::ids::soundVel) : 64)
    , selected (property::getBool (t, ::ids::selected))
    , deleteRequested (property::getBool (t, ::ids::deleteRequested))
{
}

//==============================================================================
RollNote::RollNote (timePort::ITimePort& timePort, IRollGrid& gridToUse, juce::ValueTree noteToUse)
    : TimeObject (&timePort)
    , note (std::move (noteToUse))
    , grid (gridToUse)
    , colour (grid.getTrack().getColor())
{
    note.addListener (this);
}

RollNote::~RollNote()
{
    note.removeListener (this);
    masterReference.clear();
}

void RollNote::setBaseColour (juce::uint32 argb)
{
    colour = argb;
    shadeVelocity = -1;
}

float RollNote::lightnessForVelocity (int velocity) noexcept
{
    return 0.35f + 0.55f * (float) (127 - velocity) / 127.0f;
}

juce::Colour RollNote::getShade() const
{
    return getShadeFor (property::getBool (note, ::ids::useSoundVel) ? property::getInt (note, ::ids::soundVel) : 64);
}

const RollNote::PaintFields& RollNote::getPaintFields() const
{
    if (!paintFields.has_value())
        paintFields.emplace (note);

    return *paintFields;
}

juce::Colour RollNote::getShadeFor (int velocity) const
{
    if (velocity != shadeVelocity)
    {
        shade = juce::Colour (colour).withLightness (lightnessForVelocity (velocity));
        shadeVelocity = velocity;
    }

    return shade;
}

void RollNote::captureNoteSpan()
{
    const model::Note n (note);
    previewBarId = n.getBarId();
    previewStart = n.isScoreNote() ? n.getSoundPos() : n.getPos();
    previewLength = juce::jmax (1, n.isScoreNote() ? n.getSoundDur() : n.getDur());
    setEdited (true);
}

void RollNote::setPreviewSpan (int barId, int start, int newLength)
{
    previewBarId = barId;
    previewStart = start;
    previewLength = juce::jmax (1, newLength);
}

void RollNote::clearEdited()
{
    setEdited (false);
}

void RollNote::setEdited (bool shouldBeEdited)
{
    if (edited == shouldBeEdited)
        return;

    edited = shouldBeEdited;

    if (onEditedChanged)
        onEditedChanged (*this);
}

void RollNote::applyPreviewSpan()
{
    model::Note n (note);

    if (n.isScoreNote())
    {
        n.setSoundDur (previewLength);
        n.setSoundStart (previewStart);
    }
    else
    {
        n.setPos (previewStart);
        n.setDur (previewLength);
    }
}

int RollNote::getDrawnLength() const
{
    return edited ? previewLength : NoteFields (note).drawnLength();
}

bool RollNote::isShiftedScoreNote() const
{
    return NoteFields (note).isShifted();
}

float RollNote::getX() const
{
    if (edited)
        return port->positionToX (previewBarId, previewStart);

    const NoteFields n (note);
    return port->positionToX (n.barId, n.drawnStart());
}

float RollNote::getWidth() const
{
    return juce::jmax (3.0f, port->ticksToWidth (getDrawnLength()));
}

float RollNote::getY() const
{
    return grid.contentToScreenY (grid.getRowHeight() * (float) (127 - property::getInt (note, ::ids::pitch)));
}

float RollNote::getHeight() const
{
    return grid.getZoomedRowHeight();
}

juce::Rectangle<float> RollNote::getBounds() const
{
    return toMarker (getRowBounds());
}

juce::Rectangle<float> RollNote::getRowBounds() const
{
    // The grid's bar positions spare a search of the score's bars for every note (the lasso
    // asks every note of the track at each drag).
    return getRowBounds (NoteFields (note), grid.findBarPositions());
}

float RollNote::positionToX (int barId, int pos, const std::unordered_map<int, juce::int64>* barPositions) const
{
    if (barPositions == nullptr)
        return port->positionToX (barId, pos);

    // As the time port does: a missing bar puts the position at tick 0.
    const auto found = barPositions->find (barId);

    if (found == barPositions->end())
        return port->ticksToX (0);

    return port->ticksToX ((int) juce::jlimit<juce::int64> (std::numeric_limits<int>::min(),
                                                            std::numeric_limits<int>::max(), found->second + pos));
}

template <typename Fields>
juce::Rectangle<float> RollNote::getRowBounds (const Fields& n,
                                                const std::unordered_map<int, juce::int64>* barPositions) const
{
    const auto x = edited ? positionToX (previewBarId, previewStart, barPositions)
                          : positionToX (n.barId, n.drawnStart(), barPositions);
    const auto width = juce::jmax (3.0f, port->ticksToWidth (edited ? previewLength : n.drawnLength()));
    const auto y = grid.contentToScreenY (grid.getRowHeight() * (float) (127 - n.pitch));

    const auto round = [] (float v) { return (float) utils::roundHalfToEven (v); };
    return { round (x), round (y), round (width), round (grid.getZoomedRowHeight()) };
}

juce::Rectangle<float> RollNote::toMarker (juce::Rectangle<float> r) const
{
    switch (grid.classifyRect (r))
    {
        case 0:
            return r.withY (2.0f).withHeight (4.0f);
        case 2:
            return r.withY ((float) grid.getHeight() - 6.0f).withHeight (4.0f);
        default:
            return r;
    }
}

void RollNote::paint (juce::Graphics& g)
{
    auto names = NoteNameStamps::makeForRollNotes();
    paintWith (g, names);
}

void RollNote::paintWith (juce::Graphics& g, NoteNameStamps& names,
                           const std::unordered_map<int, juce::int64>* barPositions)
{
    const auto& read = getPaintFields();

    if (read.deleteRequested)
        return;

    const auto& n = read.fields;
    const auto r0 = getRowBounds (n, barPositions);
    const auto kind = grid.classifyRect (r0);
    auto r = kind == 0   ? r0.withY (2.0f).withHeight (4.0f)
             : kind == 2 ? r0.withY ((float) grid.getHeight() - 6.0f).withHeight (4.0f)
                         : r0;

    const juce::Rectangle<float> inner (r.getX() + 1.0f, r.getY() + 1.0f, juce::jmax (r.getWidth() - 2.0f, 0.0f),
                                        juce::jmax (r.getHeight() - 2.0f, 0.0f));

    if (r.getWidth() <= 0.0f)
        r.setWidth (2.0f);

    const auto selected = read.selected;
    auto q = getShadeFor (read.velocity);
    const auto fill = n.type == model::Note::phantomNote ? q.withAlpha ((juce::uint8) 0x80) : q;
    juce::Colour edge (selected ? selectionColour : borderColour);

    if (edited)
    {
        q = juce::Colour (editedColour);
        edge = juce::Colour (editedBorderColour);
    }

    const juce::Rectangle<float> selectionFrame (r.getX() - 1.0f, r.getY() - 1.0f,
                                                 juce::jmax (r.getWidth() + 2.0f, 0.0f),
                                                 juce::jmax (r.getHeight() + 2.0f, 0.0f));

    if (kind != 1)
    {
        fillMarker (g, r, q);

        if (selected)
        {
            g.setColour (juce::Colour (selectionColour));
            drawFrame (g, selectionFrame, 3.0f);
            g.setColour (juce::Colour (selectionFill));
            fillArea (g, r);
        }

        return;
    }

    g.setColour (fill);
    fillArea (g, inner);

    g.setColour (lightened (q));
    fillArea (g, inner.withHeight (1.0f));

    if (selected)
    {
        g.setColour (juce::Colour (selectionColour));
        drawFrame (g, selectionFrame, 3.0f);
    }

    drawBorder (g, r, edge);

    if (selected)
    {
        g.setColour (juce::Colour (selectionFill));
        fillArea (g, r);
    }

    if (n.isScoreNote() && (edited || n.isShifted()))
    {
        g.setColour (juce::Colour (writtenBarColour));
        g.fillRoundedRectangle ({ positionToX (n.barId, n.pos, barPositions), r.getY() + (r.getHeight() - 4.0f) * 0.5f,
                                  port->ticksToWidth (n.dur), 4.0f },
                                4.0f);
    }

    names.draw (g, n.pitch,
                { inner.getX() + 3.0f, inner.getY() + 3.0f, juce::jmax (inner.getWidth() - 6.0f, 0.0f),
                  juce::jmax (inner.getHeight() - 6.0f, 0.0f) });
}

void RollNote::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree != note)
        return;

    paintFields.reset();

    if (property == ::ids::deleteRequested)
        grid.repaintAll();

    if (property == ::ids::selected && onSelectedChanged)
        onSelectedChanged (*this);

    if (property == ::ids::barId || property == ::ids::pos || property == ::ids::dur || property == ::ids::type
        || property == ::ids::soundDelta || property == ::ids::soundDur || property == ::ids::useSoundDur)
        if (onSpanChanged)
            onSpanChanged (*this);
}

} // namespace tracker::roll
