/*
 * Checks a rotary knob without a window or a real mouse, by handing it made-up drag events and
 * reading its snapshots. An attached knob writes a drag to its ValueTree property and shows what
 * the tree holds, so the tests look at both ends. They cover the mapping between angle and value,
 * the inner zone where drags are ignored, missing bindings, and the drawn dot, ring and circle
 * path.
 */
#include "products/gadget/GadgetTestSupport.h"

#include "products/gadget/GadgetKnob.h"

#include <cmath>

using tsl::test::mouseEventAt;

namespace
{
using GadgetKnobTest = tsl::test::GuiTest;

const juce::Identifier level { "level" };
constexpr auto pi = juce::MathConstants<float>::pi;

// The press position is the centre of the 60 x 60 knobs used here. No mouseDown() comes first, so
// the value has to follow from the drag position alone.
void dragAt (products::GadgetKnob& knob, juce::Point<float> position)
{
    knob.mouseDrag (mouseEventAt (knob, position, { 30.0f, 30.0f }));
}

// Whether the grey indicator dot covers the four pixels around a point.
bool dotCovers (const juce::Image& shot, juce::Point<float> centre)
{
    // A whole coordinate is the corner where four pixels meet, so (30, 2) checks columns 29 and 30
    // in rows 1 and 2. The exact colour match rejects pixels the dot covers only partly.
    const auto x = static_cast<int> (centre.x);
    const auto y = static_cast<int> (centre.y);
    for (int dy = -1; dy <= 0; ++dy)
        for (int dx = -1; dx <= 0; ++dx)
            if (shot.getPixelAt (x + dx, y + dy) != juce::Colour (0xff808080))
                return false;
    return true;
}
} // namespace

// Angles are measured from the top, clockwise positive. A quarter turn to the right gives 0.5 + 90
// / 270 = 5/6, and the mapping is checked in both directions.
TEST_F (GadgetKnobTest, AnglesAndValuesSpanTwoHundredSeventyDegrees)
{
    products::GadgetKnob knob;
    EXPECT_EQ (knob.getValue(), 1.0f);
    EXPECT_EQ (knob.getMinimum(), 0.0f);
    EXPECT_EQ (knob.getMaximum(), 1.0f);

    struct Case
    {
        float value, angle;
    };
    const Case cases[] = { { 0.0f, -3.0f * pi / 4.0f }, { 0.5f, 0.0f }, { 1.0f, 3.0f * pi / 4.0f }, { 5.0f / 6.0f, pi / 2.0f }, { 1.0f / 6.0f, -pi / 2.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        EXPECT_NEAR (knob.valueToAngle (c.value), c.angle, 1e-5f);
        EXPECT_NEAR (knob.angleToValue (c.angle), c.value, 1e-5f);
    }
}

// Positions in the open quarter at the bottom snap to the nearer end: (32, 60) is about 176
// degrees, beyond the limit of 135, and gives 1, while its mirror image (28, 60) gives 0.
TEST_F (GadgetKnobTest, DraggingWritesTheValueOfTheAngleToTheTree)
{
    struct Case
    {
        const char* label;
        juce::Point<float> at;
        double expected;
    };
    // The knob is 60 x 60, its centre at (30, 30).
    const Case cases[] = {
        { "far right", { 60.0f, 30.0f }, 0.8333333 },
        { "top", { 30.0f, 0.0f }, 0.5 },
        { "far left", { 0.0f, 30.0f }, 1.0 / 6.0 },
        { "lower right, at the maximum", { 51.2132f, 51.2132f }, 1.0 },
        { "dead sector, right of the bottom", { 32.0f, 60.0f }, 1.0 },
        { "dead sector, left of the bottom", { 28.0f, 60.0f }, 0.0 },
        { "11 pixels up", { 30.0f, 19.0f }, 0.5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        juce::ValueTree tree ("STATE");
        // The starting value is none of the expected ones, so a drag that writes nothing fails in
        // each case.
        tree.setProperty (level, 0.25, nullptr);
        products::GadgetKnob knob;
        knob.setSize (60, 60);
        knob.attach (tree, level);
        ASSERT_FLOAT_EQ (knob.getValue(), 0.25f);

        dragAt (knob, c.at);

        EXPECT_TRUE (tree[level].isDouble());
        EXPECT_NEAR (static_cast<double> (tree[level]), c.expected, 1e-4);
        EXPECT_NEAR (knob.getValue(), c.expected, 1e-4) << "the knob follows the tree";
    }
}

// The points lie 5, 10 and 10 pixels from the centre; the last is 6 across and 8 down. A distance
// of exactly 10 is still ignored, while 11 pixels count in the test above.
TEST_F (GadgetKnobTest, ADragNearTheCentreChangesNothing)
{
    juce::ValueTree tree ("STATE");
    tree.setProperty (level, 0.25, nullptr);
    products::GadgetKnob knob;
    knob.setSize (60, 60);
    knob.attach (tree, level);

    for (const auto at : { juce::Point<float> (35.0f, 30.0f), juce::Point<float> (30.0f, 20.0f), juce::Point<float> (36.0f, 38.0f) })
    {
        SCOPED_TRACE (at.toString());
        dragAt (knob, at);
        EXPECT_EQ (static_cast<double> (tree[level]), 0.25);
        EXPECT_FLOAT_EQ (knob.getValue(), 0.25f);
    }
}

TEST_F (GadgetKnobTest, AnUnboundKnobOrAnAbsentPropertyKeepsTheValue)
{
    products::GadgetKnob unbound;
    unbound.setSize (60, 60);
    dragAt (unbound, { 30.0f, 0.0f });
    EXPECT_EQ (unbound.getValue(), 1.0f) << "nothing to write to, so nothing changes";

    juce::ValueTree tree ("STATE");
    products::GadgetKnob knob;
    knob.setSize (60, 60);
    knob.attach (tree, level);
    EXPECT_EQ (knob.getValue(), 1.0f);

    tree.setProperty ("other", 0.1, nullptr);
    EXPECT_EQ (knob.getValue(), 1.0f) << "other properties are ignored";

    tree.setProperty (level, 0.4, nullptr);
    EXPECT_FLOAT_EQ (knob.getValue(), 0.4f);

    // Removing a property also notifies listeners. The knob must notice that it is absent, because
    // reading it as a number would give 0.
    tree.removeProperty (level, nullptr);
    EXPECT_FLOAT_EQ (knob.getValue(), 0.4f) << "a removed property leaves the value shown";
}

TEST_F (GadgetKnobTest, TheDotSitsOnTheWhiteRingAtTheValuesAngle)
{
    struct Case
    {
        const char* label;
        bool setProperty;
        double value;
        juce::Point<float> dot;
    };
    // r = 30, the ring's radius r1 = 28.
    const auto d = 28.0f * std::sqrt (0.5f);
    const Case cases[] = {
        { "0.5: straight above the centre", true, 0.5, { 30.0f, 2.0f } },
        { "absent property: 1, lower right", false, 0.0, { 30.0f + d, 30.0f + d } },
        { "0: lower left", true, 0.0, { 30.0f - d, 30.0f + d } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        juce::ValueTree tree ("STATE");
        if (c.setProperty)
            tree.setProperty (level, c.value, nullptr);
        products::GadgetKnob knob;
        knob.setSize (60, 60);
        knob.attach (tree, level);

        const auto shot = knob.createComponentSnapshot (knob.getLocalBounds(), true, 1.0f);
        // Each snapshot is checked at the dot positions of all three cases, so a dot that is
        // missing, misplaced or drawn twice among them fails.
        for (const auto& other : cases)
            EXPECT_EQ (dotCovers (shot, other.dot), &other == &c) << "the dot of " << other.label;

        EXPECT_GT (shot.getPixelAt (30, 45).getBrightness(), 0.75f) << "the light face";
        EXPECT_EQ (tsl::test::pixelText (shot, 30, 30 + 28), "ffffffff") << "the white ring";
        EXPECT_EQ (shot.getPixelAt (1, 1).getAlpha(), 0) << "round";
    }
}

TEST_F (GadgetKnobTest, TheCirclePathIsInscribedInTheKnobInItsParentsCoordinates)
{
    products::GadgetKnob knob;
    knob.setBounds (100, 50, 60, 40);

    // The diameter is the shorter side, 40, centred in the width: 100 + (60 - 40) / 2 = 110.
    const auto bounds = knob.makeCirclePath().getBounds();
    EXPECT_NEAR (bounds.getX(), 110.0f, 1e-3f);
    EXPECT_NEAR (bounds.getY(), 50.0f, 1e-3f);
    EXPECT_NEAR (bounds.getWidth(), 40.0f, 1e-3f);
    EXPECT_NEAR (bounds.getHeight(), 40.0f, 1e-3f);

    knob.setBounds (0, 0, 31, 31);
    EXPECT_NEAR (knob.makeCirclePath().getBounds().getWidth(), 30.0f, 1e-3f) << "an even diameter";
}
