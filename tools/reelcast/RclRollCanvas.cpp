/*
 * Draws a score as a scrolling piano roll: ScoreCanvas turns ticks into x positions, while note
 * and lyric rects ask the port for their rows. rebuild reads the first staff into rects, and
 * addNote derives a note's colour and syllable from its degree in the bar's key. Painting goes
 * from background to objects, then links and play line. The canvas listens to two trees, the view
 * state for zoom and scroll and the score for playback and structure. A structural change runs
 * rebuild, then the port's recentre, then a repaint unless the canvas is silent.
 */
#include "tools/reelcast/RclRollCanvas.h"

#include "gui/Fonts.h"
#include "model/Exception.h"

#include <cmath>
#include <unordered_map>

namespace rcl
{
namespace
{
// A pitch name from the host; a text that cannot be read at all counts as C.
music::Pitch pitchFromName (const juce::String& name)
{
    // paintBackground calls this while painting, so a key signature that cannot be read must not
    // throw out of the paint routine.
    try
    {
        return music::Pitch::fromName (name);
    }
    catch (const model::Exception&)
    {
        return { music::Pitch::C, 0, 0 };
    }
}

juce::Colour noteColour (const juce::ValueTree& note)
{
    // The property holds ARGB as hex text, as addNote writes it, such as "ffff0000" for opaque
    // red.
    return juce::Colour (static_cast<juce::uint32> (note[ids::color].toString().getHexValue32()));
}

juce::Colour darkened (juce::Colour colour)
{
    // The product is computed as int, so 255 * 5 does not wrap before the division. The link grey
    // 0x99 (153) becomes 85, which is 0x55.
    const auto scale = [] (juce::uint8 value)
    { return static_cast<juce::uint8> (value * 5 / 9); };
    return juce::Colour (scale (colour.getRed()), scale (colour.getGreen()), scale (colour.getBlue()), colour.getAlpha());
}

// Floor division, for octaves below the tonic.
int floorDiv (int value, int divisor) noexcept
{
    // C++ division rounds toward zero, so a remainder with differing signs needs one step down: -3
    // / 7 gives 0 and becomes -1, while -7 / 7 is exact and stays -1.
    const auto quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

bool isValidArea (const juce::Rectangle<float>& area) noexcept
{
    return std::isfinite (area.getX()) && std::isfinite (area.getY()) && std::isfinite (area.getWidth())
           && std::isfinite (area.getHeight());
}
} // namespace

//==============================================================================
ScoreCanvas::ScoreCanvas (ScoreView viewToShow)
    : view (std::move (viewToShow))
    , viewStateTree (view.getViewState())
{
    viewStateTree.addListener (this);
}

ScoreCanvas::~ScoreCanvas()
{
    viewStateTree.removeListener (this);
}

float ScoreCanvas::ticksToX (const ScoreView& view, double ticks)
{
    // The scroll position is subtracted before narrowing to float, so positions late in a long
    // score keep their precision near the play line. With zoom 0.5 and scroll 1000, tick 1200
    // lands at 0.5 * 200 + 300 = 400.
    return static_cast<float> (view.getHorizontalZoom() * (ticks - view.getScrollTicks())) + playLineX;
}

float ScoreCanvas::durationToWidth (const ScoreView& view, double ticks)
{
    return static_cast<float> (view.getHorizontalZoom() * ticks);
}

float ScoreCanvas::positionToX (int barNumber) const
{
    return ticksToX (view.getScore().getGlobalTicks (barNumber, 0));
}

void ScoreCanvas::paintBarLines (juce::Graphics& g)
{
    g.setColour (juce::Colour (barLineColour));
    // Bar starts are summed on the way through the list, which avoids a position lookup for each
    // bar. The sum has to grow for bars outside the canvas too, or later lines would move left.
    juce::int64 sum = 0;
    const auto height = static_cast<float> (getHeight());
    for (const auto& bar : view.getScore().findBarList())
    {
        const auto x = ticksToX (static_cast<double> (sum));
        if (x >= -1.0f && x <= static_cast<float> (getWidth()))
            g.fillRect (x, 0.0f, 1.0f, height);
        sum += toInt (bar[ids::length]);
    }
}

void ScoreCanvas::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // An export renders off the message thread, where repaint may not be called, so a scroll or
    // zoom change made there alters the positions without asking for a repaint.
    if (tree == viewStateTree && (property == ids::horizontalZoom || property == ids::scrollTicks)
        && juce::MessageManager::existsAndIsCurrentThread())
        repaint();
}

//==============================================================================
ScObject::ScObject (ScoreView viewToUse)
    : view (std::move (viewToUse))
{
}

juce::Rectangle<float> ScObject::getBounds() const
{
    // A fixed width is in pixels and ignores the zoom. Lyrics depend on it, because their duration
    // stays 0 and would give an empty rectangle.
    const auto width = hasFixedWidth ? fixedWidth : ScoreCanvas::durationToWidth (view, duration);
    return { ScoreCanvas::ticksToX (view, globalPos), getY(), width, getHeight() };
}

} // namespace rcl

//==============================================================================
RclNoteRect::RclNoteRect (juce::ValueTree noteTree, RclIRollPort& rollPort, rcl::ScoreView viewToUse)
    : rcl::ScObject (std::move (viewToUse))
    , note (std::move (noteTree))
    , port (rollPort)
{
    update();
    note.addListener (this);
}

RclNoteRect::~RclNoteRect()
{
    note.removeListener (this);
}

void RclNoteRect::update()
{
    // Time and pitch are cached here so that painting need not look them up in the score for each
    // note. The x and y positions are still worked out at paint time.
    globalPos = view.getScore().getGlobalTicks (rcl::toInt (note[rcl::ids::barNumber]), rcl::toInt (note[rcl::ids::position]));
    duration = rcl::toInt (note[rcl::ids::duration]);
    midiPitch = rcl::getMidiPitch (note);
}

void RclNoteRect::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    namespace ids = rcl::ids;
    // A tree listener also hears about changes in child trees, hence the identity test. The colour
    // is not listed because paint reads it straight from the tree, so addNote can write it without
    // causing an update.
    if (tree == note
        && (property == ids::position || property == ids::duration || property == ids::diatonicPitch
            || property == ids::accidental || property == ids::currentlyPlaying))
        update();
}

float RclNoteRect::getY() const
{
    // The row is asked for on each call, so resizing or recentring the port moves the note without
    // touching this object.
    return port.getPitchY (midiPitch);
}

float RclNoteRect::getHeight() const
{
    return port.getRowHeight();
}

juce::String RclNoteRect::getLabel() const
{
    return solfegePitch.has_value() ? solfegePitch->getSolfegeName() : juce::String();
}

void RclNoteRect::paint (juce::Graphics& g)
{
    // Coordinates that are infinite or not a number are dropped here, before they reach the
    // rasteriser.
    const auto bounds = getBounds();
    if (! rcl::isValidArea (bounds))
        return;

    const auto r = port.getRowHeight();
    const auto colour = rcl::noteColour (note);
    const auto corner = r / 3.0f;

    if (static_cast<bool> (note[rcl::ids::currentlyPlaying]))
    {
        // The halo reaches a quarter row beyond the note on each side and is drawn first, so the
        // note covers its middle. With 20 pixel rows, a 40 by 20 note gets a 50 by 30 halo.
        const auto grow = r * 0.25f;
        const juce::Rectangle<float> halo (bounds.getX() - grow, bounds.getY() - grow,
                                           juce::jmax (0.0f, bounds.getWidth() + 2.0f * grow),
                                           juce::jmax (0.0f, bounds.getHeight() + 2.0f * grow));
        g.setColour (colour.withAlpha (static_cast<juce::uint8> (0x80)));
        g.fillRoundedRectangle (halo, corner);
    }

    g.setColour (colour);
    g.fillRoundedRectangle (bounds, corner);
    g.setColour (juce::Colour (0xff111111));
    g.drawRoundedRectangle (bounds, corner, 1.0f);

    // A note whose bar was not found in addNote has no syllable and ends here as a plain coloured
    // bar.
    if (! solfegePitch.has_value())
        return;

    // The pale plate behind the syllable is two rows wide and centred on the note, whatever the
    // note's length. With r = 20, a 60 pixel note has it inset by 10 on both sides, and a 20 pixel
    // note has it overhanging by 10.
    g.setColour (juce::Colour (0xccffffff));
    g.fillRoundedRectangle (bounds.getX() + (bounds.getWidth() - 2.0f * r) * 0.5f, bounds.getY() + 2.0f, 2.0f * r,
                            bounds.getHeight() - 4.0f, 3.0f);

    // A font needs a positive height, so the text is skipped when rows have none.
    if (r <= 0.0f)
        return;
    // The syllable is laid out on one line at full horizontal scale, then filled as an outline
    // path in the darker shade of the note's own colour.
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (gui::getFont (3).withHeight (r), getLabel(), bounds.getX(), bounds.getY(), bounds.getWidth(),
                          bounds.getHeight(), juce::Justification::centred, 1, 1.0f);
    juce::Path outlines;
    glyphs.createPath (outlines);
    g.setColour (rcl::darkened (colour));
    g.fillPath (outlines);
}

//==============================================================================
RclLyricItemRect::RclLyricItemRect (juce::ValueTree lyricTree, RclIRollPort& rollPort, rcl::ScoreView viewToUse)
    : rcl::ScObject (std::move (viewToUse))
    , lyric (std::move (lyricTree))
    , port (rollPort)
{
    update();
    lyric.addListener (this);
}

RclLyricItemRect::~RclLyricItemRect()
{
    lyric.removeListener (this);
}

void RclLyricItemRect::update()
{
    // Only the time is cached. The text is read from the tree at paint time, and the width and
    // pitch are set by rebuild.
    globalPos = view.getScore().getGlobalTicks (rcl::toInt (lyric[rcl::ids::barNumber]), rcl::toInt (lyric[rcl::ids::position]));
}

void RclLyricItemRect::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree == lyric && (property == rcl::ids::position || property == rcl::ids::text))
        update();
}

void RclLyricItemRect::setNotes (juce::ValueTree ownNote, juce::ValueTree noteBefore)
{
    // Either tree may be invalid: the staff's first note has nothing before it. getTextShift then
    // returns 0.
    note = std::move (ownNote);
    previousNote = std::move (noteBefore);
}

float RclLyricItemRect::getTextShift() const
{
    // The link from a higher previous note comes down to this note's left end, next to where the
    // lyric starts, so the text moves aside for it.
    if (note.isValid() && previousNote.isValid() && rcl::getMidiPitch (note) < rcl::getMidiPitch (previousNote))
        return 10.0f;
    return 0.0f;
}

float RclLyricItemRect::getY() const
{
    // The box is two rows high and starts two rows above the note's row, so its bottom edge meets
    // the note's top. Without a pitch it stays at the top of the canvas.
    return hasPitch ? port.getPitchY (pitch) - 2.0f * port.getRowHeight() : 0.0f;
}

float RclLyricItemRect::getHeight() const
{
    return 2.0f * port.getRowHeight();
}

void RclLyricItemRect::paint (juce::Graphics& g)
{
    const auto bounds = getBounds();
    const auto r = port.getRowHeight();
    if (! rcl::isValidArea (bounds) || r <= 0.0f)
        return;

    g.setFont (gui::getFont (20).withHeight (r * 1.25f));
    g.setColour (juce::Colour (0xff555555));
    g.drawText (lyric[rcl::ids::text].toString(),
                juce::Rectangle<float> (bounds.getX() + 5.0f + getTextShift(), bounds.getY(), bounds.getWidth(), bounds.getHeight()),
                juce::Justification::centredLeft, true);
}

//==============================================================================
RclRollCanvas::RclRollCanvas (RclIRollPort& rollPort, rcl::ScoreView viewToShow)
    : rcl::ScoreCanvas (std::move (viewToShow))
    , port (rollPort)
    , scoreTree (view.getScore().getTree())
{
    // Opaque is a promise to cover the whole area, which paintBackground keeps by filling it with
    // white first.
    setOpaque (true);
    setInterceptsMouseClicks (false, false);
    // The order matters. recentre averages the pitches of the rects that rebuild creates, and the
    // listener is added last so that the colours written during the build are not reported back to
    // this canvas.
    rebuild();
    port.recentre();
    repaint();
    scoreTree.addListener (this);
}

RclRollCanvas::~RclRollCanvas()
{
    scoreTree.removeListener (this);
}

void RclRollCanvas::setSilent (bool shouldBeSilent)
{
    // The flag stops the repaints in scoreChanged and for playback changes, while rebuilding and
    // recentring still run. Zoom and scroll repaints are governed by the thread test in
    // ScoreCanvas instead.
    silent = shouldBeSilent;
    setOpaque (true);
}

juce::ValueTree RclRollCanvas::findStaff() const
{
    // A lookup that fails gives an invalid tree, and looking in that gives another, so a score
    // without a staff list needs no test of its own here.
    return scoreTree.getChildWithName (rcl::ids::STAFF_LIST).getChildWithName (rcl::ids::STAFF);
}

void RclRollCanvas::rebuild()
{
    namespace ids = rcl::ids;
    // The raw pointers go first, since clearing the two owning vectors below deletes the rects
    // they point to.
    objects.clear();
    noteRects.clear();
    lyricRects.clear();

    const auto staff = findStaff();
    if (! staff.isValid())
        return;

    const auto staffBars = staff.getChildWithName (ids::STAFF_BAR_LIST);
    for (const auto& staffBar : staffBars)
    {
        // Objects are painted in the order they are added, so a bar's notes go in before its
        // lyrics and the text ends up on top.
        const auto notes = staffBar.getChildWithName (ids::NOTE_LIST);
        for (const auto& note : notes)
            addNote (note);

        // A lyric with no note at its position takes the pitch of the lyric before it in the same
        // bar. With notes at 0 (pitch 60) and 512 (pitch 64), lyrics at 0, 256 and 512 get 60, 60
        // and 64.
        auto lyricPitch = 0;
        for (const auto& lyric : staffBar.getChildWithName (ids::LYRIC_ITEM_LIST))
        {
            auto rect = std::make_unique<RclLyricItemRect> (lyric, port, view);
            rect->setFixedWidth (200.0f);

            const auto position = rcl::toInt (lyric[ids::position]);
            for (const auto& note : notes)
            {
                if (rcl::toInt (note[ids::position]) == position)
                {
                    lyricPitch = rcl::getMidiPitch (note);
                    break;
                }
            }
            rect->setPitch (lyricPitch);

            // The lyric's own note and the note before it anywhere in the staff.
            const auto barNumber = lyric[ids::barNumber];
            // Holds the last note passed, across bar boundaries. For a lyric on the first note of
            // bar 2 it is the last note of bar 1. If no note matches, setNotes is not called and
            // the text is not shifted.
            juce::ValueTree remembered;
            for (const auto& otherBar : staffBars)
            {
                auto found = false;
                for (const auto& note : otherBar.getChildWithName (ids::NOTE_LIST))
                {
                    if (otherBar[ids::barNumber] == barNumber && rcl::toInt (note[ids::position]) == position)
                    {
                        rect->setNotes (note, remembered);
                        found = true;
                        break;
                    }
                    remembered = note;
                }
                if (found)
                    break;
            }

            // The pointer is taken before the move empties the unique_ptr. The rect itself stays
            // where it is on the heap, so the pointer holds even when the vector grows.
            addObject (rect.get());
            lyricRects.push_back (std::move (rect));
        }
    }
}

void RclRollCanvas::addNote (juce::ValueTree note)
{
    namespace ids = rcl::ids;
    auto rect = std::make_unique<RclNoteRect> (note, port, view);
    auto& added = *rect;
    addObject (rect.get());
    noteRects.push_back (std::move (rect));

    // Without a bar there is no key to measure against, so the note keeps the colour it already
    // had and gets no syllable.
    const auto bar = view.getScore().findBar (rcl::toInt (note[ids::barNumber]));
    if (! bar.isValid())
        return;

    // The tonic is placed at or below the note, within an octave, so that every note gets
    // the colour and syllable of its degree in the key.
    auto tonic = rcl::pitchFromName (bar[ids::keySignature].toString());
    const auto pitch = rcl::pitchFromName (note[ids::name].toString());
    // The distance is counted in scale steps, seven to an octave. A note 3 steps below the tonic
    // gives -1, so the tonic drops an octave and the note becomes 4 steps above it, the fifth
    // degree. A note 9 steps above gives 1 and leaves 2, the third.
    const auto octaves = rcl::floorDiv (pitch.getDiatonicIndex() - tonic.getDiatonicIndex(), 7);
    tonic.setOctave (tonic.getOctave() + octaves);

    const auto interval = music::Interval::between (tonic, pitch);
    // The steps above the tonic are counted from index 0 instead, which makes the tonic "do" in
    // any key. The interval's quality supplies the alteration.
    added.setSolfegePitch (music::Pitch::fromDiatonicIndex (pitch.getDiatonicIndex() - tonic.getDiatonicIndex(),
                                                            music::qualityOffset (interval.getDegree(), interval.getQuality())));
    // When this runs after construction, the write is reported to the canvas, which does nothing
    // for this property, so no second rebuild starts. No undo manager is passed, so the colour
    // does not become an undo step.
    note.setProperty (ids::color, juce::String::toHexString (static_cast<int> (getIntervalColour (interval).getARGB())), nullptr);
}

juce::Colour RclRollCanvas::getIntervalColour (const music::Interval& interval)
{
    using Q = music::Interval::Quality;
    // Rows by degree 1 to 7; columns Per, Maj, Min, Dim, Aug, any other quality.
    static constexpr juce::uint32 table[7][6] = {
        { 0xffff0000, 0xffff4e00, 0xffff4e00, 0xffff4e00, 0xffff4e00, 0xffff4e00 },
        { 0xffff4e00, 0xffdb7b00, 0xffff4e00, 0xffff4e00, 0xffffcc00, 0xffff4e00 },
        { 0xffe4ed00, 0xffe4ed00, 0xffffcc00, 0xffe4ed00, 0xffe4ed00, 0xffe4ed00 },
        { 0xff81d700, 0xff00ffb4, 0xff00ffb4, 0xff00ffb4, 0xff00ffb4, 0xff00ffb4 },
        { 0xff00ffea, 0xff00baff, 0xff00baff, 0xff00ffb4, 0xff00baff, 0xff00baff },
        { 0xffa800ff, 0xff3c00ff, 0xff00baff, 0xffa800ff, 0xffa800ff, 0xffa800ff },
        { 0xffa800ff, 0xffd60093, 0xffa800ff, 0xffa800ff, 0xffa800ff, 0xffa800ff },
    };

    // Descending intervals share the colour of the rising degree. The test keeps the row index
    // within 0 to 6. A minor third uses row 2, column 2, which is 0xffffcc00.
    const auto degree = std::abs (interval.getDegree());
    if (degree == 0 || degree > 7)
        return juce::Colour (0xffcccccc);

    auto column = 5;
    switch (interval.getQuality())
    {
        case Q::perfect:
            column = 0;
            break;
        case Q::major:
            column = 1;
            break;
        case Q::minor:
            column = 2;
            break;
        case Q::diminished:
            column = 3;
            break;
        case Q::augmented:
            column = 4;
            break;
        default:
            break;
    }
    return juce::Colour (table[degree - 1][column]);
}

int RclRollCanvas::getLinkSemitones (const music::Pitch& from, const music::Pitch& to)
{
    // Compound intervals fold to within an octave while keeping their quality. Degree 10 becomes
    // (9 % 7) + 1 = 3, so a major tenth is labelled like a major third, and degree 8 becomes 1.
    const auto interval = music::Interval::between (from, to);
    auto n = interval.getDegree();
    if (n >= 1)
        n = ((n - 1) % 7) + 1;
    else if (n == 0)
        n = 1;
    else
    {
        // The remainder keeps the sign of a negative degree: -9 gives m = -1 and folds to -2,
        // while -8 gives 0 and counts as a unison.
        const auto m = (n + 1) % 7;
        n = m == 0 ? 1 : m - 1;
    }
    return std::abs (music::qualityOffset (n, interval.getQuality()) + music::degreeToSemitones (n));
}

void RclRollCanvas::paint (juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    paintBackground (g);

    // Objects wholly outside the area being painted are skipped: a long score has
    // thousands of them and only a screenful shows.
    const auto clip = g.getClipBounds().toFloat();
    for (auto* object : objects)
    {
        const auto bounds = object->getBounds();
        // Only the horizontal extent is tested. The margin lets an object just outside still draw
        // its outline, which straddles its edge.
        if (bounds.getRight() < clip.getX() - 4.0f || bounds.getX() > clip.getRight() + 4.0f)
            continue;
        // Restores colour and font after each object, so one cannot affect the next.
        const juce::Graphics::ScopedSaveState saved (g);
        object->paint (g);
    }
}

void RclRollCanvas::paintBackground (juce::Graphics& g)
{
    namespace ids = rcl::ids;
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    g.fillAll (juce::Colours::white);

    const auto r = port.getRowHeight();
    const auto zoom = static_cast<float> (view.getHorizontalZoom());

    // Where each bar number first starts, as Score::getGlobalTicks counts it, in one pass.
    std::unordered_map<int, juce::int64> firstStarts;
    juce::int64 sum = 0;
    g.setColour (juce::Colour (tonicBandColour));
    for (const auto& bar : view.getScore().findBarList())
    {
        // try_emplace keeps the first start when a bar number repeats. Three bars of 1000 ticks
        // numbered 1, 2, 2 start at 0, 1000 and 1000, so the band lies where notes of that number
        // are placed, while sum still goes on to 3000.
        const auto start = firstStarts.try_emplace (rcl::toInt (bar[ids::barNumber]), sum).first->second;
        sum += rcl::toInt (bar[ids::length]);
        const auto x = ticksToX (static_cast<double> (start));
        const auto width = zoom * static_cast<float> (rcl::toInt (bar[ids::length]));
        if (x > w || x + width < 0.0f)
            continue;
        auto tonic = rcl::pitchFromName (bar[ids::keySignature].toString());
        // The bands start from the tonic in octave 0 and climb by octaves. From a MIDI note of 14
        // they fall on 14, 26 and so on up to 122.
        tonic.setOctave (0);
        for (auto p = tonic.getMidiNote(); p < 127; p += 12)
            g.fillRect (x, port.getPitchY (p), width, r);
    }

    g.setColour (juce::Colour (rowLineColour));
    for (auto i = 0; i <= 126; ++i)
    {
        // The finite and range tests must come before the cast, because converting an infinite or
        // huge float to int is undefined. The cast puts the line on a whole pixel.
        const auto y = port.getPitchY (i);
        if (std::isfinite (y) && y > -2.0f && y < h + 1.0f)
            g.fillRect (0.0f, static_cast<float> (static_cast<int> (y)), w, 1.0f);
    }

    paintBarLines (g);
}

void RclRollCanvas::paintOverChildren (juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    // Drawn after the notes, so links lie over both notes they join, and the play line lies over
    // everything else on the canvas.
    paintIntervalLinks (g);
    g.setColour (juce::Colour (playLineColour));
    g.fillRect (playLineX, 0.0f, 3.0f, static_cast<float> (getHeight()));
}

void RclRollCanvas::paintIntervalLinks (juce::Graphics& g)
{
    const auto r = port.getRowHeight();
    if (r <= 0.0f || noteRects.size() < 2)
        return;

    const auto light = juce::Colour (0xff999999);
    const auto dark = rcl::darkened (light);
    // All sizes scale with the row. At r = 40, c is 20, e is 5 and q is 1: the dark line is 14
    // thick under a light one of 10, and the dark end circles are 22 across under light ones of
    // 18, leaving a rim of 2.
    const auto c = r / 2.0f;
    const auto e = r / 8.0f;
    const auto q = r * 0.025f;
    const auto clip = g.getClipBounds().toFloat();
    const auto font = gui::getFont (24).withHeight (r * 0.8f);

    for (size_t i = 1; i < noteRects.size(); ++i)
    {
        // Pairs follow the order in which rebuild added the notes, so links run across bar lines
        // and rests, and notes stored one after another at the same position are linked as well.
        const auto& prev = *noteRects[i - 1];
        const auto& cur = *noteRects[i];
        const auto from = prev.getBounds();
        const auto to = cur.getBounds();
        if (! rcl::isValidArea (from) || ! rcl::isValidArea (to))
            continue;
        // The ends sit slightly inside the two notes, at half their height, so the end circles
        // overlap them.
        const juce::Point<float> a (from.getRight() - e, from.getY() + from.getHeight() / 2.0f);
        const juce::Point<float> b (to.getX() + e, to.getY() + to.getHeight() / 2.0f);
        // When notes overlap in time, b can lie left of a, so both the larger and the smaller x
        // are needed for the test.
        if (juce::jmax (a.x, b.x) + r < clip.getX() || juce::jmin (a.x, b.x) - r > clip.getRight())
            continue;

        const auto semitones = getLinkSemitones (rcl::getPitch (prev.getNote()), rcl::getPitch (cur.getNote()));
        if (semitones == 0)
            continue;

        const auto circle = [&g] (juce::Point<float> centre, float diameter)
        { g.fillEllipse (centre.x - diameter / 2.0f, centre.y - diameter / 2.0f, diameter, diameter); };

        // The dark shapes are finished before the light ones begin. Mixing the two passes would
        // draw a dark edge across the joint between line and circle.
        g.setColour (dark);
        circle (a, c + 2.0f * q);
        circle (b, c + 2.0f * q);
        g.drawLine ({ a, b }, 4.0f * q + r / 4.0f);

        g.setColour (light);
        g.drawLine ({ a, b }, r / 4.0f);
        circle (a, c - 2.0f * q);
        circle (b, c - 2.0f * q);

        const auto middle = (a + b) / 2.0f;
        // The disc is one row across and centred on the link. It is filled white first so that the
        // line does not run through the number.
        const juce::Rectangle<float> disc (middle.x - c, middle.y - c, r, r);
        g.setColour (juce::Colours::white);
        g.fillEllipse (disc);
        g.setColour (light);
        g.drawEllipse (disc, r * 0.15f);
        g.setColour (dark);
        g.setFont (font);
        g.drawText (juce::String (semitones), disc, juce::Justification::centred, true);
    }
}

void RclRollCanvas::scoreChanged()
{
    // recentre averages the new rects, so it has to follow rebuild.
    rebuild();
    port.recentre();
    if (! silent)
        repaint();
}

void RclRollCanvas::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Both trees report here. Playback changes belong to the score tree and are handled at once;
    // the rest goes to the base class, which reacts to the view state alone.
    if (tree.hasType (rcl::ids::PLAYBACK_STATE))
    {
        if (! silent)
            repaint();
        return;
    }
    rcl::ScoreCanvas::valueTreePropertyChanged (tree, property);
}

void RclRollCanvas::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree& child)
{
    // One call rebuilds the whole roll, so notes added singly cost a rebuild each, while a staff
    // attached with its notes already inside costs one.
    if (child.hasType (rcl::ids::STAFF) || child.hasType (rcl::ids::NOTE))
        scoreChanged();
}

void RclRollCanvas::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree& child, int)
{
    // Rects hold their own reference to their tree, so without a rebuild a removed note or lyric
    // would go on being painted.
    if (child.hasType (rcl::ids::STAFF) || child.hasType (rcl::ids::NOTE) || child.hasType (rcl::ids::LYRIC_ITEM))
        scoreChanged();
}
