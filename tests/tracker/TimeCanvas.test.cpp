/*
 * Drives a TimeCanvas1 with hand-made mouse events and checks which TimeObject each one reaches,
 * in what order and with what coordinates. Boxes and canvas write to one shared log, so a test
 * calls a canvas handler and then compares takeLog() with the expected sequence. The fixture hangs
 * its boxes under the canvas's root, and RecordingTimePort supplies the time axis. Hovering
 * carries over from one event to the next, so a press meant for a box has to follow a move onto
 * it.
 */
#include "support/GuiTestSupport.h"
#include "tracker/TimeAxisTestSupport.h"
#include "tracker/timePort/TimeCanvas.h"

#include <gtest/gtest.h>

#include <memory>

namespace tsl::test
{
namespace
{

using timeAxis::RecordingTimePort;
using tracker::timePort::TimeCanvas1;
using tracker::timePort::TimeObject;

// A box from ticks to ticks + length (one pixel per tick), top to top + height, that logs
// what reaches it as "name.event@x,y".
class Box final : public TimeObject
{
public:
    Box (RecordingTimePort& portToUse, juce::StringArray& logToUse, juce::String nameToUse, int start, int ticksLong, float topToUse, float heightToUse)
        : TimeObject (&portToUse)
        , log (logToUse)
        , name (std::move (nameToUse))
        , top (topToUse)
        , boxHeight (heightToUse)
    {
        // ticks counts from the parent's start: C has 100 under P at 300 and so sits at 400.
        ticks = start;
        length = ticksLong;
    }

    float getY() const override { return top; }
    float getHeight() const override { return boxHeight; }

    void mouseMove (const gui::MouseEvent& e) override { add ("move", e); }
    void mouseDown (const gui::MouseEvent& e) override { add ("down", e); }
    void mouseDrag (const gui::MouseEvent& e) override { add ("drag", e); }
    void mouseUp (const gui::MouseEvent& e) override { add ("up", e); }
    void mouseEnter (const gui::MouseEvent& e) override { add ("enter", e); }
    void mouseExit (const gui::MouseEvent& e) override { add ("exit", e); }

private:
    // Writes the coordinates as the object received them, so a wrong offset shows up in the log as
    // well as a wrong target.
    void add (const char* what, const gui::MouseEvent& e)
    {
        log.add (name + "." + what + "@" + juce::String (e.x) + "," + juce::String (e.y));
    }

    juce::StringArray& log;
    juce::String name;
    float top;
    float boxHeight;
};

// Logs the canvas's own handlers to the same list as the boxes, so that the order between object
// and canvas is visible.
class Canvas final : public TimeCanvas1
{
public:
    Canvas (RecordingTimePort& port, juce::StringArray& logToUse)
        : TimeCanvas1 (port)
        , log (logToUse)
    {
        setSize (1000, 100);
    }

    void onMouseDown (const juce::MouseEvent&) override { log.add ("canvas.down"); }
    void onMouseUp (const juce::MouseEvent&) override { log.add ("canvas.up"); }
    void onMouseMove (const juce::MouseEvent&) override { log.add ("canvas.move"); }
    void onMouseDrag (const juce::MouseEvent&) override { log.add ("canvas.drag"); }
    void onMouseEnter (const juce::MouseEvent&) override { log.add ("canvas.enter"); }
    void onMouseExit (const juce::MouseEvent&) override { log.add ("canvas.exit"); }

private:
    juce::StringArray& log;
};

class TimeCanvasTest : public GuiTest
{
protected:
    // The press position equals the current one, and both are in canvas coordinates. The canvas
    // sits at 0, 0 without a window, so they serve as screen coordinates too.
    juce::MouseEvent at (float x, float y, juce::ModifierKeys mods = {})
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &canvas, &canvas, now, { x, y }, now, 1, false);
    }

    // Empties the log as it reads it, so an expectation covers just the events since the last
    // call.
    juce::StringArray takeLog()
    {
        auto taken = log;
        log.clear();
        return taken;
    }

    const juce::ModifierKeys left { juce::ModifierKeys::leftButtonModifier };

    // port and log come first because the canvas and the boxes below are built on them. Members
    // are destroyed in reverse, so the boxes go before the canvas, and both before these two.
    RecordingTimePort port;
    juce::StringArray log;
    Canvas canvas { port, log };
    // A (0..100) and B (50..150) overlap; P (300..350) has C outside it (400..420) and D over
    // its start (300..310).
    Box a { port, log, "A", 0, 100, 10.0f, 20.0f };
    Box b { port, log, "B", 50, 100, 10.0f, 20.0f };
    Box p { port, log, "P", 300, 50, 10.0f, 20.0f };
    Box c { port, log, "C", 100, 20, 10.0f, 20.0f };
    Box d { port, log, "D", 0, 10, 10.0f, 20.0f };
    // A bare TimeObject: SetUp makes it 1000 ticks long, but it keeps the base class's height and
    // so catches no hit.
    TimeObject plain { &port };

    void SetUp() override
    {
        // The order of these calls decides the overlap: A is added before B and so wins from 50 to
        // 100.
        canvas.getRoot().addChild (&a);
        canvas.getRoot().addChild (&b);
        canvas.getRoot().addChild (&p);
        p.addChild (&c);
        p.addChild (&d);
        plain.length = 1000;
        canvas.getRoot().addChild (&plain);
    }
};

TEST_F (TimeCanvasTest, HitTestPrefersChildrenAndTheFirstAdded)
{
    struct Case
    {
        float x;
        float y;
        TimeObject* expected;
        const char* why;
    };
    // Boxes cover their left and top edges but not their right and bottom ones. A spans x 0 to 100
    // and y 10 to 30, so x 100 falls to B and y 30 to nothing. D starts at 300 + 0 and hides P up
    // to 310.
    const Case cases[] = {
        { 75.0f, 15.0f, &a, "overlap goes to the first added" },
        { 120.0f, 15.0f, &b, "B alone" },
        { 0.0f, 10.0f, &a, "left and top edges belong to the box" },
        { 100.0f, 15.0f, &b, "A's right edge does not" },
        { 75.0f, 30.0f, nullptr, "bottom edge does not" },
        { 410.0f, 15.0f, &c, "a child outside its parent is found" },
        { 305.0f, 15.0f, &d, "a child wins over its parent" },
        { 330.0f, 15.0f, &p, "the parent where no child is" },
        { 600.0f, 15.0f, nullptr, "a plain object has no height" },
    };

    for (const auto& item : cases)
    {
        SCOPED_TRACE (item.why);
        EXPECT_EQ (canvas.hitTestObject ({ item.x, item.y }), item.expected);
    }

    // 300 from P plus 100 of its own.
    EXPECT_EQ (c.getAbsoluteTicks(), 400);
    EXPECT_EQ (c.getParent(), &p);
}

TEST_F (TimeCanvasTest, MovesEnterAndLeaveObjectsWithRelativePositions)
{
    // The object gets the point less its own corner: A at 0, 10 turns 75, 15 into 75, 5. Entering
    // comes before the move, and the canvas's handler runs last.
    canvas.mouseMove (at (75.0f, 15.0f));
    EXPECT_EQ (takeLog(), juce::StringArray ({ "A.enter@75,5", "A.move@75,5", "canvas.move" }));
    EXPECT_EQ (canvas.getHovered(), &a);

    // A hears its exit before B hears its enter, each in its own coordinates: B starts at 50, so
    // 120, 12 becomes 70, 2.
    canvas.mouseMove (at (120.0f, 12.0f));
    EXPECT_EQ (takeLog(), juce::StringArray ({ "A.exit@120,2", "B.enter@70,2", "B.move@70,2", "canvas.move" }));

    canvas.mouseMove (at (700.0f, 50.0f));
    EXPECT_EQ (takeLog(), juce::StringArray ({ "B.exit@650,40", "canvas.move" }));
    EXPECT_EQ (canvas.getHovered(), nullptr);
}

TEST_F (TimeCanvasTest, ObjectsThatBlockTheCanvasKeepItsHandlersQuiet)
{
    struct Case
    {
        bool blocks;
        juce::StringArray afterDown;
    };
    const Case cases[] = {
        { false, { "A.down@75,5", "canvas.down" } },
        { true, { "A.down@75,5" } },
    };

    for (const auto& item : cases)
    {
        SCOPED_TRACE (item.blocks ? "blocking" : "not blocking");
        a.blocksCanvas = item.blocks;
        // Makes A the hovered object, which the press below relies on.
        canvas.mouseMove (at (75.0f, 15.0f));
        EXPECT_EQ (takeLog().contains ("canvas.move"), ! item.blocks);

        canvas.mouseDown (at (75.0f, 15.0f, left));
        EXPECT_EQ (takeLog(), item.afterDown);

        canvas.mouseUp (at (75.0f, 15.0f));
        EXPECT_EQ (takeLog().contains ("canvas.up"), ! item.blocks);

        // Leaves A and drops the log, so the second case starts with nothing hovered.
        canvas.mouseMove (at (700.0f, 50.0f));
        takeLog();
    }
}

TEST_F (TimeCanvasTest, PressDragsAndReleaseStayWithThePressedObject)
{
    canvas.mouseMove (at (75.0f, 15.0f));
    canvas.mouseDown (at (75.0f, 15.0f, left));
    takeLog();

    // A held button freezes the hover: B gets no enter, and A goes on receiving points far outside
    // itself, such as 700, 90 as 700, 80.
    canvas.mouseDrag (at (130.0f, 15.0f, left)); // over B
    canvas.mouseDrag (at (700.0f, 90.0f, left)); // over nothing
    EXPECT_EQ (takeLog(), juce::StringArray ({ "A.drag@130,5", "canvas.drag", "A.drag@700,80", "canvas.drag" }));
    EXPECT_EQ (canvas.getHovered(), &a);

    canvas.mouseUp (at (700.0f, 90.0f));
    EXPECT_EQ (takeLog(), juce::StringArray ({ "A.up@700,80", "canvas.up" }));

    a.blocksCanvas = true;
    // No move has come since the release, so A is still hovered and takes this press at 700
    // although its box ends at 100. A press goes to the hovered object without a fresh hit test.
    canvas.mouseDown (at (700.0f, 90.0f, left));
    canvas.mouseDrag (at (710.0f, 90.0f, left));
    EXPECT_EQ (takeLog(), juce::StringArray ({ "A.down@700,80", "A.drag@710,80", "canvas.drag" }))
        << "drags reach the canvas even from a blocking object";
}

TEST_F (TimeCanvasTest, PressOverNothingGoesToTheCanvasOnly)
{
    canvas.mouseDown (at (700.0f, 50.0f, left));
    canvas.mouseUp (at (700.0f, 50.0f));
    EXPECT_EQ (takeLog(), juce::StringArray ({ "canvas.down", "canvas.up" }));
}

TEST_F (TimeCanvasTest, LeavingTheCanvasOverAnObjectKeepsItHovered)
{
    // Entering looks for an object straight away, without waiting for a move, and tells it before
    // the canvas.
    canvas.mouseEnter (at (1.0f, 15.0f));
    EXPECT_EQ (takeLog(), juce::StringArray ({ "A.enter@1,5", "canvas.enter" }));

    // x 0 still belongs to A, so only the canvas hears this exit. At -1 the point is off A, and
    // the hover ends.
    canvas.mouseExit (at (0.0f, 15.0f));
    EXPECT_EQ (takeLog(), juce::StringArray ({ "canvas.exit" }));
    EXPECT_EQ (canvas.getHovered(), &a);

    canvas.mouseExit (at (-1.0f, 15.0f));
    EXPECT_EQ (takeLog(), juce::StringArray ({ "A.exit@-1,5", "canvas.exit" }));
    EXPECT_EQ (canvas.getHovered(), nullptr);
}

TEST_F (TimeCanvasTest, ObjectsFollowTheTimeAxis)
{
    port.zoomX = 0.5f;
    port.scrollX = 100.0f;
    // C starts at tick 400, which gives (400 - 100) * 0.5 = 150, and its 20 ticks become 10
    // pixels. Top and height do not depend on the horizontal zoom.
    EXPECT_EQ (c.getBounds(), juce::Rectangle<float> (150.0f, 10.0f, 10.0f, 20.0f));

    c.repaint();
    ASSERT_EQ (port.repaints.size(), 1u);
    EXPECT_EQ (port.repaints.front(), c.getBounds());
}

TEST_F (TimeCanvasTest, RemovedAndDestroyedObjectsAreNoLongerHit)
{
    canvas.getRoot().addChild (&a); // listed twice
    // One removal has to be enough for an object added twice; otherwise A would still win over B
    // at 75.
    canvas.getRoot().removeChild (&a);
    EXPECT_EQ (canvas.hitTestObject ({ 75.0f, 15.0f }), &b);
    EXPECT_EQ (a.getParent(), nullptr);

    juce::StringArray ownLog;
    auto extra = std::make_unique<Box> (port, ownLog, "E", 600, 50, 10.0f, 20.0f);
    canvas.getRoot().addChild (extra.get());
    canvas.mouseMove (at (610.0f, 15.0f));
    EXPECT_EQ (canvas.getHovered(), extra.get());

    // Destroyed while still listed and hovered: it takes itself off the list.
    extra.reset();
    EXPECT_EQ (canvas.getHovered(), nullptr);
    EXPECT_EQ (canvas.hitTestObject ({ 610.0f, 15.0f }), nullptr);
    // No stale hover is left behind, so the press at E's old place falls to the canvas.
    canvas.mouseDown (at (610.0f, 15.0f, left));
    EXPECT_TRUE (takeLog().contains ("canvas.down"));
}

TEST_F (TimeCanvasTest, AnObjectMayGoDuringItsOwnHandler)
{
    struct SelfRemoving final : TimeObject
    {
        SelfRemoving (RecordingTimePort& portToUse, std::unique_ptr<SelfRemoving>& ownerToUse)
            : TimeObject (&portToUse)
            , owner (ownerToUse)
        {
            length = 50;
        }
        float getHeight() const override { return 100.0f; }
        // Deletes the object while the canvas is still inside its call. owner refers to the test's
        // own pointer, which outlives the object.
        void mouseDown (const gui::MouseEvent&) override { owner.reset(); }
        std::unique_ptr<SelfRemoving>& owner;
    };

    // The pointer has to exist before the object, which keeps a reference to it.
    std::unique_ptr<SelfRemoving> gone;
    gone = std::make_unique<SelfRemoving> (port, gone);
    gone->ticks = 800;
    canvas.getRoot().addChild (gone.get());

    canvas.mouseMove (at (810.0f, 50.0f));
    canvas.mouseDown (at (810.0f, 50.0f, left));
    EXPECT_EQ (gone, nullptr);
    EXPECT_EQ (canvas.getHovered(), nullptr);
    // The canvas's handler runs although the object is gone, so the canvas has to finish the press
    // without going back to it.
    EXPECT_TRUE (takeLog().contains ("canvas.down"));
}

TEST_F (TimeCanvasTest, MouseEventsCarryButtonsAndScreenPositions)
{
    // The two offsets shift x and y only: 30 - 10 = 20 and 40 - 15 = 25. Screen and press
    // positions keep the original point.
    const auto event = gui::MouseEvent::from (at (30.0f, 40.0f, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::middleButtonModifier)), 10.0f, 15.0f);
    EXPECT_FLOAT_EQ (event.x, 20.0f);
    EXPECT_FLOAT_EQ (event.y, 25.0f);
    EXPECT_EQ (event.buttons, 9);
    EXPECT_FLOAT_EQ (event.screenX, 30.0f);
    EXPECT_FLOAT_EQ (event.downScreenY, 40.0f);

    EXPECT_EQ (gui::toButtons (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::rightButtonModifier)), 2);
    EXPECT_EQ (gui::toButtons ({}), 0);
}

} // namespace
} // namespace tsl::test
