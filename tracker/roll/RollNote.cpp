#include "tracker/roll/RollNote.h"

#include "gui/Fonts.h"
#include "model/Identifiers.h"
#include "model/Rounding.h"
#include "model/midi/MidiNames.h"
#include "tracker/roll/RollGrid.h"
#include "tracker/timePort/ITimePort.h"

#include <array>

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
constexpr juce::uint32 nameColour = 0xddffffff;
constexpr int nameFontStyle = 11;

const juce::String& nameOfPitch (int pitch)
{
    static const auto names = []
    {
        std::array<juce::String, 128> all;

        for (int p = 0; p < 128; ++p)
            all[(size_t) p] = midi::noteNumberToName (p);

        return all;
    }();

    if (pitch >= 0 && pitch < 128)
        return names[(size_t) pitch];

    static thread_local juce::String other;
    other = midi::noteNumberToName (pitch);
    return other;
}

float roundToEven (float v)
{
    return (float) utils::roundHalfToEven ((double) v);
}

// Each channel moved towards white: 255 - (255 - c) * 0.7692308, truncated.
juce::Colour lightened (juce::Colour c)
{
    const auto towardsWhite = [] (juce::uint8 channel)
    { return (juce::uint8) (255 - (int) ((float) (255 - channel) * 0.7692308f)); };

    return juce::Colour (towardsWhite (c.getRed()), towardsWhite (c.getGreen()), towardsWhite (c.getBlue()),
                         c.getAlpha());
}
} // namespace

_RollNote::_RollNote (timePort::ITimePort& timePort, _IRollGrid& gridToUse, juce::ValueTree noteToUse)
    : TimeObject (&timePort)
    , note (std::move (noteToUse))
    , grid (gridToUse)
    , colour (grid.getTrack().getColor())
{
    note.addListener (this);
}

_RollNote::~_RollNote()
{
    note.removeListener (this);
    masterReference.clear();
}

void _RollNote::setBaseColour (juce::uint32 argb)
{
    colour = argb;
    shadeVelocity = -1;
}

float _RollNote::lightnessForVelocity (int velocity) noexcept
{
    return 0.35f + 0.55f * (float) (127 - velocity) / 127.0f;
}

juce::Colour _RollNote::getShade() const
{
    const Note n (note);
    const auto velocity = n.getUseSoundVel() ? n.getSoundVel() : 64;

    if (velocity != shadeVelocity)
    {
        shade = juce::Colour (colour).withLightness (lightnessForVelocity (velocity));
        shadeVelocity = velocity;
    }

    return shade;
}

void _RollNote::captureNoteSpan()
{
    const Note n (note);
    previewBarId = n.getBarId();
    previewStart = n.isScoreNote() ? n.getSoundPos() : n.getPos();
    previewLength = juce::jmax (1, n.isScoreNote() ? n.getSoundDur() : n.getDur());
    setEdited (true);
}

void _RollNote::setPreviewSpan (int barId, int start, int newLength)
{
    previewBarId = barId;
    previewStart = start;
    previewLength = juce::jmax (1, newLength);
}

void _RollNote::clearEdited()
{
    setEdited (false);
}

void _RollNote::setEdited (bool shouldBeEdited)
{
    if (edited == shouldBeEdited)
        return;

    edited = shouldBeEdited;

    if (onEditedChanged)
        onEditedChanged (*this);
}

void _RollNote::applyPreviewSpan()
{
    Note n (note);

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

int _RollNote::getDrawnLength() const
{
    if (edited)
        return previewLength;

    const Note n (note);
    return n.isScoreNote() ? n.getSoundDur() : n.getDur();
}

bool _RollNote::isShiftedScoreNote() const
{
    const Note n (note);
    return n.isScoreNote() && n.isSoundShifted();
}

float _RollNote::getX() const
{
    if (edited)
        return port->positionToX (previewBarId, previewStart);

    const Note n (note);
    return port->positionToX (n.getBarId(), n.isScoreNote() ? n.getSoundPos() : n.getPos());
}

float _RollNote::getWidth() const
{
    return juce::jmax (3.0f, port->ticksToWidth (getDrawnLength()));
}

float _RollNote::getY() const
{
    return grid.contentToScreenY (grid.getRowHeight() * (float) (127 - Note (note).getPitch()));
}

float _RollNote::getHeight() const
{
    return grid.getZoomedRowHeight();
}

juce::Rectangle<float> _RollNote::getBounds() const
{
    auto r = juce::Rectangle<float> (roundToEven (getX()), roundToEven (getY()), roundToEven (getWidth()),
                                     roundToEven (getHeight()));

    switch (grid.classifyRect (r))
    {
        case 0: return r.withY (2.0f).withHeight (4.0f);
        case 2: return r.withY ((float) grid.getHeight() - 6.0f).withHeight (4.0f);
        default: return r;
    }
}

void _RollNote::paint (juce::Graphics& g)
{
    paintWithFont (g, gui::getFont (nameFontStyle));
}

void _RollNote::paintWithFont (juce::Graphics& g, const juce::Font& font)
{
    const Note n (note);

    if (n.getDeleteRequested())
        return;

    const auto r0 = juce::Rectangle<float> (roundToEven (getX()), roundToEven (getY()), roundToEven (getWidth()),
                                            roundToEven (getHeight()));
    const auto kind = grid.classifyRect (r0);
    auto r = kind == 0   ? r0.withY (2.0f).withHeight (4.0f)
           : kind == 2 ? r0.withY ((float) grid.getHeight() - 6.0f).withHeight (4.0f)
                       : r0;

    const juce::Rectangle<float> inner (r.getX() + 1.0f, r.getY() + 1.0f, juce::jmax (r.getWidth() - 2.0f, 0.0f),
                                        juce::jmax (r.getHeight() - 2.0f, 0.0f));

    if (r.getWidth() <= 0.0f)
        r.setWidth (2.0f);

    const auto selected = n.getSelected();
    auto q = getShade();
    const auto fill = n.isPhantom() ? q.withAlpha ((juce::uint8) 0x80) : q;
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
        g.setColour (q);
        g.fillRoundedRectangle (r, 2.0f);

        if (selected)
        {
            g.setColour (juce::Colour (selectionColour));
            g.drawRect (selectionFrame, 3.0f);
            g.setColour (juce::Colour (selectionFill));
            g.fillRect (r);
        }

        return;
    }

    g.setColour (fill);
    g.fillRect (inner);

    g.setColour (lightened (q));
    g.fillRect (inner.withHeight (1.0f));

    if (selected)
    {
        g.setColour (juce::Colour (selectionColour));
        g.drawRect (selectionFrame, 3.0f);
    }

    g.setColour (edge);
    g.drawRoundedRectangle ({ r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (r.getWidth() - 1.0f, 0.0f),
                              juce::jmax (r.getHeight() - 1.0f, 0.0f) },
                            1.0f, 1.0f);

    if (selected)
    {
        g.setColour (juce::Colour (selectionFill));
        g.fillRect (r);
    }

    if (n.isScoreNote() && (edited || n.isSoundShifted()))
    {
        g.setColour (juce::Colour (writtenBarColour));
        g.fillRoundedRectangle ({ port->positionToX (n.getBarId(), n.getPos()), r.getY() + (r.getHeight() - 4.0f) * 0.5f,
                                  port->ticksToWidth (n.getDur()), 4.0f },
                                4.0f);
    }

    g.setColour (juce::Colour (nameColour));
    g.setFont (font);
    g.drawText (nameOfPitch (n.getPitch()),
                juce::Rectangle<float> (inner.getX() + 3.0f, inner.getY() + 3.0f,
                                        juce::jmax (inner.getWidth() - 6.0f, 0.0f),
                                        juce::jmax (inner.getHeight() - 6.0f, 0.0f)),
                juce::Justification::centredLeft, false);
}

void _RollNote::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree != note)
        return;

    if (property == ::ids::deleteRequested)
        grid.repaintAll();

    if (property == ::ids::barId || property == ::ids::pos || property == ::ids::dur || property == ::ids::type
        || property == ::ids::soundDelta || property == ::ids::soundDur || property == ::ids::useSoundDur)
        if (onSpanChanged)
            onSpanChanged (*this);
}

} // namespace tracker::roll
