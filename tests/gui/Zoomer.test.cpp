/*
 * Checks the zoom wheel's geometry, its mapping between values and angles, its link to a value
 * tree, dragging and painting. The fixture gives the wheel a length of 110 and collects the values
 * it reports. Values map to angles on either side of a centre value, and a drag turns the wheel by
 * its ridges, so the drag tests take their expected values from the wheel's own zoomForAngle. The
 * wheel starts with the range 0 to 100 and the centre 50, which the tests without a setRange call
 * count on.
 */
#include "FakeDesktopAccess.h"

#include "gui/Zoomer.h"

#include <cmath>

using tsl::test::FakeDesktopAccess;
using tsl::test::makeCanvas;
using tsl::test::pixelText;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

class ZoomerTest : public tsl::test::GuiTest
{
protected:
    ZoomerTest()
    {
        zoomer.setBounds (0, 0, 110, 16);
        zoomer.onZoom = [this] (float z) { reported.push_back (z); };
    }

    // Presses at x = 50 and drags to (x, y).
    void dragTo (float x, float y)
    {
        zoomer.mouseDown (FakeDesktopAccess::makeEvent (zoomer, { 50.0f, 8.0f }));
        // The second point is where the press began; the wheel turns by the distance between the
        // two.
        zoomer.mouseDrag (FakeDesktopAccess::makeEvent (zoomer, { x, y }, { 50.0f, 8.0f }));
    }

    juce::Image paintZoomer()
    {
        auto canvas = makeCanvas (zoomer.getWidth(), zoomer.getHeight());
        juce::Graphics g (canvas);
        zoomer.paintEntireComponent (g, false);
        return canvas;
    }

    gui::Zoomer zoomer;
    std::vector<float> reported;
};
} // namespace

TEST_F (ZoomerTest, LaysOutTheWheelAlongItsLength)
{
    // The wheel is 10 shorter than the component: 110 gives 100 here and 90 gives 80 below. The
    // ridge angle 2 * asin(0.08) belongs to a chord of 8 pixels on a wheel of diameter 100.
    EXPECT_FLOAT_EQ (zoomer.getWheelDiameter(), 100.0f);
    EXPECT_FLOAT_EQ (zoomer.getRidgeAngle(), 2.0f * std::asin (0.08f));
    EXPECT_FLOAT_EQ (zoomer.getInsetX(), 4.0f);
    EXPECT_FLOAT_EQ (zoomer.getInsetY(), 1.0f);

    zoomer.setVertical (true);
    zoomer.setBounds (0, 0, 16, 90);
    EXPECT_FALSE (zoomer.isHorizontal());
    EXPECT_FLOAT_EQ (zoomer.getWheelDiameter(), 80.0f);
    EXPECT_FLOAT_EQ (zoomer.getInsetX(), 1.0f);
    EXPECT_FLOAT_EQ (zoomer.getInsetY(), 4.0f);
}

TEST_F (ZoomerTest, MapsValuesToAnglesOnEachSideOfTheCentre)
{
    // The centre is off the middle, so each side has its own scale: 80 units above it and 20 below
    // it both fill 0.4 pi. So 70, halfway from 30 to 110, lies at 0.2 pi, and 20, halfway down to
    // 10, at -0.2 pi.
    zoomer.setRange (10.0f, 110.0f, 30.0f);

    const struct
    {
        float zoom;
        float angle;
    } cases[] {
        { 30.0f, 0.0f },
        { 110.0f, 0.4f * pi },
        { 70.0f, 0.2f * pi },
        { 10.0f, -0.4f * pi },
        { 20.0f, -0.2f * pi },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("zoom " + juce::String (c.zoom));
        EXPECT_NEAR (zoomer.angleForZoom (c.zoom), c.angle, 1e-5f);
        EXPECT_NEAR (zoomer.zoomForAngle (c.angle), c.zoom, 1e-4f);
    }

    EXPECT_FLOAT_EQ (zoomer.zoomForAngle (pi), 110.0f) << "beyond the turn: the maximum";
    EXPECT_FLOAT_EQ (zoomer.zoomForAngle (-pi), 10.0f) << "beyond the turn: the minimum";
}

TEST_F (ZoomerTest, ARangeWithoutRoomBesideTheCentreKeepsTheWheelAtRest)
{
    // One side has a width of zero here, so scaling by it would divide by zero. Such a side has to
    // give the angle 0, even for 40, which lies below the range.
    zoomer.setRange (0.0f, 50.0f, 50.0f);
    EXPECT_FLOAT_EQ (zoomer.angleForZoom (50.0f), 0.0f);
    zoomer.setRange (50.0f, 100.0f, 50.0f);
    EXPECT_FLOAT_EQ (zoomer.angleForZoom (40.0f), 0.0f);
}

TEST_F (ZoomerTest, SetZoomShowsTheClampedValueButReportsAndStoresTheRequest)
{
    juce::ValueTree state ("TRACKER");
    state.setProperty ("zoomX", 20.0, nullptr);
    zoomer.attach (state, "zoomX");
    EXPECT_FLOAT_EQ (zoomer.getZoom(), 20.0f);

    // The wheel shows 100, while the callback and the tree get the full 140. Since the wheel also
    // follows its tree without clamping, its own write must not leave it at 140.
    zoomer.setZoom (140.0f);

    EXPECT_FLOAT_EQ (zoomer.getZoom(), 100.0f);
    EXPECT_EQ (reported, std::vector<float> { 140.0f });
    EXPECT_DOUBLE_EQ (static_cast<double> (state["zoomX"]), 140.0);

    zoomer.setZoomQuietly (-5.0f);
    EXPECT_FLOAT_EQ (zoomer.getZoom(), 0.0f);
    EXPECT_EQ (reported.size(), 1u);
}

TEST_F (ZoomerTest, FollowsItsTreeWithoutReportingOrClamping)
{
    juce::ValueTree state ("TRACKER");
    juce::ValueTree child ("CHILD");
    state.appendChild (child, nullptr);
    zoomer.attach (state, "zoomY");
    EXPECT_FLOAT_EQ (zoomer.getZoom(), 0.0f) << "a missing property reads as 0";

    state.setProperty ("zoomY", 250.0, nullptr);
    EXPECT_FLOAT_EQ (zoomer.getZoom(), 250.0f);
    state.setProperty ("other", 3.0, nullptr);
    // A value tree also tells its listeners about changes in its children, so the wheel has to
    // compare the tree as well as the property name.
    child.setProperty ("zoomY", 7.0, nullptr);
    EXPECT_FLOAT_EQ (zoomer.getZoom(), 250.0f) << "other properties and other trees";
    EXPECT_TRUE (reported.empty());

    // A new tree replaces the old one.
    juce::ValueTree other ("TRACKER");
    other.setProperty ("zoomY", 60.0, nullptr);
    zoomer.attach (other, "zoomY");
    state.setProperty ("zoomY", 1.0, nullptr);
    EXPECT_FLOAT_EQ (zoomer.getZoom(), 60.0f);
}

TEST_F (ZoomerTest, DraggingRollsTheWheelAndFarOffSnapsToTheCentre)
{
    // With a diameter of 100, 8 pixels of drag make one ridge: 114 - 50 = 64 gives 8 and 26 - 50 =
    // -24 gives -3. The 0.4 pixels of "a hair" would come to about 50.32 but have to end exactly
    // on 50. Vertically the drag may leave the 16 high wheel by 16, so y = 32 still counts and y =
    // 32.5 does not.
    const auto theta = zoomer.getRidgeAngle();
    const struct
    {
        const char* drag;
        float x, y;
        float expected;
    } cases[] {
        { "eight ridges right", 114.0f, 8.0f, zoomer.zoomForAngle (8.0f * theta) },
        { "three ridges left", 26.0f, 8.0f, zoomer.zoomForAngle (-3.0f * theta) },
        { "a hair", 50.4f, 8.0f, 50.0f },
        { "right, just within one height below", 70.0f, 32.0f, zoomer.zoomForAngle (2.5f * theta) },
        { "right, more than one height below", 70.0f, 32.5f, 50.0f },
        { "right, more than one height above", 70.0f, -16.5f, 50.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.drag);
        // Each case starts from the centre at angle 0, so the expected angle is just the distance
        // dragged.
        zoomer.setZoomQuietly (50.0f);
        reported.clear();
        dragTo (c.x, c.y);
        // One report in all means that the press alone reports nothing.
        ASSERT_EQ (reported.size(), 1u);
        EXPECT_NEAR (reported[0], c.expected, 1e-4f);
        EXPECT_NEAR (zoomer.getZoom(), c.expected, 1e-4f);
    }
}

TEST_F (ZoomerTest, DraggingAVerticalWheelUpwardsRaisesTheValue)
{
    zoomer.setVertical (true);
    zoomer.setBounds (0, 0, 16, 110);
    zoomer.setZoomQuietly (50.0f);

    zoomer.mouseDown (FakeDesktopAccess::makeEvent (zoomer, { 8.0f, 60.0f }));
    // 60 - 44 = 16 pixels upwards are two ridges, which gives about 62.75.
    zoomer.mouseDrag (FakeDesktopAccess::makeEvent (zoomer, { 8.0f, 44.0f }, { 8.0f, 60.0f }));
    EXPECT_NEAR (zoomer.getZoom(), zoomer.zoomForAngle (2.0f * zoomer.getRidgeAngle()), 1e-4f);

    // This goes on with the same press. The wheel is 16 wide, so x = 40 lies beyond the limit of
    // 16 + 16 = 32.
    zoomer.mouseDrag (FakeDesktopAccess::makeEvent (zoomer, { 40.0f, 44.0f }, { 8.0f, 60.0f }));
    EXPECT_FLOAT_EQ (zoomer.getZoom(), 50.0f) << "more than one width to the side";
}

TEST_F (ZoomerTest, TheMarkerIsGreenOnlyExactlyAtTheCentre)
{
    const struct
    {
        float zoom;
        const char* marker;
    } cases[] { { 50.0f, "ff5eb273" }, { 50.001f, "ffdd1111" }, { 40.0f, "ffdd1111" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("zoom " + juce::String (c.zoom, 3));
        zoomer.setZoomQuietly (c.zoom);
        const auto image = paintZoomer();

        // The marker lies around the wheel's angle: at the front for the centre value.
        const auto radius = zoomer.getWheelDiameter() / 2.0f;
        // 4 is the inset and the radius is 50, so the centre value gives x = 54 and a zoom of 40
        // gives 42. The value 50.001 also lands on 54, so there the colour alone tells it from the
        // centre.
        const auto x = juce::roundToInt (4.0f + radius + radius * std::sin (zoomer.angleForZoom (c.zoom)));
        EXPECT_EQ (pixelText (image, x, 12), c.marker);
        EXPECT_EQ (pixelText (image, 0, 0), "ff333333") << "background";
        EXPECT_EQ (pixelText (image, 4, 8), "ff111111") << "outline";
    }
}

TEST_F (ZoomerTest, ATooShortWheelPaintsWithoutRidges)
{
    // At these widths the wheel is shorter than one 8 pixel ridge: 17 leaves 17 - 10 = 7. The
    // arcsine of 8 / 7 is not a number, and the check after the drag makes sure that nothing like
    // it gets into the zoom value.
    for (const int width : { 1, 2, 5, 12, 17 })
    {
        SCOPED_TRACE ("width " + juce::String (width));
        zoomer.setBounds (0, 0, width, 16);
        zoomer.setZoomQuietly (30.0f);
        const auto image = paintZoomer();
        EXPECT_EQ (pixelText (image, 0, 0), "ff333333");

        zoomer.mouseDown (FakeDesktopAccess::makeEvent (zoomer, { 0.0f, 8.0f }));
        zoomer.mouseDrag (FakeDesktopAccess::makeEvent (zoomer, { 9.0f, 8.0f }, { 0.0f, 8.0f }));
        EXPECT_TRUE (std::isfinite (zoomer.getZoom()));
    }
}
