/*
 * Checks the geometry, painting and repaints of a TempoLane that is never put on the desktop. The
 * fixture gives the lane a time port with fixed zoom and scroll, plus the curve and tempo trees of
 * the base fixture. The tests change those trees or the active region, then read the lane back as
 * coordinates, label boxes or pixels of a freshly painted image. The expected numbers follow from
 * the lane size, the zoom and a view range of 0 to 200 bpm, so changing one of these shifts them.
 */
#include "tracker/tempo/TempoLane.h"
#include "TempoTestSupport.h"
#include "model/TrackerState.h"
#include "tracker/timePort/TimePort.h"

namespace tsl::test
{
namespace
{

// At a quarter pixel per tick this is 4096 ticks, exactly the four bars the base fixture adds.
constexpr int laneWidth = 1024;
// With the 0 to 200 bpm view a tempo lies at y = 200 - bpm, so 120 bpm is at y 80. Most y values
// below can be worked out that way.
constexpr int laneHeight = 200;
// A quarter of a pixel per tick: bar b starts at x (b - 1) * 256.
constexpr float zoom = 0.25f;

const juce::String curveColour { "ffdb7d00" };
const juce::String regionColour { "fff1d29b" };
const juce::String backgroundColour { "ff333333" };

class TempoLaneTest : public TempoTest
{
protected:
    TempoLaneTest()
    {
        score().setActiveRegionBars (1, 4);
        port.setBounds (0, 0, laneWidth, 300);
        port.setZoomX (zoom);
        port.setScrollX (0.0f, false);
        lane = std::make_unique<TempoLane> (port, curve, tempo);
        lane->setBounds (0, 0, laneWidth, laneHeight);
        lane->setVisible (true);
    }

    ~TempoLaneTest() override { lane.reset(); }

    // Paints straight into an image, so no window or message loop is needed and every call shows
    // the state of the trees at that moment.
    juce::Image paintLane()
    {
        auto image = makeCanvas (laneWidth, laneHeight);
        juce::Graphics g (image);
        lane->paintEntireComponent (g, false);
        return image;
    }

    // Drops the first label, which belongs to the start level, so that index 0 is the first
    // point's label.
    std::vector<TempoLane::ValueLabel> pointLabels()
    {
        auto labels = lane->computeValueLabels();
        labels.erase (labels.begin());
        return labels;
    }

    // Built from the editor, which the base constructor has already created by the time this
    // member is initialised. The lane is declared after the port because it is constructed with
    // it.
    tracker::timePort::TimePort port { score(), transport(), model::getTrackerState (editor->getUiState()) };
    std::unique_ptr<TempoLane> lane;
};

TEST_F (TempoLaneTest, TempoMapsLinearlyOnTheLaneHeightAndFollowsTheViewRange)
{
    EXPECT_FLOAT_EQ (lane->bpmToY (120.0f), 80.0f);
    EXPECT_FLOAT_EQ (lane->bpmToY (0.0f), 200.0f);
    EXPECT_FLOAT_EQ (lane->yToBpm (55.0f), 145.0f);

    auto& repaints = timeAxis::RepaintCounter::watch (*lane);
    model::setTempoBpmViewRange (tempo, { 50, 100 });
    EXPECT_EQ (repaints.count, 1);
    // The view now spans 50 bpm over 200 pixels: 75 bpm is halfway, at y 100, and y 55 gives 100 -
    // 55 / 200 * 50 = 86.25 bpm.
    EXPECT_FLOAT_EQ (lane->bpmToY (75.0f), 100.0f);
    EXPECT_FLOAT_EQ (lane->yToBpm (55.0f), 86.25f);

    model::setTempoChompMode (tempo, false);
    EXPECT_EQ (repaints.count, 1) << "other TEMPO properties leave the lane alone";
}

TEST_F (TempoLaneTest, AnEmptyCurveIsALineAtTheStartLevelAcrossTheRegion)
{
    tempoCurve::setStartLevel (curve, 120.0f);
    score().setActiveRegionBars (2, 3);

    // Bars 2 and 3 cover x 256 to 768, so x 400 is inside the region while 100 and 900 lie on
    // either side of it.
    const auto image = paintLane();
    EXPECT_EQ (pixelText (image, 400, 80), curveColour) << "the line at 120 bpm";
    EXPECT_EQ (pixelText (image, 400, 40), regionColour) << "above the line, the region band";
    EXPECT_NE (pixelText (image, 400, 150), regionColour) << "below the line, the fill";
    EXPECT_NE (pixelText (image, 400, 150), curveColour);
    EXPECT_EQ (pixelText (image, 100, 80), backgroundColour) << "nothing drawn outside the region";
    EXPECT_EQ (pixelText (image, 900, 80), backgroundColour);

    const auto labels = lane->computeValueLabels();
    ASSERT_EQ (labels.size(), 1u);
    EXPECT_FLOAT_EQ (labels[0].value, 120.0f);
    // The box starts 2 pixels right of the region's start at x 256, and its bottom, y 78, stays 2
    // pixels above the line at y 80.
    EXPECT_EQ (labels[0].area, juce::Rectangle<float> (258.0f, 58.0f, 30.0f, 20.0f));
}

TEST_F (TempoLaneTest, AMutedPointIsNeitherMarkedNorPartOfTheLine)
{
    tempoCurve::setStartLevel (curve, 100.0f);
    addPoint (model::CurvePoint::node, 2, 0, 100.0f);
    // This mark would sit at x 256 + 512 / 4 = 384 and y 200 - 180 = 20. Pixels at x 384 and 450
    // are read at y 20 to show that neither marker nor line is there.
    auto muted = addMark (2, 512, 180.0f, "2,768");
    muted.setMuted (model::CurvePoint::muted);
    addPoint (model::CurvePoint::node, 3, 0, 60.0f);

    const auto image = paintLane();
    EXPECT_EQ (pixelText (image, 450, 100), curveColour) << "the line runs on at 100 bpm past the muted mark";
    EXPECT_NE (pixelText (image, 450, 20), curveColour);
    EXPECT_NE (pixelText (image, 384, 20), curveColour) << "no marker at the muted mark";
    EXPECT_EQ (pixelText (image, 512, 140), curveColour) << "the jump down to 60 bpm at bar 3";
    EXPECT_EQ (pixelText (image, 256, 100), curveColour) << "the marker of the point at bar 2";
}

TEST_F (TempoLaneTest, ValueLabelsHideWhenTheyCoverAnEarlierOneUnlessTheyMoveAbove)
{
    struct Case
    {
        const char* what;
        float second;
        bool shown;
        float y;
    };
    // The points lie 40 ticks (10 px) apart.
    for (const auto& c : { Case { "a lower value", 90.0f, false, 110.0f }, Case { "an equal value", 100.0f, false, 100.0f },
                           Case { "a higher value moves above its point", 140.0f, true, 30.0f } })
    {
        SCOPED_TRACE (c.what);
        tempoCurve::clear (curve);
        tempoCurve::setStartLevel (curve, 150.0f);
        // The first point is at x 281, so its 40 pixel wide box starts at 261. It is lower than
        // the start level of 150 bpm, and its label hangs below the point, from y 100 to 130. The
        // second box starts 10 pixels further right and so overlaps it in x; only the height can
        // keep the two apart. At 140 bpm the second label goes above its point, from y 30 to 60,
        // and clears the first.
        addPoint (model::CurvePoint::node, 2, 100, 100.0f);
        addPoint (model::CurvePoint::node, 2, 140, c.second);

        const auto labels = pointLabels();
        ASSERT_EQ (labels.size(), 2u);
        EXPECT_TRUE (labels[0].shown);
        EXPECT_EQ (labels[0].area, juce::Rectangle<float> (261.0f, 100.0f, 40.0f, 30.0f));
        EXPECT_EQ (labels[1].shown, c.shown);
        EXPECT_FLOAT_EQ (labels[1].area.getY(), c.y);
    }

    struct LimitCase
    {
        float bpm;
        float y;
    };
    // The start level of 300 bpm lies above the view, at y -100, and makes each point a step down,
    // so its label goes below. At 200 bpm the top would be y 0 and becomes 5, at 0 bpm it would be
    // 200 and becomes 178, and at 50 bpm it stays at 150.
    for (const auto& c : { LimitCase { 200.0f, 5.0f }, LimitCase { 0.0f, 178.0f }, LimitCase { 50.0f, 150.0f } })
    {
        SCOPED_TRACE (c.bpm);
        tempoCurve::clear (curve);
        tempoCurve::setStartLevel (curve, 300.0f);
        addPoint (model::CurvePoint::node, 3, 0, c.bpm);
        EXPECT_FLOAT_EQ (pointLabels().at (0).area.getY(), c.y) << "kept inside the lane";
        EXPECT_FLOAT_EQ (lane->computeValueLabels().front().area.getY(), 5.0f) << "the first label too";
    }
}

TEST_F (TempoLaneTest, MarkLabelsSpanTheirMarkAndFollowTheCurve)
{
    struct Case
    {
        const char* what;
        const char* spanTo;
        float width;
    };
    // The mark is at tick 256 of bar 2, so x is 256 + 64 = 320, and 150 bpm puts the top at y 50.
    // A span to 768 covers 512 ticks, or 128 pixels; a span end that is not after the mark, or
    // cannot be read, gives a width of 100.
    for (const auto& c : { Case { "a span of 512 ticks", "2,768", 128.0f }, Case { "a span ending at the mark", "2,256", 100.0f },
                           Case { "a span ending before it", "1,0", 100.0f }, Case { "a span end that is no position", "x", 100.0f } })
    {
        SCOPED_TRACE (c.what);
        tempoCurve::clear (curve);
        EXPECT_TRUE (lane->getTempoLabels().empty()) << "removed with its point";
        addMark (2, 256, 150.0f, c.spanTo);
        ASSERT_EQ (lane->getTempoLabels().size(), 1u);
        const auto& label = *lane->getTempoLabels()[0];
        EXPECT_EQ (label.getBounds(), juce::Rectangle<float> (320.0f, 50.0f, c.width, 20.0f));
        EXPECT_EQ (lane->hitTestObject ({ 330.0f, 60.0f }), &label);
        EXPECT_EQ (lane->findTempoLabel (label), &label);
    }

    // The existing lane keeps the label it made while the point was a mark. A lane built
    // afterwards reads the same curve, finds a node and makes no label.
    model::CurvePoint (tempoCurve::getCore (curve).getChild (0)).setType (model::CurvePoint::node);
    EXPECT_EQ (lane->getTempoLabels().size(), 1u) << "a type change keeps the label";

    TempoLane another (port, curve, tempo);
    EXPECT_EQ (another.getTempoLabels().size(), 0u) << "a new lane labels the marks only";
}

TEST_F (TempoLaneTest, AMutedMarksLabelIsFaded)
{
    auto mark = addMark (2, 256, 150.0f, "2,768");
    // The outline's left column, halfway down the box.
    const auto outline = [this]
    { return pixelText (paintLane(), 320, 60); };

    EXPECT_EQ (outline(), "ff432918");
    auto& repaints = timeAxis::RepaintCounter::watch (*lane);
    mark.setMuted (model::CurvePoint::muted);
    EXPECT_EQ (repaints.count, 1) << "muting repaints the lane";
    const auto faded = paintLane().getPixelAt (320, 60);
    // The fade is judged by brightness with a tolerance: halfway between the opaque outline and
    // the region colour under it is about 0.60, against 0.26 for the unfaded outline.
    EXPECT_NEAR (faded.getBrightness(), juce::Colour (0xff432918).interpolatedWith (juce::Colour (0xfff1d29b), 0.5f).getBrightness(), 0.12f)
        << "the outline at alpha 128: halfway to what lies under it";
}

} // namespace
} // namespace tsl::test
