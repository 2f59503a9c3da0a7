// Paints the other stored pictures do not cover: a dense automation lane painted through
// clips of every shape (as a window repaints a part of it), before and after a drawing
// stroke, and the lasso over the roll. Any change to how they are painted must leave every
// pixel as it was.

#include "TrackerOnScreen.h"

#include "model/AutomationCurve.h"
#include "model/Identifiers.h"
#include "model/Node.h"
#include "support/ReferenceImages.h"
#include "tracker/au/AuLane.h"
#include "tracker/timePort/TimePort.h"
#include "support/RepaintedArea.h"

#include <utility>

namespace tsl::test
{
namespace
{

constexpr int laneWidth = 800;
constexpr int laneHeight = 90;
constexpr int laneBars = 10;
constexpr int laneNodes = 700;

// How many pixels two pictures differ in.
int countDifferences (const juce::Image& a, const juce::Image& b)
{
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            differing += a.getPixelAt (x, y) == b.getPixelAt (x, y) ? 0 : 1;
    return differing;
}

// Two automation lanes of a ten-bar score, 800 pixels wide, whose curves hold 700 nodes of
// ramps and jumps: volume, and the bipolar pan whose centred nodes wear a halo. The active
// region leaves out the first and the last bar.
class LaneThroughClipsTest : public EditorTest
{
protected:
    LaneThroughClipsTest()
    {
        for (int barId = 1; barId <= laneBars; ++barId)
        {
            score.getOrCreateBar (barId);
            score.setBarLength (barId, 1024);
        }

        score.setActiveRegionBars (2, laneBars - 1);
        track = score.getOrCreateTrack (1);
        port.setBounds (0, 0, laneWidth, 200);
        port.setZoomX ((float) laneWidth / (float) (laneBars * 1024));
    }

    std::unique_ptr<tracker::au::AuLane> makeLane (int controlId)
    {
        auto lane = std::make_unique<tracker::au::AuLane> (port, track, controlId);
        lane->setBounds (0, 0, laneWidth, laneHeight);
        lane->setCurveColour (juce::Colour (0xff5ba036));
        lane->setTabColour (juce::Colour (0xff75b94e));

        auto curve = lane->getCurve();
        for (int i = 0; i < laneNodes; ++i)
        {
            const auto ticks = i * (laneBars * 1024) / laneNodes;
            const auto value = i % 9 == 0 ? 64 : (i * 37) % 128;
            auCurve::createNode (curve, 1 + ticks / 1024, ticks % 1024, value,
                                 i % 3 == 0 ? model::Node::jump : model::Node::ramp);
        }

        return lane;
    }

    // The lane painted through each clip onto grey, one band per clip, top to bottom.
    static juce::Image paintThroughClips (juce::Component& lane)
    {
        const juce::Rectangle<int> clips[] = {
            { 0, 0, laneWidth, laneHeight },
            { 0, 0, 5, laneHeight },
            { 97, 0, 41, laneHeight },
            { 250, 20, 90, 33 },
            { 401, 0, 1, laneHeight },
            { 402, 0, 3, laneHeight },
            { 520, 0, 173, laneHeight },
            { 700, 45, 100, 45 },
            { 795, 0, 5, laneHeight },
            { 60, 0, 700, laneHeight / 2 },
        };

        const auto bands = (int) std::size (clips);
        juce::Image image (juce::Image::ARGB, laneWidth, laneHeight * bands, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff808080));

        for (int i = 0; i < bands; ++i)
        {
            juce::Graphics::ScopedSaveState saved (g);
            g.setOrigin (0, i * laneHeight);
            g.reduceClipRegion (clips[i]);
            lane.paintEntireComponent (g, true);
        }

        return image;
    }

    juce::MouseEvent eventAt (juce::Component& lane, int x, int y, bool dragging)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { (float) x, (float) y },
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &lane, &lane, now, { 0.0f, 0.0f }, now, 1,
                                 dragging);
    }

    // A left-button stroke through the points given.
    void drawStroke (tracker::au::AuLane& lane, std::initializer_list<juce::Point<int>> points)
    {
        auto first = true;
        for (const auto& p : points)
        {
            if (first)
                lane.mouseDown (eventAt (lane, p.x, p.y, false));
            else
                lane.mouseDrag (eventAt (lane, p.x, p.y, true));
            first = false;
        }
    }

    tracker::timePort::TimePort port { score, transport, juce::ValueTree ("TRACKER") };
    juce::ValueTree track;
};

TEST_F (LaneThroughClipsTest, DenseCurvesLookAsStoredThroughEveryClip)
{
    struct Case
    {
        int controlId;
        bool drawn;
        const char* name;
    };

    const Case cases[] = {
        { 7, false, "lane-dense-volume-clips.png" },
        { 10, false, "lane-dense-pan-clips.png" },
        { 7, true, "lane-dense-volume-drawn-clips.png" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto lane = makeLane (c.controlId);

        // A stroke across some nodes, back a little, then on: the hovered node's tag shows.
        if (c.drawn)
            drawStroke (*lane, { { 300, 20 }, { 306, 30 }, { 318, 50 }, { 311, 60 }, { 340, 70 } });

        EXPECT_EQ (differenceFromReference (paintThroughClips (*lane), c.name), "");
    }
}

//==============================================================================
//==============================================================================
// 400 notes on the flute over the four bars, every fifth a phantom note.
class LassoPaintTest : public TrackerOnScreenTest
{
protected:
    void SetUp() override
    {
        TrackerOnScreenTest::SetUp();
        if (IsSkipped())
            return;

        makeScore();
        for (int i = 0; i < 400; ++i)
            flute.addNote (1 + i / 100, (i % 100) * 10, 50 + (i * 7) % 30, 40,
                           i % 5 == 0 ? model::Note::phantomNote : model::Note::scoreNote);
        showTracker();
        tracker->refreshAll();
        pump();
    }

    DocPane& docPane() { return tracker->getLanePane(); }

    juce::Image paintDocPane()
    {
        juce::Image image (juce::Image::ARGB, docPane().getWidth(), docPane().getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        docPane().paintEntireComponent (g, true);
        return image;
    }
};

TEST_F (LassoPaintTest, TheLassoInProgressLooksAsStored)
{
    const juce::Point<float> start { 120.0f, 10.0f };
    move (docPane(), start + juce::Point<float> (3.0f, 3.0f));
    move (docPane(), start);
    press (docPane(), start);

    const juce::Point<float> corners[] = { { 400.0f, 200.0f }, { 420.0f, 215.0f }, { 700.0f, 120.0f }, { 60.0f, 230.0f }, { 300.0f, 90.0f }, { 310.0f, 94.0f } };

    for (const auto& corner : corners)
        drag (docPane(), corner);

    EXPECT_EQ (differenceFromReference (tracker->createComponentSnapshot (tracker->getLocalBounds()),
                                        "tracker-lasso-in-progress.png"),
               "");

    release (docPane(), corners[std::size (corners) - 1]);
}

// A window repaints only the areas it is asked to: after each step of a lasso gesture, the
// doc pane painted again only there must look as a whole new paint.
TEST_F (LassoPaintTest, EachDragAsksToRepaintAllItChanges)
{
    // One note selected before the gesture, far from the lasso: the first drag deselects it.
    model::Note (flute.getNoteList().getChild (399)).setSelected (true);
    pump();

    auto* recorder = new RepaintedArea (docPane());
    docPane().setCachedComponentImage (recorder);
    auto shown = paintDocPane();

    const auto step = [&] (const juce::String& what) -> juce::RectangleList<int>
    {
        SCOPED_TRACE (what);
        pump();
        const auto area = recorder->take();
        {
            // Cleared first, as the window clears what it repaints.
            for (const auto& r : area)
                shown.clear (r);

            juce::Graphics g (shown);
            g.reduceClipRegion (area);
            docPane().paintEntireComponent (g, true);
        }
        const auto whole = paintDocPane();
        EXPECT_EQ (countDifferences (shown, whole), 0);
        return area;
    };

    const auto isSmall = [&] (const juce::RectangleList<int>& area)
    {
        juce::int64 pixels = 0;
        for (const auto& r : area)
            pixels += (juce::int64) r.getWidth() * r.getHeight();
        return pixels * 4 < (juce::int64) docPane().getWidth() * docPane().getHeight();
    };

    const juce::Point<float> start { 300.0f, 200.0f };
    move (docPane(), start + juce::Point<float> (3.0f, 3.0f));
    move (docPane(), start);
    press (docPane(), start);
    step ("press");

    const juce::Point<float> corners[] = { { 330.0f, 220.0f }, { 350.0f, 224.0f }, { 349.0f, 260.0f }, { 250.0f, 150.0f }, { 420.0f, 100.0f }, { 424.0f, 104.0f }, { 300.0f, 200.0f }, { 200.0f, 230.0f } };

    for (const auto& corner : corners)
    {
        drag (docPane(), corner);
        EXPECT_TRUE (isSmall (step ("drag to " + corner.toString()))) << "a drag repaints what changed, not the pane";
    }

    release (docPane(), corners[std::size (corners) - 1]);
    step ("release");
    docPane().setCachedComponentImage (nullptr);
}

// Each step of a drawing stroke asks to repaint all it changes and little more.
TEST_F (LaneThroughClipsTest, EachDrawingStepAsksToRepaintAllItChanges)
{
    auto lane = makeLane (7);
    lane->setVisible (true);
    auto* recorder = new RepaintedArea (*lane);
    lane->setCachedComponentImage (recorder);

    const auto paintLane = [&]
    {
        juce::Image image (juce::Image::ARGB, laneWidth, laneHeight, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        lane->paintEntireComponent (g, true);
        return image;
    };

    auto shown = paintLane();
    juce::RectangleList<int> seams;
    const juce::Point<int> stroke[] = { { 200, 30 }, { 204, 35 }, { 230, 40 }, { 226, 70 }, { 330, 10 }, { 600, 50 }, { 590, 52 }, { 640, 20 } };
    auto first = true;

    for (const auto& p : stroke)
    {
        SCOPED_TRACE (p.toString());
        if (first)
            lane->mouseDown (eventAt (*lane, p.x, p.y, false));
        else
            lane->mouseDrag (eventAt (*lane, p.x, p.y, true));
        first = false;

        const auto area = recorder->take();
        for (const auto& r : area)
            shown.clear (r);
        {
            juce::Graphics g (shown);
            g.reduceClipRegion (area);
            lane->paintEntireComponent (g, true);
        }

        // The renderer smooths a path's edges a little differently on the first and last
        // column of a clip than in a whole paint: there, and only there, a few levels apart.
        const auto whole = paintLane();
        const auto onSeam = [&] (int x, int y)
        {
            for (const auto& r : seams)
                if (r.contains (x, y))
                    return true;
            return false;
        };

        for (const auto& r : area)
        {
            seams.add ({ r.getX(), r.getY(), 1, r.getHeight() });
            seams.add ({ r.getRight() - 1, r.getY(), 1, r.getHeight() });
        }

        for (int y = 0; y < laneHeight; ++y)
        {
            for (int x = 0; x < laneWidth; ++x)
            {
                const auto a = shown.getPixelAt (x, y), e = whole.getPixelAt (x, y);
                const auto apart = juce::jmax (std::abs (a.getRed() - e.getRed()), std::abs (a.getGreen() - e.getGreen()),
                                               std::abs (a.getBlue() - e.getBlue()), std::abs (a.getAlpha() - e.getAlpha()));
                if (apart > (onSeam (x, y) ? 8 : 0))
                    ADD_FAILURE() << "(" << x << ", " << y << "): " << a.toDisplayString (true) << ", whole "
                                  << e.toDisplayString (true);
            }
        }

        if (&p != stroke)
        {
            EXPECT_LT (area.getBounds().getWidth(), laneWidth / 2) << "a step repaints the stretch it changed";
        }
    }

    lane->setCachedComponentImage (nullptr);
}

} // namespace
} // namespace tsl::test
