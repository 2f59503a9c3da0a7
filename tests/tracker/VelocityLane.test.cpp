/*
 * Checks the velocity lane: how it finds the notes under the pointer, writes velocities into the
 * model, reports a stroke to the host and paints its stems. The fixture builds a four-bar score, a
 * time port and one lane, and the tests call the lane's mouse handlers directly. A press and its
 * drags change notes, and after the release one NOTE_VEL line lists them, which is read back from
 * a temporary mailbox. Painting tests compare pixels with fixed colours or with the same picture
 * drawn by plain steps. The last test covers the tab that switches the lanes.
 */
#include "comm/Comm.h"
#include "comm/MailboxFiles.h"
#include "gui/Cursors.h"
#include "model/Identifiers.h"
#include "model/Note.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/Transport.h"
#include "support/FakeApplication.h"
#include "support/GuestOutbox.h"
#include "support/GuiTestSupport.h"
#include "support/TempProgramTree.h"
#include "tracker/Tag.h"
#include "tracker/timePort/TimePort.h"
#include "tracker/ve/VelLane.h"
#include "tracker/ve/VelTab.h"

#include "support/Screenshots.h"

#include <gtest/gtest.h>

#include <vector>

namespace tsl::test
{
namespace
{

// The link needs a receiver for messages from the host. These tests look at what goes out, so
// whatever comes in is dropped.
struct NoProducts final : IProductMessageHandler
{
    void processHostMessageStr (const juce::String&, const juce::String&, const juce::String&) override { }
};

// A time port that counts the repaints its objects ask for.
class CountingTimePort final : public tracker::timePort::TimePort
{
public:
    using TimePort::TimePort;

    void repaintArea (float x, float y, float w, float h) override
    {
        ++repaintRequests;
        TimePort::repaintArea (x, y, w, h);
    }

    int repaintRequests = 0;
};

constexpr int trackId = 3;
constexpr int laneWidth = 400;
// One pixel row per velocity step, which keeps the expected values easy to work out: a press at y
// 27 gives 127 - 27 = 100.
constexpr int laneHeight = 127;
// Four pixels per tick: bar 1 starts at x 0, bar 2 at x 256.
constexpr float zoom = 0.25f;

// Takes the press position apart from the current one, so a drag event can tell how far the
// pointer has travelled since the button went down.
juce::MouseEvent mouseAt (juce::Component& component, int x, int y, juce::ModifierKeys mods, juce::Point<float> down)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { (float) x, (float) y }, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, down, now, 1, false);
}

// A lane over a score of four 1024-tick bars, with a real host link writing into a
// temporary mailbox.
class VelocityLaneTest : public GuiTest
{
protected:
    VelocityLaneTest()
    {
        // The folder has to exist before the link writes its first line into it.
        comm::getMailboxFolder().createDirectory();
        application = FakeApplication::create (&link);

        for (int barId = 1; barId <= 4; ++barId)
        {
            score.getOrCreateBar (barId);
            score.setBarLength (barId, 1024);
        }

        track = model::Track (score.getOrCreateTrack (trackId));
        port.setBounds (0, 0, laneWidth, 200);
        // At 0.25 pixels per tick a bar of 1024 ticks is 256 pixels wide, and tick 400 of the
        // first bar lies at x 100. The x values in the tests follow from this.
        port.setZoomX (zoom);
        port.setScrollX (0.0f, false);
        lane = std::make_unique<tracker::ve::VelLane> (port, track.getTree());
        lane->setBounds (0, 0, laneWidth, laneHeight);
    }

    ~VelocityLaneTest() override
    {
        // The lane goes before the application, and both go before the link, score and port, which
        // are members and are destroyed after this body.
        lane.reset();
        application.reset();
    }

    // The message names a score note by its pot number and index, here W,7,index, so notes within
    // one test need different indexes.
    model::Note addScoreNote (int barId, int pos, int pitch, int index)
    {
        auto note = track.addNote (barId, pos, pitch, 256, model::Note::scoreNote);
        note.setPotNum (7);
        note.setIndex (index);
        note.setVel (64);
        return note;
    }

    // A phantom note has no index; the message names it by position, pitch and length instead,
    // such as C,400,60,128.
    model::Note addPhantomNote (int barId, int pos, int pitch, int vel)
    {
        auto note = track.addNote (barId, pos, pitch, 128, model::Note::phantomNote);
        note.setVel (vel);
        return note;
    }

    // Not rounded, since a note can stand between two pixels. Callers that need a pointer position
    // cast it to int, which cuts the fraction off.
    float stemX (const model::Note& note) const { return port.ticksToX (lane->getNoteTicks (note.getTree())); }

    // Remembers the button and the press position for the drags and the release that follow, so it
    // has to come before them.
    void press (int x, int y, bool right = false)
    {
        mods = juce::ModifierKeys (right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier);
        downAt = { (float) x, (float) y };
        lane->mouseDown (mouseAt (*lane, x, y, mods, downAt));
    }

    void drag (int x, int y) { lane->mouseDrag (mouseAt (*lane, x, y, mods, downAt)); }

    // Passes no modifiers: by the time of the release the button is no longer down.
    void release (int x, int y) { lane->mouseUp (mouseAt (*lane, x, y, juce::ModifierKeys(), downAt)); }

    void stroke (int x, int y, bool right = false)
    {
        press (x, y, right);
        release (x, y);
    }

    // The guest outbox's lines, each without its "G<id>:" head.
    static juce::StringArray sentLines() { return readGuestOutboxTexts(); }

    juce::Image render()
    {
        auto image = makeCanvas (lane->getWidth(), lane->getHeight());
        juce::Graphics g (image);
        lane->paintEntireComponent (g, true);
        return image;
    }

    // Declared first, so the temporary folders are set up before the link and removed after all
    // other members are gone.
    TempProgramTree tree;
    NoProducts products;
    comm::Comm link { juce::ValueTree ("APP_STATE"), products };
    std::unique_ptr<FakeApplication> application;
    model::Score score { juce::ValueTree (ids::SCORE) };
    model::Transport transport;
    CountingTimePort port { score, transport, juce::ValueTree ("TRACKER") };
    model::Track track { juce::ValueTree (ids::TRACK) };
    std::unique_ptr<tracker::ve::VelLane> lane;
    juce::ModifierKeys mods;
    juce::Point<float> downAt;
};

TEST_F (VelocityLaneTest, ValueFollowsTheHeightRoundingHalvesToEven)
{
    // At 254 rows one value takes two pixels. The scaled y is rounded first and then taken from
    // 127: y 3 scales to 1.5, rounds to 2 and gives 125; y 5 scales to 2.5, also rounds to 2 and
    // gives 125 as well. Positions outside the lane end at 127 or 0.
    lane->setSize (laneWidth, 254);

    struct Case
    {
        int y, expected;
    };
    // 127 * y / 254 is a half for every odd y.
    const Case cases[] = { { 0, 127 }, { 1, 127 }, { 3, 125 }, { 5, 125 }, { 127, 63 }, { 253, 1 }, { 254, 0 }, { 255, 0 }, { 1000, 0 }, { -1, 127 }, { -500, 127 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("y " + std::to_string (c.y));
        EXPECT_EQ (lane->yToVelocity (c.y), c.expected);
    }
}

TEST_F (VelocityLaneTest, LeftPressOnAChordSetsEveryNoteAndSendsOneMessage)
{
    const model::Note chord[] = { addScoreNote (2, 256, 60, 0), addScoreNote (2, 256, 64, 1), addScoreNote (2, 256, 67, 2) };
    const auto other = addScoreNote (2, 768, 72, 3);
    // The chord stands at (1024 + 256) / 4 = 320, and four pixels to the right is inside its
    // column. The other note, at x 448, is out of reach.
    const auto x = (int) stemX (chord[0]) + 4;

    stroke (x, 0);

    for (const auto& note : chord)
    {
        EXPECT_TRUE (note.getUseSoundVel());
        EXPECT_EQ (note.getSoundVel(), 127);
        EXPECT_EQ (note.getVel(), 64) << "a score note keeps its written velocity";
    }
    EXPECT_FALSE (other.getUseSoundVel());

    // Entries are separated by semicolons. For 3,2,W,7,0,,T,127 they hold track, bar, kind, pot,
    // index, an empty place, whether the playback velocity applies, and its value.
    EXPECT_EQ (sentLines(), juce::StringArray ("NOTE_VEL|3,2,W,7,0,,T,127;3,2,W,7,1,,T,127;3,2,W,7,2,,T,127"));
    EXPECT_TRUE (lane->getPendingMessage().getNotes().empty());
    EXPECT_TRUE (lane->getValueTag().isShown());
    EXPECT_EQ (lane->getValueTag().getLabel(), "127");

    // The right button takes the override away again: grey dashed stems.
    stroke (x, 40, true);

    for (const auto& note : chord)
    {
        EXPECT_FALSE (note.getUseSoundVel());
        EXPECT_EQ (note.getSoundVel(), -1);
    }
    EXPECT_FALSE (lane->getValueTag().isShown());
    ASSERT_EQ (sentLines().size(), 2);
    EXPECT_EQ (sentLines()[1], "NOTE_VEL|3,2,W,7,0,,F,-1;3,2,W,7,1,,F,-1;3,2,W,7,2,,F,-1");

    const auto image = render();
    const auto left = juce::roundToInt (stemX (chord[0]));
    // The dashed line runs from the height of 50 down; dashes of 4 with gaps of 4.
    const auto dashTop = juce::roundToInt (laneHeight * (1.0f - 50.0f / 127.0f));
    // The dashes start at row 77, so rows 78 to 125 are counted: 48 rows, about half of them dash
    // and half gap. The limit of 20 leaves room for softened dash ends.
    int greyRows = 0, darkRows = 0;
    for (int y = dashTop + 1; y < laneHeight - 1; ++y)
    {
        const auto pixel = image.getPixelAt (left + 5, y);
        EXPECT_LT (pixel.getRed() - pixel.getBlue(), 8) << "no pink at row " << y;
        (pixel.getBrightness() > 0.4f ? greyRows : darkRows)++;
    }
    EXPECT_GT (greyRows, 20);
    EXPECT_GT (darkRows, 20);
    // Compares with a column 25 pixels further right, where no stem stands, so the lane's own
    // background colour need not be known.
    EXPECT_EQ (pixelText (image, left + 5, dashTop - 10), pixelText (image, left + 30, dashTop - 10))
        << "nothing above the dashed line";
}

TEST_F (VelocityLaneTest, StemsWithinTwentyPixelsLeftOfThePointerFollowTogether)
{
    // 60 ticks are 15 pixels at this zoom.
    const auto first = addPhantomNote (1, 400, 60, 10);
    const auto second = addPhantomNote (1, 460, 62, 10);
    const auto far = addPhantomNote (1, 560, 64, 10);
    ASSERT_FLOAT_EQ (stemX (second) - stemX (first), 15.0f);

    // At x 118 the pointer is 18 pixels right of the first stem and 3 right of the second, so both
    // are set. The third stem, at x 140, lies to the right of the pointer and stays as it is.
    const auto x = (int) stemX (first) + 18;
    EXPECT_EQ (lane->findNoteAt (x), first.getTree());
    EXPECT_FALSE (lane->findNoteAt ((int) stemX (first) - 1).isValid());

    stroke (x, 27);

    EXPECT_EQ (first.getVel(), 100);
    EXPECT_EQ (second.getVel(), 100);
    EXPECT_EQ (far.getVel(), 10);
    EXPECT_EQ (sentLines(), juce::StringArray ("NOTE_VEL|3,1,C,400,60,128,F,100;3,1,C,460,62,128,F,100"));
}

TEST_F (VelocityLaneTest, ColumnEdgesAreInside)
{
    const auto note = addPhantomNote (1, 400, 60, 10); // stem at x 100

    struct Case
    {
        int x;
        bool hit;
    };
    // The column reaches from the stem's x to 20 pixels further, both ends included.
    for (const auto& c : { Case { 99, false }, Case { 100, true }, Case { 120, true }, Case { 121, false } })
    {
        SCOPED_TRACE ("x " + std::to_string (c.x));
        EXPECT_EQ (lane->findNoteAt (c.x).isValid(), c.hit);
    }
    juce::ignoreUnused (note);
}

TEST_F (VelocityLaneTest, NoteCrossedTwiceIsListedOnceWithItsLastValue)
{
    const auto note = addScoreNote (1, 0, 60, 4);
    const auto other = addPhantomNote (1, 200, 61, 30);

    // The stems stand at x 0 and x 50. The press gives the first note 117, the drag to 60 gives
    // the second 117, and the way back sets the first to 127 - 117 = 10. The message keeps the
    // order of first contact, with the value each note ended on.
    press (5, 10);
    drag (60, 10);
    drag (5, 117);
    release (5, 117);

    EXPECT_EQ (note.getSoundVel(), 10);
    EXPECT_EQ (other.getVel(), 117);
    EXPECT_EQ (sentLines(), juce::StringArray ("NOTE_VEL|3,1,W,7,4,,T,10;3,1,C,200,61,128,F,117"));
}

TEST_F (VelocityLaneTest, DragOutsideTheLaneClampsTheValue)
{
    const auto note = addPhantomNote (1, 0, 60, 30);

    press (3, 60);
    drag (3, 500);
    EXPECT_EQ (note.getVel(), 0);
    drag (3, -80);
    EXPECT_EQ (note.getVel(), 127);
    release (3, -80);

    // The 0 set on the way is not reported; the host receives the value the stroke ended with.
    EXPECT_EQ (sentLines(), juce::StringArray ("NOTE_VEL|3,1,C,0,60,128,F,127"));
}

TEST_F (VelocityLaneTest, EmptyStrokeSendsAnEmptyMessage)
{
    addPhantomNote (1, 0, 60, 30);

    // x 300 is far from the note at x 0. The stroke is still reported, as a message without
    // entries, for the left and the right button alike.
    stroke (300, 50);
    stroke (300, 50, true);

    EXPECT_EQ (sentLines(), juce::StringArray ({ "NOTE_VEL|", "NOTE_VEL|" }));
}

TEST_F (VelocityLaneTest, ResetOfAPhantomNoteLeavesItsVelocity)
{
    auto note = addPhantomNote (2, 0, 60, 80);
    note.setUseSoundVel (true);
    note.setSoundVel (90);

    stroke ((int) stemX (note) + 2, 10, true);

    EXPECT_EQ (note.getVel(), 80);
    EXPECT_EQ (note.getSoundVel(), -1);
    EXPECT_FALSE (note.getUseSoundVel());
    EXPECT_EQ (lane->getEditMode(), tracker::ve::VelLane::reset);
    // The entry carries the written velocity 80, where a score note after a reset reports -1.
    EXPECT_EQ (sentLines(), juce::StringArray ("NOTE_VEL|3,2,C,0,60,128,F,80"));
}

TEST_F (VelocityLaneTest, SoundDeltaMovesTheStemButNotTheTag)
{
    auto note = addScoreNote (1, 512, 60, 0);
    note.setSoundDelta (64);

    // 512 + 64 = 576 ticks, which is x 144. The stem follows the moment the note sounds.
    EXPECT_EQ (lane->getNoteTicks (note.getTree()), 576);
    EXPECT_FLOAT_EQ (stemX (note), 144.0f);

    // The written position (x 128) is left of the stem's column.
    stroke (130, 0);
    EXPECT_FALSE (note.getUseSoundVel());

    stroke (150, 63);
    EXPECT_TRUE (note.getUseSoundVel());
    EXPECT_EQ (note.getSoundVel(), 64);

    // The tag stays with the written position, tick 512 at x 128, even though the stem was hit at
    // its shifted place.
    auto& tag = lane->getValueTag();
    EXPECT_EQ (tag.getPoser(), model::Poser (1, 512));
    EXPECT_EQ (tag.getLabel(), "64");
    // Written x 128, minus half the tag's width.
    EXPECT_EQ (tag.getBounds().getX(), 116.0f);
}

TEST_F (VelocityLaneTest, PhantomNoteStemIsDrawnAtItsWrittenPosition)
{
    auto note = addPhantomNote (1, 512, 60, 127);
    note.setSoundDelta (64);
    // The delta that moves a score note to 576 leaves a phantom note at 512.
    EXPECT_EQ (lane->getNoteTicks (note.getTree()), 512);

    // A note whose bar is missing stands at tick 0.
    auto lost = addPhantomNote (9, 512, 60, 127);
    EXPECT_EQ (lane->getNoteTicks (lost.getTree()), 0);
}

TEST_F (VelocityLaneTest, HoverAndPressChooseTheEditMode)
{
    addPhantomNote (1, 400, 60, 10); // stem at x 100
    const auto move = [this] (int x)
    { lane->mouseMove (mouseAt (*lane, x, 20, {}, {})); };

    move (105);
    EXPECT_EQ (lane->getEditMode(), tracker::ve::VelLane::set);
    move (300);
    EXPECT_EQ (lane->getEditMode(), tracker::ve::VelLane::none);

    // No stem is near x 300, yet the right button chooses reset: the mode follows the button, not
    // the note.
    press (300, 20, true);
    EXPECT_EQ (lane->getEditMode(), tracker::ve::VelLane::reset);
    release (300, 20);

    // The middle button alone keeps the mode the hover left.
    move (105);
    lane->mouseDown (mouseAt (*lane, 105, 20, juce::ModifierKeys (juce::ModifierKeys::middleButtonModifier), {}));
    EXPECT_EQ (lane->getEditMode(), tracker::ve::VelLane::set);
}

TEST_F (VelocityLaneTest, PaintsStemsByKind)
{
    auto scoreNote = addScoreNote (1, 0, 60, 0);
    scoreNote.setUseSoundVel (true);
    scoreNote.setSoundVel (127);
    addPhantomNote (1, 400, 62, 64);
    addScoreNote (1, 800, 64, 1); // no playback velocity

    // The stems stand at x 0, 100 and 200. The full-value stem fills the lane's height, so row 60
    // lies inside it: x 4 hits the filling and x 0 the outline.
    const auto image = render();

    EXPECT_EQ (pixelText (image, 0, 0), "ff000000") << "top line";
    EXPECT_EQ (pixelText (image, 4, 60), "ffff007f") << "pink score-note stem";
    EXPECT_EQ (pixelText (image, 0, 60), "ff000000") << "stem outline";
    // Value 64 of 127 rows: 64 rows high, from row 63.
    EXPECT_EQ (pixelText (image, 104, 100), "ff39d939") << "green phantom stem";
    EXPECT_NE (pixelText (image, 104, 50), "ff39d939") << "above the phantom stem";
}

TEST_F (VelocityLaneTest, StemPictureIsShadowThenStemThenOutline)
{
    // The stem painter fills only what stays visible; the picture must be the plain sequence.
    for (const auto value : { -3, 0, 1, 2, 3, 64, 126, 127, 140 })
    {
        for (const auto pos : { 400, 401, 402 }) // x 100, 100.25, 100.5
        {
            SCOPED_TRACE ("value " + std::to_string (value) + ", pos " + std::to_string (pos));
            track.clearNotes();
            const auto note = addPhantomNote (1, pos, 60, value);

            // Two different colours behind the stem, because the shadow is translucent and a pixel
            // painted or left out by mistake shows against at least one of them.
            const auto backdrop = [] (juce::Graphics& g)
            {
                g.fillAll (juce::Colour (0xff808080));
                g.setColour (juce::Colour (0xff2040c0));
                g.fillRect (95, 0, 30, 70);
            };

            auto actual = makeCanvas (laneWidth, laneHeight);
            {
                juce::Graphics g (actual);
                backdrop (g);
                lane->paintStem (g, note.getTree());
            }

            auto expected = makeCanvas (laneWidth, laneHeight);
            {
                juce::Graphics g (expected);
                backdrop (g);
                const auto x = juce::roundToInt (stemX (note));
                // For the value 140 this is -13: the stem starts above the picture and is cut off
                // at its edge.
                const auto top = laneHeight - value;
                // A negative height draws nothing (JUCE asserts on it).
                if (value >= 0)
                {
                    g.setColour (juce::Colour (0x33000000));
                    g.fillRect (x + 1, top + 1, 10, value);
                    g.setColour (juce::Colour (0xff39d939));
                    g.fillRect (x, top, 10, value);
                    g.setColour (juce::Colour (0xff000000));
                    g.drawRect (x, top, 10, value, 1);
                }
            }

            int differing = 0;
            // The stem and its shadow take x 100 to 110; the wider range also catches paint beside
            // them.
            for (int y = 0; y < laneHeight; ++y)
                for (int x = 90; x < 130; ++x)
                    if (actual.getPixelAt (x, y) != expected.getPixelAt (x, y))
                        ++differing;
            EXPECT_EQ (differing, 0);
        }
    }
}

TEST_F (VelocityLaneTest, UnsetStemIsTheDashedLine)
{
    for (const auto height : { 127, 100, 33 })
    {
        for (const auto pos : { 400, 401, 402 })
        {
            SCOPED_TRACE ("height " + std::to_string (height) + ", pos " + std::to_string (pos));
            // The start of the line scales with the lane: at height 100 it lies at 100 * 77 / 127,
            // about row 60.6.
            lane->setSize (laneWidth, height);
            track.clearNotes();
            const auto note = addScoreNote (1, pos, 60, 0);

            auto actual = makeCanvas (laneWidth, height);
            {
                juce::Graphics g (actual);
                g.fillAll (juce::Colour (0xff202020));
                lane->paintStem (g, note.getTree());
            }

            auto expected = makeCanvas (laneWidth, height);
            {
                juce::Graphics g (expected);
                g.fillAll (juce::Colour (0xff202020));
                // The middle of the ten pixel wide stem, left unrounded, so at x 100.25 the line
                // covers two pixel columns in part.
                const auto x = stemX (note) + 5.0f;
                const auto h = (float) height;
                const float dashes[] = { 4.0f, 4.0f };
                g.setColour (juce::Colour (0xffcccccc));
                g.drawDashedLine ({ x, h * (1.0f - 50.0f / 127.0f), x, h }, dashes, 2, 1.0f);
            }

            // The same coverage up to the renderer's rounding at dash ends cut inside a pixel.
            int largestDifference = 0;
            // Background and line are both greys, so comparing the red channel is enough.
            for (int y = 0; y < height; ++y)
                for (int x = 95; x < 120; ++x)
                    largestDifference = std::max (largestDifference,
                                                  std::abs (actual.getPixelAt (x, y).getRed() - expected.getPixelAt (x, y).getRed()));
            EXPECT_LE (largestDifference, 3);
        }
    }
}

TEST_F (VelocityLaneTest, ContainerGivesTheLaneItsArea)
{
    tracker::ve::VelCon con (port, track.getTree());
    con.setBounds (0, 0, 300, 90);

    // The container starts hidden with its lane already visible inside, so showing the container
    // is enough to show the lane.
    EXPECT_FALSE (con.isVisible());
    EXPECT_TRUE (con.getLane().isVisible());
    EXPECT_EQ (con.getLane().getBounds(), juce::Rectangle<int> (0, 0, 300, 90));
}

TEST_F (VelocityLaneTest, Screenshot)
{
    auto set = addScoreNote (1, 128, 60, 0);
    set.setUseSoundVel (true);
    set.setSoundVel (100);
    auto chordNote = addScoreNote (1, 128, 64, 1);
    chordNote.setUseSoundVel (true);
    chordNote.setSoundVel (100);
    addPhantomNote (1, 512, 62, 70);
    addPhantomNote (1, 768, 65, 30);
    addScoreNote (2, 0, 67, 2);
    addScoreNote (2, 256, 69, 3);
    addPhantomNote (2, 512, 71, 115);
    lane->setSize (laneWidth, 160);

    // Pressed so that the value tag is in the picture. At height 160 the y of 40 scales to 31.75,
    // rounds to 32 and sets both chord notes to 95 in place of 100.
    press ((int) stemX (set) + 3, 40);
    release ((int) stemX (set) + 3, 40);

    // As in the editor: over the dark track pane, shown at twice the size.
    auto image = makeCanvas (lane->getWidth() * 2, lane->getHeight() * 2);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff3a3a3a));
        g.addTransform (juce::AffineTransform::scale (2.0f));
        lane->paintEntireComponent (g, true);
    }
    EXPECT_TRUE (saveScreenshotPng (image, "velocity-lane.png"));
}

//==============================================================================
class TabListener final : public tracker::TrackerHubMsgListener
{
public:
    // Keeps the type alone, which is enough to tell the tab's two messages apart.
    void handleMessage (const tracker::TrackerHubMsg& message) override { types.push_back (message.type); }
    std::vector<int> types;
};

TEST_F (VelocityLaneTest, VelocityTabTogglesTheLanesAndLightsItsFace)
{
    tracker::ve::VelTab tab;
    tab.setSize (40, 20);
    TabListener hub;
    tab.addListener (&hub);

    // Paints the tab afresh on every call, so the colour read is that of its present state.
    const auto faceAt = [&tab]
    {
        auto image = makeCanvas (40, 20);
        juce::Graphics g (image);
        tab.paintEntireComponent (g, true);
        return image.getPixelAt (4, 10);
    };
    const auto base = juce::Colour (0xffad286f);
    // White at 0x66 of 255, that is 40 percent, laid over the base colour. The comparison allows
    // two levels per channel for rounding while blending.
    const auto lit = base.overlaidWith (juce::Colour (0x66ffffff));
    const auto near = [] (juce::Colour a, juce::Colour b)
    { return std::abs (a.getRed() - b.getRed()) <= 2 && std::abs (a.getGreen() - b.getGreen()) <= 2 && std::abs (a.getBlue() - b.getBlue()) <= 2; };

    EXPECT_TRUE (near (faceAt(), base)) << faceAt().toDisplayString (true);

    const auto click = [&tab]
    { tab.mouseDown (mouseAt (tab, 5, 5, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), { 5.0f, 5.0f })); };
    click();
    EXPECT_EQ (tab.getState(), 1);
    EXPECT_TRUE (near (faceAt(), lit)) << faceAt().toDisplayString (true);

    click();
    EXPECT_EQ (tab.getState(), 0);
    EXPECT_TRUE (near (faceAt(), base)) << faceAt().toDisplayString (true);

    // The click that lights the tab sends type 0, and the click that puts it out sends type 1.
    EXPECT_EQ (hub.types, (std::vector<int> { 0, 1 }));
}

} // namespace
} // namespace tsl::test
