/*
 * Drives the ruler of a time port with synthetic mouse events and checks the effects in the score,
 * in the transport, in the lines written to the host's outbox and in the painted pixels. The
 * fixture builds a four-bar score and the port that shows it, and its helpers turn a bar and tick
 * into an x and then into an event. Events go straight to the ruler, which hands them on when the
 * play-from button or a hit-point label lies under the pointer. Deferred work runs when a test
 * calls pump. Sent lines pile up in the outbox, so loops that check them delete its file first.
 */
#include "TimeAxisTestSupport.h"

#include "comm/Comm.h"
#include "comm/HostScoreLoader.h"
#include "comm/MailboxFiles.h"
#include "comm/StructuredTextReader.h"
#include "gui/FakeDesktopAccess.h"
#include "model/HitPoint.h"
#include "model/Identifiers.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/Transport.h"
#include "support/FakeApplication.h"
#include "support/GuestOutbox.h"
#include "support/GuiTestSupport.h"
#include "support/TempProgramTree.h"
#include "tracker/ruler/HitPointForm.h"
#include "tracker/ruler/Ruler.h"
#include "tracker/timePort/TimePort.h"

#include <gtest/gtest.h>

#include <vector>

namespace tsl::test
{
namespace
{

// The link needs a handler for host messages. These tests look at what goes out to the host, so
// whatever arrives for a product is dropped.
struct NoProducts final : IProductMessageHandler
{
    void processHostMessageStr (const juce::String&, const juce::String&, const juce::String&) override { }
};

// Keeps a copy of each message in the order of arrival, so that a test can check a whole drag
// after it has ended.
class ZoomRecorder final : public tracker::ruler::RulerMsgListener
{
public:
    void handleMessage (const tracker::ruler::RulerMsg& message) override { messages.push_back (message); }
    std::vector<tracker::ruler::RulerMsg> messages;
};

using tracker::ruler::HitPointLabel;
using tracker::ruler::Ruler;

const juce::ModifierKeys none;
const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier);

// Pixels per tick. 0.15625 is 5/32, which a float holds exactly: a bar of 1024 ticks is 160 px
// wide and a quarter of 256 ticks is 40 px.
constexpr float zoom = 0.15625f;

// The x of a tick of a bar of 1024 ticks in the test score.
float xOf (int barId, int tick)
{
    // Bars are numbered from 1, so bar 1 starts at x 0. For example, bar 2, tick 700 gives (1024 +
    // 700) * 0.15625 = 269.375. A tick of 1024 or more runs on into the next bar, which the cases
    // past the end of the score use.
    return (float) ((barId - 1) * 1024 + tick) * zoom;
}

// Runs the message loop for 20 ms, so that button clicks, text field updates and delayed deletions
// that are waiting in the queue take place before the next check.
void pump()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

// A time port over four 4/4 bars of 1024 ticks at the default zoom, not scrolled, inside a
// parent at (37, 53) so that screen and ruler positions differ; the host link writes into
// a temporary mailbox, and the desktop is a fake one.
class RulerTest : public WidgetTest
{
protected:
    RulerTest()
    {
        // The folder has to exist before a test makes the ruler send something, because messages
        // to the host are files written below it.
        comm::getMailboxFolder().createDirectory();
        application = FakeApplication::create (&link);

        // Four bars of 160 px end at x 640. The port is 800 px wide, so a strip right of the score
        // stays free for clicks and pixels past its end.
        for (int barId = 1; barId <= 4; ++barId)
            timeAxis::addBar (score, barId, 1024);

        holder.setBounds (37, 53, 900, 300);
        holder.addAndMakeVisible (port);
        port.setBounds (0, 0, 800, 200);
        // xOf holds only for this zoom and for scroll position 0. A test that changes either one
        // can no longer use it to find positions.
        port.setZoomX (zoom);
        port.setScrollX (0.0f, false);
    }

    // Runs what is still queued while the members exist. This body is executed before they are
    // destroyed, so a late callback still finds the score, the port and the link.
    ~RulerTest() override { pump(); }

    Ruler& ruler() { return port.getRuler(); }

    // Returns what has been sent since the outbox file was last deleted, oldest first. Reading
    // does not empty it: after PLAY_FROM and STOP a second call gives both lines.
    static juce::StringArray sentLines() { return readGuestOutboxTexts(); }

    // The position is in the ruler's own coordinates. The event names the ruler as both target and
    // originator and takes downAt as the place of the press, so downAt must be set before a drag
    // or release is built.
    juce::MouseEvent eventAt (juce::Point<float> position, juce::ModifierKeys mods) const
    {
        const auto now = juce::Time::getCurrentTime();
        // getRuler is reached through a non-const port, while this helper is const, so the cast
        // gives the mutable component that the event needs.
        auto& target = const_cast<RulerTest*> (this)->port.getRuler();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &target, &target, now, downAt, now, 1, false);
    }

    void move (float x, float y, juce::ModifierKeys mods = {})
    {
        // Without a button held the pointer's own place serves as the press position, so that no
        // value is left over from an earlier press.
        downAt = { x, y };
        ruler().mouseMove (eventAt ({ x, y }, mods));
    }

    void press (float x, float y, juce::ModifierKeys mods = {})
    {
        downAt = { x, y };
        // The modifiers are kept until the next press, so drag and release carry the same Ctrl or
        // Shift without being told again.
        heldMods = mods.withFlags (juce::ModifierKeys::leftButtonModifier);
        ruler().mouseDown (eventAt ({ x, y }, heldMods));
    }

    void drag (float x, float y) { ruler().mouseDrag (eventAt ({ x, y }, heldMods)); }

    void release (float x, float y) { ruler().mouseUp (eventAt ({ x, y }, heldMods.withoutMouseButtons())); }

    // What a real click does: the pointer arrives, presses and lets go.
    void click (float x, float y, juce::ModifierKeys mods = {})
    {
        move (x, y, mods);
        press (x, y, mods);
        release (x, y);
    }

    // Sets the properties before the node joins the score, because the ruler makes its label as
    // soon as the list grows. The returned object refers to the same node, so a test can read
    // later changes through it.
    model::HitPoint addHitPoint (int id, int barId, int pos, const juce::String& label)
    {
        model::HitPoint hitPoint { juce::ValueTree (ids::HITPOINT) };
        hitPoint.setId (id);
        hitPoint.setBarId (barId);
        hitPoint.setPos (pos);
        hitPoint.setLabel (label);
        // Tests look up the label right after this call, without pumping, so the label has to
        // appear synchronously.
        model::appendHitPoint (score.getHitPointList(), hitPoint.getTree());
        return hitPoint;
    }

    // Finds the label through its node and not through its text or id: two ValueTree objects are
    // equal only if they refer to the same shared node. The reference lasts as long as the ruler
    // keeps that label, so look it up again after the list has been replaced.
    HitPointLabel& labelOf (const model::HitPoint& hitPoint)
    {
        for (auto& label : ruler().getLabels())
            if (label->hitPoint && label->hitPoint->getTree() == hitPoint.getTree())
                return *label;

        throw std::runtime_error ("no label");
    }

    // Clicks the middle of a label, and lets the message loop run as it would before the
    // user's next action (the text field takes its text asynchronously too).
    void clickLabel (const model::HitPoint& hitPoint)
    {
        // Fifty pixels right of the hit point is well inside the label, and y 34 is in the lower
        // half of the ruler. For a hit point at the start of bar 2 the click lands at x 210.
        click (xOf (hitPoint.getBarId(), hitPoint.getPos()) + 50.0f, 34.0f);
        pump();
    }

    // Paints the ruler with its children into an image of its own size, so that pixel coordinates
    // equal ruler coordinates.
    juce::Image render()
    {
        auto image = makeCanvas (ruler().getWidth(), ruler().getHeight());
        juce::Graphics g (image);
        ruler().paintEntireComponent (g, true);
        return image;
    }

    // The order of the members matters. They are built from top to bottom and destroyed the other
    // way round, so the temporary folders outlast the link, and the score, the transport and the
    // holder outlast the port that uses them.
    TempProgramTree programTree;
    NoProducts products;
    comm::Comm link { juce::ValueTree ("APP_STATE"), products };
    // Filled in the constructor body, since it takes the address of the finished link. Being
    // declared after the link, it is also gone before the link is.
    std::unique_ptr<FakeApplication> application;
    model::Score score { juce::ValueTree (ids::SCORE) };
    model::Transport transport;
    juce::Component holder;
    tracker::timePort::TimePort port { score, transport, juce::ValueTree ("TRACKER") };
    juce::Point<float> downAt;
    juce::ModifierKeys heldMods;
};

//==============================================================================
// Play line and play-from position

TEST_F (RulerTest, LowerRulerClickSetsThePlayLineAtTheStartOfItsBeat)
{
    struct Case
    {
        const char* name;
        int denominator; // of bar 2
        float x;
        juce::ModifierKeys mods;
        juce::String sent; // empty: nothing changes
    };
    // A beat is 1024 / denominator ticks, and the tick is rounded down to a multiple of it. Tick
    // 700 gives 2 * 256 = 512 in quarters and 5 * 128 = 640 in eighths. A denominator of zero,
    // below zero or above 1024 gives no usable beat length, so quarters are used: 900 becomes 768
    // and 300 becomes 256.
    const Case cases[] = {
        { "4/4, tick 700", 4, xOf (2, 700), none, "SET_PLAY_LINE_POS|2,512" },
        { "Ctrl keeps the tick", 4, xOf (2, 700), ctrl, "SET_PLAY_LINE_POS|2,700" },
        { "6/8 beats in eighths", 8, xOf (2, 700), none, "SET_PLAY_LINE_POS|2,640" },
        { "a whole-note beat", 1, xOf (2, 700), none, "SET_PLAY_LINE_POS|2,0" },
        { "denominator 0 beats in quarters", 0, xOf (2, 700), none, "SET_PLAY_LINE_POS|2,512" },
        { "denominator above 1024 beats in quarters", 2048, xOf (2, 900), none, "SET_PLAY_LINE_POS|2,768" },
        { "negative denominator beats in quarters", -4, xOf (2, 300), none, "SET_PLAY_LINE_POS|2,256" },
        { "the last tick of the score", 4, xOf (4, 1023), none, "SET_PLAY_LINE_POS|4,768" },
        { "at the end of the score", 4, xOf (4, 1024), none, {} },
        { "right of the end", 4, xOf (4, 1024) + 50.0f, none, {} },
        { "left of bar 1", 4, -3.0f, none, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Only bar 2 changes its meter, and each case sets it anew, so nothing carries over from
        // the case before.
        model::Bar (score.getBar (2)).setMeter (6, c.denominator);
        comm::getGuestOutboxFile().deleteFile();
        // Starts from a known position with the transport playing. That makes both outcomes
        // visible: a click that counts moves the positions and stops playback, and one outside the
        // score must leave all of it as it was.
        transport.setPlayFromPoser ({ 1, 0 });
        transport.setPlayLinePoser ({ 1, 0 });
        transport.play();

        click (c.x, 30.0f, c.mods);

        if (c.sent.isEmpty())
        {
            EXPECT_EQ (sentLines(), juce::StringArray());
            EXPECT_EQ (transport.getPlayFromPoser(), model::Poser (1, 0));
            EXPECT_EQ (transport.getPlayLinePoser(), model::Poser (1, 0));
            EXPECT_TRUE (transport.isPlaying());
            continue;
        }

        EXPECT_EQ (sentLines(), juce::StringArray (c.sent));
        // The part after the bar sign is the position in text form, so "SET_PLAY_LINE_POS|2,512"
        // gives bar 2, tick 512. The transport is then held to the same position that the host was
        // told.
        const auto expected = model::Poser::fromString (c.sent.fromFirstOccurrenceOf ("|", false, false));
        EXPECT_EQ (transport.getPlayFromPoser(), expected);
        EXPECT_EQ (transport.getPlayLinePoser(), expected);
        EXPECT_FALSE (transport.isPlaying()) << "a click stops the local transport";
        EXPECT_EQ (ruler().getPlayFromBtn().getPlayFromPoser(), expected) << "the button follows the transport";
        EXPECT_FLOAT_EQ (ruler().getPlayFromBtn().getX(), xOf (expected.barId, expected.pos));
    }
}

TEST_F (RulerTest, HoverOutlineShowsWhereAClickWouldGo)
{
    transport.setPlayFromPoser ({ 1, 0 });

    struct Case
    {
        const char* name;
        float x, y;
        juce::ModifierKeys mods;
        bool shown;
        model::Poser at;
    };
    const Case cases[] = {
        { "lower half, snapped", xOf (2, 700), 30.0f, none, true, { 2, 512 } },
        { "upper half hides it", xOf (2, 700), 20.0f, none, false, {} },
        { "Ctrl hides it", xOf (2, 700), 30.0f, ctrl, false, {} },
        { "past the end hides it", xOf (4, 1030), 30.0f, none, false, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case begins with the outline shown in bar 3, so that a hidden outline is the effect
        // of the second move and not the state it started in.
        move (xOf (3, 100), 30.0f);
        ASSERT_TRUE (ruler().getPlayFromBtn().isHoverShown());
        move (c.x, c.y, c.mods);
        EXPECT_EQ (ruler().getPlayFromBtn().isHoverShown(), c.shown);
        if (c.shown)
        {
            EXPECT_EQ (ruler().getPlayFromBtn().getHoverPoser(), c.at);
        }
    }

    // Shift leaves the outline as it was; leaving the ruler hides it.
    move (xOf (3, 100), 30.0f);
    move (xOf (2, 100), 30.0f, shift);
    // The pointer has gone to bar 2, but the outline still stands at the start of bar 3, where the
    // move without Shift had put it.
    EXPECT_EQ (ruler().getPlayFromBtn().getHoverPoser(), model::Poser (3, 0));
    ruler().mouseExit (eventAt ({ 900.0f, 30.0f }, none));
    EXPECT_FALSE (ruler().getPlayFromBtn().isHoverShown());

    // At the play-from position itself the outline is not drawn.
    const auto withoutOutline = render();
    // Tick 200 snaps down to 0, which is the play-from position. The outline then counts as shown,
    // so isHoverShown alone does not tell whether something is drawn.
    move (xOf (1, 200), 30.0f);
    ASSERT_TRUE (ruler().getPlayFromBtn().isHoverShown());
    ASSERT_EQ (ruler().getPlayFromBtn().getHoverPoser(), model::Poser (1, 0));
    const auto atPlayFrom = render();
    move (xOf (3, 100), 30.0f);
    const auto elsewhere = render();
    // Bar 3 starts at 2048 * 0.15625 = 320, and the outline hovering there has its left edge on
    // that pixel.
    const auto outlineX = (int) xOf (3, 0);
    EXPECT_EQ (pixelText (atPlayFrom, outlineX, 30), pixelText (withoutOutline, outlineX, 30));
    EXPECT_EQ (pixelText (elsewhere, outlineX, 30), "ff95c11f") << "the outline's left edge";
}

TEST_F (RulerTest, UpperRulerDragZoomsAroundThePressedTick)
{
    ZoomRecorder recorder;
    ruler().addListener (&recorder);

    // A press at y 10 is in the upper half and starts a zoom drag. The tick under it is 300 /
    // 0.15625 = 1920, and that tick stays the anchor for the whole drag.
    press (300.0f, 10.0f);
    EXPECT_TRUE (ruler().isZoomDragging());
    drag (300.0f, 110.0f);
    drag (300.0f, -40.0f);
    // Each whole pixel of vertical distance from the press adds 0.005 to the zoom. 100 px down
    // gives 0.15625 + 0.5 = 0.65625 and 50 px up gives 0.15625 - 0.25 = -0.09375. The 0.4 px here
    // count as none, so the zoom is back at its starting value.
    drag (300.0f, 10.4f);
    release (300.0f, 110.0f);
    EXPECT_FALSE (ruler().isZoomDragging());
    // The button is up by now, so this drag must not add a fourth message.
    drag (300.0f, 150.0f);

    ASSERT_EQ (recorder.messages.size(), 3u);
    // The negative value is intended: the ruler reports the computed zoom without limiting it, so
    // a listener has to expect values of zero and below.
    const float expectedZoom[] = { 0.65625f, -0.09375f, 0.15625f };
    for (size_t i = 0; i < recorder.messages.size(); ++i)
    {
        SCOPED_TRACE (i);
        const auto& message = recorder.messages[i];
        EXPECT_FLOAT_EQ (message.zoomX, expectedZoom[i]);
        EXPECT_FLOAT_EQ (message.anchorX, 300.0f);
        EXPECT_FLOAT_EQ (message.anchorTicks, 1920.0f) << "the tick under the press";
        EXPECT_FALSE (message.ignore);
    }
    EXPECT_EQ (sentLines(), juce::StringArray()) << "zooming sends nothing to the host";

    // The press x is rounded to whole pixels, halves to even.
    recorder.messages.clear();
    press (300.5f, 5.0f);
    drag (300.5f, 6.0f);
    ASSERT_EQ (recorder.messages.size(), 1u);
    EXPECT_FLOAT_EQ (recorder.messages[0].anchorX, 300.0f);
}

//==============================================================================
// Play-from button

TEST_F (RulerTest, PlayFromButtonPlaysFromItsPositionAndStops)
{
    transport.setPlayFromPoser ({ 1, 0 });
    // The play line is put elsewhere on purpose, so that its jump to bar 1 shows that playback
    // starts from the button's position.
    transport.setPlayLinePoser ({ 3, 0 });
    auto& button = ruler().getPlayFromBtn();
    EXPECT_EQ (button.getBounds(), juce::Rectangle<float> (0.0f, 21.0f, 18.0f, 18.0f));

    // (7, 29) lies in both the triangle and the square, (11, 32) only in the square.
    auto image = render();
    // Pixels are compared as alpha, red, green and blue in hex. The two lamp colours tell the
    // stopped state from the playing one.
    EXPECT_EQ (pixelText (image, 4, 30), "ff95c11f") << "green lamp";
    EXPECT_EQ (pixelText (image, 7, 29), "ffffffff") << "triangle";
    EXPECT_EQ (pixelText (image, 11, 32), "ff95c11f") << "no square";
    EXPECT_EQ (pixelText (image, 3, 23), "ff006633") << "green body beside the lamp";

    click (9.0f, 30.0f);
    EXPECT_EQ (sentLines(), juce::StringArray ("PLAY_FROM|1,0"));
    EXPECT_TRUE (transport.isPlaying());
    EXPECT_EQ (transport.getPlayLinePoser(), model::Poser (1, 0));
    EXPECT_TRUE (button.isPlaying());

    image = render();
    EXPECT_EQ (pixelText (image, 4, 30), "ffe30613") << "red lamp";
    EXPECT_EQ (pixelText (image, 7, 29), "ffffffff") << "square";
    EXPECT_EQ (pixelText (image, 11, 32), "ffffffff") << "square";

    // The same spot now stops, because the button acts on the transport's state at the time of the
    // press. A ruler click here would have sent SET_PLAY_LINE_POS instead.
    click (9.0f, 30.0f);
    EXPECT_EQ (sentLines(), juce::StringArray ({ "PLAY_FROM|1,0", "STOP|" }));
    EXPECT_FALSE (transport.isPlaying());
    EXPECT_EQ (transport.getPlayFromPoser(), model::Poser (1, 0)) << "the press reached the button, not the ruler";

    // The button follows the transport, whoever changes it.
    transport.setPlayFromPoser ({ 2, 256 });
    EXPECT_FLOAT_EQ (button.getX(), xOf (2, 256));
    transport.play();
    EXPECT_TRUE (button.isPlaying());
}

//==============================================================================
// Region box and paint

TEST_F (RulerTest, RegionBoxShowsTheTrackNames)
{
    // Bar 4, tick 512 is at x 560, right of the widest box, which ends at x 320.
    transport.setPlayFromPoser ({ 4, 512 }); // the button out of the way
    // Asking for the track whose index equals the number of tracks creates the next one. Four
    // tracks are needed because the summary names three and then puts dots.
    for (const auto& name : { "Flute", "Oboe", "Clarinet", "Bassoon" })
        model::Track (score.getOrCreateTrack (score.getTrackList().getNumChildren())).setName (name);
    ASSERT_EQ (score.getTrackNamesSummary(), "Flute, Oboe, Clarinet, ...");

    // Dark text pixels inside the box, right of its first 25 pixels.
    const auto countTextPixels = [] (const juce::Image& image, int left, int right)
    {
        int count = 0;
        for (int x = left; x < right; ++x)
            for (int y = 23; y < 33; ++y)
                if (image.getPixelAt (x, y).getBrightness() < 0.5f)
                    ++count;
        return count;
    };

    struct Case
    {
        const char* region;
        juce::Rectangle<float> box;
        bool names;
    };
    // A region is "start|end", each a bar and tick. 150 ticks are 23.4375 px, too narrow for the
    // names. A position that cannot be read counts as x 0: "junk" starts the box at the left edge,
    // and "1;2" as the end gives it a width of 0 - 160 = -160.
    const Case cases[] = {
        { "1,0|3,0", { 0.0f, 20.0f, 320.0f, 20.0f }, true },
        { "2,0|2,150", { 160.0f, 20.0f, 23.4375f, 20.0f }, false },
        { "junk|3,0", { 0.0f, 20.0f, 320.0f, 20.0f }, true },
        { "2,0|1;2", { 160.0f, 20.0f, -160.0f, 20.0f }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.region);
        // The temporary ValueTree shares its data with the score's tree, so setting the property
        // on it changes the score and notifies the ruler.
        juce::ValueTree (score.getTree()).setProperty (ids::activeRegion, c.region, nullptr);
        EXPECT_EQ (ruler().getRanger().getBounds(), c.box);

        const auto image = render();
        // A box of negative width has no inside to sample. It is still rendered above, so painting
        // has to cope with it.
        if (c.box.getWidth() <= 0.0f)
            continue;

        const auto left = (int) c.box.getX();
        EXPECT_EQ (pixelText (image, left + (int) c.box.getWidth() - 5, 24), "ffc7d6f2");
        EXPECT_EQ (pixelText (image, left + 10, 21), "ffe1e9f8") << "highlight";
        EXPECT_EQ (pixelText (image, left + 10, 20), "ff000000") << "outline";
        // The count starts two pixels in and stops before the right edge, which leaves out the
        // black outline. Names must give more than 50 dark pixels, and the narrow box has to stay
        // at or below that.
        EXPECT_EQ (countTextPixels (image, left + 2, left + (int) c.box.getWidth() - 1) > 50, c.names);
    }
}

TEST_F (RulerTest, PaintsBarsBeatsAndTheScoreArea)
{
    const auto image = render();

    struct Case
    {
        const char* name;
        int x, y;
        const char* colour;
    };
    // Bar 2 starts at x 160 and its second beat lies 256 ticks, or 40 px, further on at x 200. The
    // score ends at x 640, so at x 700 nothing is painted and the pixel stays transparent.
    const Case cases[] = {
        { "score area", 100, 12, "ff222222" },
        { "right of the score's end", 700, 12, "00000000" },
        { "bar line of bar 2", 160, 12, "ff646464" },
        { "bar line below its top", 160, 3, "ff222222" },
        { "beat tick", 200, 35, "ff666666" },
        { "above a beat tick", 200, 31, "ff222222" },
        { "bottom line", 300, 39, "ff000000" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (image.getPixelAt (c.x, c.y).toDisplayString (true).toLowerCase(), c.colour);
    }

    // The bar numbers in white.
    int white = 0;
    // This area is just right of the line of bar 2, where its number stands. Counting pure white
    // pixels avoids depending on the exact shape of the glyphs.
    for (int x = 164; x < 180; ++x)
        for (int y = 4; y < 20; ++y)
            white += image.getPixelAt (x, y) == juce::Colours::white ? 1 : 0;
    EXPECT_GT (white, 5);
}

//==============================================================================
// Shift cursor

TEST_F (RulerTest, ShiftShowsTheHitPointCursorInTheLowerHalf)
{
    const auto rulerScreen = ruler().getScreenPosition().toFloat();
    ASSERT_EQ (rulerScreen, juce::Point<float> (37.0f, 53.0f));

    struct Case
    {
        const char* name;
        int before;
        float y;
        juce::ModifierKeys mods;
        int after;
    };
    // The row at y 20 still belongs to the upper half and y 21 is the first of the lower one.
    // Shift in the upper half leaves the cursor alone, whichever it is, while releasing Shift
    // resets it at any height.
    const Case cases[] = {
        { "Shift below", 0, 30.0f, shift, 11 },
        { "Shift just below the upper half", 0, 21.0f, shift, 11 },
        { "Shift above keeps the cursor", 0, 20.0f, shift, 0 },
        { "Shift above keeps the hit-point cursor", 11, 10.0f, shift, 11 },
        { "released", 11, 30.0f, none, 0 },
        { "released above", 11, 10.0f, none, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A change of modifiers carries no position, so the ruler asks the desktop for the pointer
        // in screen coordinates. The first call, in the lower half, brings the cursor into the
        // state the case starts from.
        desktop->mousePosition = rulerScreen + juce::Point<float> (100.0f, 30.0f);
        ruler().modifierKeysChanged (c.before == 11 ? shift : none);
        ASSERT_EQ (ruler().getCursorId(), c.before);

        desktop->mousePosition = rulerScreen + juce::Point<float> (100.0f, c.y);
        ruler().modifierKeysChanged (c.mods);
        EXPECT_EQ (ruler().getCursorId(), c.after);
    }

    desktop->mousePosition = rulerScreen + juce::Point<float> (100.0f, 30.0f);
    ruler().mouseEnter (eventAt ({ 100.0f, 30.0f }, shift));
    EXPECT_EQ (ruler().getCursorId(), 11) << "entering with Shift held";
}

//==============================================================================
// Hit points

TEST_F (RulerTest, ShiftClickAddsAnUnsnappedHitPoint)
{
    // A plain click here would snap to tick 512. With Shift the tick stays 700, since a hit point
    // may lie between beats.
    click (xOf (3, 700), 30.0f, shift);

    const auto list = score.getHitPointList();
    ASSERT_EQ (list.getNumChildren(), 1);
    const model::HitPoint added (list.getChild (0));
    EXPECT_EQ (added.getLabel(), "New hit point");
    EXPECT_EQ (added.getBarId(), 3);
    EXPECT_EQ (added.getPos(), 700);
    EXPECT_FALSE (added.hasId()) << "the host numbers it";
    ASSERT_EQ (ruler().getLabels().size(), 1u);
    EXPECT_FLOAT_EQ (ruler().getLabels()[0]->getX(), xOf (3, 700));
    // The message has the label and the position but no id, because the host is the one to assign
    // it.
    EXPECT_EQ (sentLines(), juce::StringArray ("ADD_HIT_POINT|New hit point;3,700"));
    EXPECT_EQ (transport.getPlayFromPoser(), model::Poser::null()) << "Shift does not move the play-from position";

    // Outside every bar nothing is added.
    click (-4.0f, 30.0f, shift);
    // x -4 lies before bar 1. Neither the list nor the outbox may grow, so the one line from the
    // first click is still the only one.
    EXPECT_EQ (list.getNumChildren(), 1);
    EXPECT_EQ (sentLines().size(), 1);
}

TEST_F (RulerTest, ClickingALabelSelectsItAndOpensItsForm)
{
    const auto intro = addHitPoint (7, 2, 0, "Intro");
    const auto outro = addHitPoint (8, 4, 0, "Outro");
    auto& label = labelOf (intro);
    // Rendered before the click, as the picture of the unselected label to compare with.
    const auto before = render();

    clickLabel (intro);

    EXPECT_EQ (label.selected, 1);
    auto* form = label.getForm();
    ASSERT_NE (form, nullptr);
    EXPECT_EQ (sentLines(), juce::StringArray()) << "selecting sends nothing";
    EXPECT_EQ (transport.getPlayFromPoser(), model::Poser::null()) << "the press went to the label";

    // Raised by three pixels, with four wheels.
    const auto x = (int) xOf (2, 0);
    const auto after = render();
    EXPECT_EQ (pixelText (before, x + 50, 26), "ff222222");
    EXPECT_NE (pixelText (after, x + 50, 26), "ff222222") << "the body starts at y 25";
    // Below the raised body, the middle of each wheel is dark (a small highlight turns on it).
    const auto darkest = [] (const juce::Image& image, int left)
    {
        auto brightness = 1.0f;
        for (int wx = left - 1; wx <= left + 2; ++wx)
            for (int wy = 37; wy <= 38; ++wy)
                brightness = std::min (brightness, image.getPixelAt (wx, wy).getBrightness());
        return brightness;
    };
    for (const auto wheelX : { x + 15, x + 23, x + 83, x + 91 })
    {
        SCOPED_TRACE (wheelX);
        EXPECT_LT (darkest (after, wheelX), 0.35f);
        // Only the two right-hand wheels are compared with the earlier picture. At the left ones
        // the label's own dark text could be below the limit without a wheel.
        if (wheelX > x + 50)
        {
            EXPECT_GT (darkest (before, wheelX), 0.5f) << "the yellow body, right of its text, without wheels";
        }
    }

    // The form: a window of its own below the label.
    EXPECT_TRUE (desktop->isOnDesktop (*form));
    EXPECT_TRUE ((desktop->getWindowFlags (*form) & juce::ComponentPeer::windowHasDropShadow) != 0);
    EXPECT_TRUE (form->isAlwaysOnTop());
    EXPECT_TRUE (form->isVisible());
    // A window of its own is placed in screen coordinates: the ruler's origin (37, 53) plus the
    // label's x of 160 gives 197, and the top is at 101.
    EXPECT_EQ (form->getBounds(), juce::Rectangle<int> (37 + x, 53 + 28 + 20, 200, 100));
    EXPECT_EQ (form->getTitle(), "Edit hit point");
    EXPECT_EQ (form->getEditor().getText(), "Intro");
    EXPECT_EQ (form->getEditor().getHighlightedRegion(), juce::Range<int> (0, 5)) << "all of it selected";

    struct Case
    {
        const char* name;
        juce::Component& component;
        juce::Rectangle<int> bounds;
    };
    for (const auto& c : { Case { "text field", form->getEditor(), { 10, 40, 180, 20 } },
                           Case { "Delete", form->getDeleteButton(), { 10, 70, 50, 20 } },
                           Case { "Cancel", form->getCancelButton(), { 80, 70, 50, 20 } },
                           Case { "Save", form->getSaveButton(), { 140, 70, 50, 20 } } })
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.component.getBounds(), c.bounds);
        EXPECT_TRUE (c.component.isVisible());
    }
    EXPECT_EQ (form->getDeleteButton().getButtonText(), "Delete");
    EXPECT_EQ (form->getCancelButton().getButtonText(), "Cancel");
    EXPECT_EQ (form->getSaveButton().getButtonText(), "Save");

    // Another label takes the selection and the form.
    clickLabel (outro);
    // There is at most one selected label and one form. The reference to the first label is still
    // good here, since selecting does not rebuild the labels.
    EXPECT_EQ (label.selected, 0);
    EXPECT_EQ (label.getForm(), nullptr);
    EXPECT_EQ (labelOf (outro).selected, 1);
    ASSERT_NE (labelOf (outro).getForm(), nullptr);
    EXPECT_EQ (labelOf (outro).getForm()->getEditor().getText(), "Outro");
}

TEST_F (RulerTest, TheFormRenamesDeletesAndCloses)
{
    const auto intro = addHitPoint (7, 2, 0, "Intro");
    auto& label = labelOf (intro);
    clickLabel (intro);
    auto* form = label.getForm();
    ASSERT_NE (form, nullptr);

    // Typing replaces the selected text; Return saves.
    auto& editor = form->getEditor();
    editor.insertTextAtCaret ("Verse");
    EXPECT_EQ (editor.getText(), "Verse");
    // The key goes straight to the editor and must be reported as handled. The pump afterwards
    // lets the save run if the field announces Return asynchronously.
    EXPECT_TRUE (editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    pump();
    EXPECT_EQ (intro.getLabel(), "Verse");
    // The fields are id, label and position. Renaming leaves the last one empty, while dragging a
    // label fills it in.
    EXPECT_EQ (sentLines(), juce::StringArray ("EDIT_HIT_POINT|7;Verse;"));
    EXPECT_EQ (label.getForm(), form) << "the form stays";

    form->getSaveButton().triggerClick();
    pump();
    // Saving again sends the line again even though the text is unchanged.
    EXPECT_EQ (sentLines(), juce::StringArray ({ "EDIT_HIT_POINT|7;Verse;", "EDIT_HIT_POINT|7;Verse;" }));

    form->getDeleteButton().triggerClick();
    pump();
    EXPECT_EQ (sentLines().joinIntoString ("\n"), "EDIT_HIT_POINT|7;Verse;\nEDIT_HIT_POINT|7;Verse;\nDELETE_HIT_POINT|7");
    EXPECT_EQ (score.getHitPointList().getNumChildren(), 1) << "deletion waits for the host's list";
    EXPECT_EQ (label.getForm(), form);
    EXPECT_EQ (ruler().getLabels().size(), 1u);

    // A press inside the form leaves it; outside, it goes and the label stays selected.
    desktop->pressAt (form->getSaveButton(), { 3.0f, 3.0f });
    desktop->pressAt (*form, { 3.0f, 3.0f });
    EXPECT_EQ (label.getForm(), form);
    desktop->pressAt (ruler(), { 500.0f, 10.0f });
    EXPECT_EQ (label.getForm(), nullptr);
    // The pointer may still be used here because deletion waits for the message loop. This check
    // therefore has to stay before the pump below, after which form must not be touched.
    EXPECT_FALSE (form->isVisible()) << "hidden at once, deleted later";
    EXPECT_EQ (desktop->getNumGlobalListeners(), 0u);
    EXPECT_EQ (label.selected, 1);
    pump();

    // Clicking the still selected label opens nothing; Cancel of a new form deselects.
    clickLabel (intro);
    EXPECT_EQ (label.getForm(), nullptr);
    // Clears the selection by hand, so that the next click is a first click again and opens a new
    // form.
    label.selected = 0;
    clickLabel (intro);
    form = label.getForm();
    ASSERT_NE (form, nullptr);
    form->getCancelButton().triggerClick();
    pump();
    EXPECT_EQ (label.getForm(), nullptr);
    // Cancel also takes the selection away, unlike a press outside, which only closes the form.
    EXPECT_EQ (label.selected, 0);
    EXPECT_EQ (sentLines().size(), 3) << "closing sends nothing";
}

TEST_F (RulerTest, LabelTextKeepsOutSemicolonsAndLineBreaks)
{
    const auto intro = addHitPoint (7, 2, 0, "Intro");
    clickLabel (intro);
    auto& editor = labelOf (intro).getForm()->getEditor();

    struct Case
    {
        const char* typed;
        const char* label;
    };
    // A semicolon separates the fields of a message, so it is removed from the text. Each carriage
    // return or line feed turns into one space, which is why "\r\n" leaves two. An empty label is
    // allowed and is sent as "7;;".
    const Case cases[] = { { "Verse;2", "Verse2" }, { "A\r\nB", "A  B" }, { ";", "" }, { "C;D\nE", "CD E" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        comm::getGuestOutboxFile().deleteFile();
        // With everything selected, the inserted text replaces that of the previous case instead
        // of being added to it.
        editor.selectAll();
        editor.insertTextAtCaret (c.typed);
        EXPECT_EQ (editor.getText(), c.label);
        editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        pump();
        EXPECT_EQ (intro.getLabel(), c.label);
        EXPECT_EQ (sentLines(), juce::StringArray ("EDIT_HIT_POINT|7;" + juce::String (c.label) + ";"));
    }
}

TEST_F (RulerTest, DraggingASelectedLabelMovesItsHitPoint)
{
    struct Case
    {
        const char* name;
        model::Poser at;
        bool selectFirst;
        float distance;
        juce::String sent;
        model::Poser after;
    };
    // 50 px are 320 ticks, so 512 becomes 832. 150 px are 960 ticks: 512 + 960 = 1472, which is
    // 448 in the next bar. Tick 256 of bar 1 is at x 40, so 50 px to the left ends before the
    // score, where nothing is sent and the label goes back.
    const Case cases[] = {
        { "selected, 50 px right", { 3, 512 }, true, 50.0f, "EDIT_HIT_POINT|7;Intro;3,832", { 3, 832 } },
        { "selected, across a bar line", { 3, 512 }, true, 150.0f, "EDIT_HIT_POINT|7;Intro;4,448", { 4, 448 } },
        { "not selected", { 3, 512 }, false, 50.0f, {}, { 3, 512 } },
        { "dropped left of bar 1", { 1, 256 }, true, -50.0f, {}, { 1, 256 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Emptying the list drops the label of the previous case together with its selection and
        // form, so each case starts with a fresh, unselected one.
        score.getHitPointList().removeAllChildren (nullptr);
        const auto intro = addHitPoint (7, c.at.barId, c.at.pos, "Intro");
        auto& label = labelOf (intro);
        if (c.selectFirst)
        {
            clickLabel (intro);
            ASSERT_EQ (label.selected, 1);
        }
        comm::getGuestOutboxFile().deleteFile();

        // The label is gripped 5 px right of its left edge. That offset has to be kept during the
        // drag, otherwise the label would jump to the pointer.
        const auto x = xOf (c.at.barId, c.at.pos) + 5.0f;
        move (x, 34.0f);
        press (x, 34.0f);
        // Two steps instead of one show that each drag is measured from the press: adding up the
        // distances would carry the label too far.
        drag (x + c.distance / 2.0f, 34.0f);
        drag (x + c.distance, 34.0f);
        if (c.selectFirst)
        {
            EXPECT_EQ ((int) label.getX(), (int) (x - 5.0f + c.distance)) << "the label follows the pointer";
        }
        release (x + c.distance, 34.0f);

        EXPECT_EQ (sentLines(), c.sent.isEmpty() ? juce::StringArray() : juce::StringArray (c.sent));
        EXPECT_EQ (model::Poser (intro.getBarId(), intro.getPos()), c.after);
        EXPECT_FLOAT_EQ (label.getX(), xOf (c.after.barId, c.after.pos)) << "the label sits on its hit point";
        // The pointer is in the lower half, where a click on the bare ruler would have set the
        // play-from position, even for a label that is not selected.
        EXPECT_EQ (transport.getPlayFromPoser(), model::Poser::null()) << "the ruler itself heard nothing";
    }
}

TEST_F (RulerTest, AHitPointWithoutHostIdCannotBeChangedYet)
{
    click (xOf (3, 700), 30.0f, shift);
    const model::HitPoint added (score.getHitPointList().getChild (0));
    auto& label = labelOf (added);
    // Drops the ADD_HIT_POINT line, so that the empty outbox at the end speaks for the rename, the
    // deletion and the drag alone.
    comm::getGuestOutboxFile().deleteFile();

    clickLabel (added);
    ASSERT_EQ (label.selected, 1);
    auto* form = label.getForm();
    ASSERT_NE (form, nullptr);
    form->getEditor().insertTextAtCaret ("Bridge");
    // Without an id the host could not tell which hit point is meant. Save and delete therefore do
    // nothing, and the local label keeps its text as well, so that score and host do not drift
    // apart.
    form->save();
    form->deleteHitPoint();
    EXPECT_EQ (added.getLabel(), "New hit point");

    const auto x = xOf (3, 700) + 5.0f;
    move (x, 34.0f);
    press (x, 34.0f);
    drag (x + 50.0f, 34.0f);
    release (x + 50.0f, 34.0f);
    // The drag would have moved it by 320 ticks to 1020. Without an id it returns to tick 700.
    EXPECT_EQ (model::Poser (added.getBarId(), added.getPos()), model::Poser (3, 700));
    EXPECT_EQ (sentLines(), juce::StringArray());

    // Once the host's list has numbered it, it can.
    score.getHitPointList().removeAllChildren (nullptr);
    // Zero is a valid id, so a missing id must be recognised by its absence and not by its value.
    const auto numbered = addHitPoint (0, 3, 700, "New hit point");
    clickLabel (numbered);
    labelOf (numbered).getForm()->deleteHitPoint();
    EXPECT_EQ (sentLines(), juce::StringArray ("DELETE_HIT_POINT|0"));
}

TEST_F (RulerTest, TheHostsListReplacesEveryLabel)
{
    addHitPoint (7, 2, 0, "Intro");
    addHitPoint (8, 3, 0, "Outro");
    addHitPoint (9, 4, 0, "Coda");
    // Opens a form first, so that replacing the list has to deal with a label that is selected and
    // being edited.
    clickLabel (model::HitPoint (score.getHitPointList().getChild (0)));
    ASSERT_NE (ruler().getLabels()[0]->getForm(), nullptr);

    struct Case
    {
        const char* name;
        const char* text;
        juce::StringArray labels;
    };
    // The second field is the bar. The score has bars 1 to 4, so the entry for bar 9 has no place
    // on the ruler and is left out, while the one after it is still loaded.
    const Case cases[] = {
        { "two hit points", "[{0,1,0,0,'A'},{1,3,512,4000,'B'}]", { "A", "B" } },
        { "a missing bar is dropped", "[{0,9,0,0,'Lost'},{1,2,0,2000,'Kept'}]", { "Kept" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // As the editor product handles "TEMPO_REFRESH".
        score.getHitPointList().removeAllChildren (nullptr);
        StructuredTextReader reader (c.text);
        // The loader writes into the score, and the ruler rebuilds its labels from there. No pump
        // is needed before they are read below.
        HostScoreLoader (reader, score).loadHitPoints();

        juce::StringArray shown;
        for (const auto& label : ruler().getLabels())
        {
            shown.add (label->hitPoint->getLabel());
            EXPECT_EQ (label->selected, 0);
            EXPECT_EQ (label->getForm(), nullptr);
        }
        EXPECT_EQ (shown, c.labels);
        // A form that closes has to give up its global mouse listener too, or the desktop would go
        // on calling an object that is due for deletion.
        EXPECT_EQ (desktop->getNumGlobalListeners(), 0u) << "no form listens any more";
    }
}

} // namespace
} // namespace tsl::test
