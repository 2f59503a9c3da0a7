/*
 * Rounded shapes are painted on small canvases and single pixels are read back. The fill and the
 * outline share one check that runs through the sixteen combinations of rounded and square
 * corners, with the painting passed in as a lambda. Other tests pin down where a thin outline
 * lies, that empty shapes and clips leave no mark, and how a picture is placed inside a filled
 * shape. The Graphics object is closed in its own scope before the pixels are read.
 */
#include "support/GuiTestSupport.h"

#include "gui/Drawing.h"

using tsl::test::makeCanvas;
using tsl::test::pixelText;

namespace
{
struct Corners
{
    bool topLeft, topRight, bottomLeft, bottomRight;

    // One bit per corner: 1 top-left, 2 top-right, 4 bottom-left, 8 bottom-right. Mask 6 rounds
    // the top-right and bottom-left corners.
    static Corners fromMask (int mask)
    {
        return { (mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0 };
    }
};

// Coverage at a pixel: JUCE's edge tables give 253 rather than 255 to pixels on a shape's
// right and bottom edges.
bool isCovered (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getAlpha() >= 250;
}

// Stricter than the opposite of isCovered: a pixel with alpha 100 is neither covered nor empty.
bool isEmpty (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getAlpha() == 0;
}

// Every combination of rounded (flag set) and square corners; a square corner covers its
// corner pixel, a rounded one leaves it empty.
template <typename Paint>
void expectCornersFollowTheFlags (Paint&& paint)
{
    for (int mask = 0; mask < 16; ++mask)
    {
        const auto corners = Corners::fromMask (mask);
        SCOPED_TRACE (juce::String ("corners rounded: top-left ") + (corners.topLeft ? "yes" : "no")
                      + ", top-right " + (corners.topRight ? "yes" : "no")
                      + ", bottom-left " + (corners.bottomLeft ? "yes" : "no")
                      + ", bottom-right " + (corners.bottomRight ? "yes" : "no"));

        // A new canvas for each mask, as paint left by a square corner would hide a rounded one in
        // the next round.
        auto canvas = makeCanvas (20, 20);
        {
            juce::Graphics g (canvas);
            g.setColour (juce::Colours::black);
            paint (g, corners);
        }

        const struct
        {
            int x, y;
            bool rounded;
        } cornerPixels[] { { 0, 0, corners.topLeft }, { 19, 0, corners.topRight },
                           { 0, 19, corners.bottomLeft }, { 19, 19, corners.bottomRight } };

        for (const auto& p : cornerPixels)
        {
            // Both checks are needed: a half-covered corner pixel fails the first when the corner
            // should be square and the second when it should be rounded.
            EXPECT_EQ (isCovered (canvas, p.x, p.y), ! p.rounded) << "corner pixel " << p.x << ", " << p.y;
            EXPECT_EQ (isEmpty (canvas, p.x, p.y), p.rounded) << "corner pixel " << p.x << ", " << p.y;
        }
    }
}
} // namespace

TEST (Drawing, FillRoundsExactlyTheFlaggedCorners)
{
    expectCornersFollowTheFlags ([] (juce::Graphics& g, Corners c) {
        gui::fillRoundedRectangle (g, { 0.0f, 0.0f, 20.0f, 20.0f }, 6.0f,
                                   c.topLeft, c.topRight, c.bottomLeft, c.bottomRight);
        // The fill must leave the clip as it found it, here the whole canvas.
        EXPECT_EQ (g.getClipBounds(), juce::Rectangle<int> (0, 0, 20, 20));
    });
}

TEST (Drawing, OutlineRoundsExactlyTheFlaggedCorners)
{
    expectCornersFollowTheFlags ([] (juce::Graphics& g, Corners c) {
        gui::drawRoundedRectangle (g, { 0.0f, 0.0f, 20.0f, 20.0f }, 6.0f, 1.0f,
                                   c.topLeft, c.topRight, c.bottomLeft, c.bottomRight);
    });
}

TEST (Drawing, AOnePixelOutlineLiesOnTheInnerPixelRing)
{
    auto canvas = makeCanvas (20, 20);
    {
        juce::Graphics g (canvas);
        g.setColour (juce::Colours::black);
        gui::drawRoundedRectangle (g, { 0.0f, 0.0f, 20.0f, 20.0f }, 4.0f, 1.0f, false, false, false, false);
    }

    for (const auto& p : { juce::Point<int> (10, 0), juce::Point<int> (0, 10), juce::Point<int> (19, 10), juce::Point<int> (10, 19) })
        EXPECT_TRUE (isCovered (canvas, p.x, p.y)) << "edge pixel " << p.toString();

    // With a thickness of 1 the line fills row 0 and column 0 but must not reach row 1 or column
    // 1. A line centred on the shape's edge would lose half its width outside the canvas.
    for (const auto& p : { juce::Point<int> (10, 1), juce::Point<int> (1, 10), juce::Point<int> (10, 10) })
        EXPECT_EQ (canvas.getPixelAt (p.x, p.y).getAlpha(), 0) << "inner pixel " << p.toString();
}

TEST (Drawing, EmptyShapesOrClipsDrawNothing)
{
    auto canvas = makeCanvas (20, 20);
    {
        juce::Graphics g (canvas);
        g.setColour (juce::Colours::black);
        gui::fillRoundedRectangle (g, { 5.0f, 5.0f, 0.0f, 0.0f }, 3.0f, true, true, true, true);
        gui::drawRoundedRectangle (g, { 5.0f, 5.0f, 0.0f, 0.0f }, 3.0f, 1.0f, true, true, true, true);

        // The empty clip stays for the rest of this context, so the zero-sized shapes have to be
        // drawn before it; after it they would prove nothing.
        g.reduceClipRegion (juce::Rectangle<int>());
        gui::fillRoundedRectangle (g, { 0.0f, 0.0f, 20.0f, 20.0f }, 3.0f, true, true, true, true);
        gui::drawRoundedRectangle (g, { 0.0f, 0.0f, 20.0f, 20.0f }, 3.0f, 1.0f, true, true, true, true);
    }

    // ASSERT stops at the first drawn pixel instead of reporting up to 400 of them.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ (canvas.getPixelAt (x, y).getAlpha(), 0) << "pixel " << x << ", " << y;
}

TEST (Drawing, ImageFillCentresThePictureAndCutsItToTheShape)
{
    // The picture is wider and lower than the 40 by 20 shape. Centred, it spans x from -10 to 50
    // and y from 5 to 15, so row 10 shows it while rows 2 and 17 show the fill.
    auto picture = makeCanvas (60, 10);
    picture.clear (picture.getBounds(), juce::Colours::blue);

    auto canvas = makeCanvas (40, 20);
    {
        juce::Graphics g (canvas);
        g.setColour (juce::Colours::red);
        gui::fillRoundedRectangleWithImage (g, { 0.0f, 0.0f, 40.0f, 20.0f }, picture, 6.0f);

        // The clip and colour are back as they were.
        g.setColour (juce::Colours::lime);
        // This pixel lies in the cut-off bottom-right corner, so it turns lime only if the shape's
        // clip is gone.
        g.fillRect (39, 19, 1, 1);
    }

    EXPECT_EQ (pixelText (canvas, 0, 0), "ffff0000") << "square top-left corner, filled";
    EXPECT_EQ (pixelText (canvas, 20, 2), "ffff0000") << "above the picture";
    EXPECT_EQ (pixelText (canvas, 20, 10), "ff0000ff") << "the picture, centred";
    EXPECT_EQ (pixelText (canvas, 0, 10), "ff0000ff") << "the picture, wider than the shape";
    EXPECT_EQ (pixelText (canvas, 20, 17), "ffff0000") << "below the picture";
    EXPECT_EQ (canvas.getPixelAt (0, 19).getAlpha(), 0) << "rounded bottom-left corner";
    EXPECT_EQ (pixelText (canvas, 39, 19), "ff00ff00") << "drawing after the call is not clipped";
}

TEST (Drawing, ImageFillWithoutAPictureOnlyFills)
{
    auto canvas = makeCanvas (40, 20);
    {
        juce::Graphics g (canvas);
        g.setColour (juce::Colours::red);
        gui::fillRoundedRectangleWithImage (g, { 0.0f, 0.0f, 40.0f, 20.0f }, juce::Image(), 6.0f);
    }

    EXPECT_EQ (pixelText (canvas, 20, 10), "ffff0000");
    // The shape is the same as with a picture: square corners at the top, rounded ones at the
    // bottom.
    EXPECT_TRUE (isCovered (canvas, 39, 0));
    EXPECT_EQ (canvas.getPixelAt (39, 19).getAlpha(), 0);
}
