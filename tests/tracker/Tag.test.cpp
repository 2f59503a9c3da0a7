/*
 * Checks where a tag places itself, what it reports to its listener and what it paints, without a
 * window or real mouse input. The fixture joins a tag to a recording port, which turns positions
 * into pixels and notes repaint requests, and to a component whose size bounds the tag. Tests set
 * a position and a height, then read the bounds back or paint into an image and examine its
 * pixels. Mouse handlers are called directly, and their events arrive in a vector through the
 * tag's callback.
 */
#include "support/GuiTestSupport.h"
#include "tracker/Tag.h"
#include "tracker/TimeAxisTestSupport.h"

#include "support/Screenshots.h"

#include <gtest/gtest.h>

namespace tsl::test
{
namespace
{

using timeAxis::RecordingTimePort;
using tracker::Tag;

class TagTest : public GuiTest
{
protected:
    TagTest()
    {
        canvas.setSize (200, 100);
        tag.onEvent = [this] (Tag::Event event)
        { events.push_back (event); };
    }

    // The fake port puts ticks t of bar 1 at pixel x t.
    static model::Poser atX (int x) { return model::Poser (1, x); }

    gui::MouseEvent press (int buttons)
    {
        gui::MouseEvent event;
        event.buttons = buttons;
        return event;
    }

    // Members are built in the order they are declared, so the port and the canvas exist before
    // the tag that is given them, and they outlive it.
    RecordingTimePort port;
    juce::Component canvas;
    Tag tag { port, canvas };
    std::vector<Tag::Event> events;
};

TEST_F (TagTest, StartsHiddenAndEmpty)
{
    EXPECT_FALSE (tag.isShown());
    EXPECT_FALSE (tag.isHovered());
    EXPECT_FALSE (tag.isSelected());
    EXPECT_TRUE (tag.getPoser().isNull());
    EXPECT_EQ (tag.getColour(), 0u);
    EXPECT_FLOAT_EQ (tag.getWidth(), 24.0f);
    EXPECT_FLOAT_EQ (tag.getHeight(), 16.0f);
    EXPECT_TRUE (tag.getLabel().isEmpty());
}

TEST_F (TagTest, StaysInsideItsCanvas)
{
    struct Case
    {
        int canvasWidth;
        int canvasHeight;
        int x;
        float y;
        juce::Rectangle<float> expected;
        const char* why;
    };
    // The tag is 24 by 16, so a point at (100, 50) gives left 100 - 12 = 88 and top 50 - 16 = 34.
    // When the top would be negative the tag goes 16 below the point instead: 10 - 16 = -6 becomes
    // 10 + 16 = 26, and 15.7 gives 31.7, cut to 31. At exactly 16 the top is 0 and the tag stays
    // above. At the far edges it is held at 200 - 24 = 176 and 100 - 16 = 84.
    const Case cases[] = {
        { 200, 100, 100, 50.0f, { 88, 34, 24, 16 }, "centred above the point" },
        { 200, 100, 5, 50.0f, { 0, 34, 24, 16 }, "not from -7" },
        { 200, 100, 195, 50.0f, { 176, 34, 24, 16 }, "not past the right edge" },
        { 200, 100, 100, 10.0f, { 88, 26, 24, 16 }, "below a point too near the top" },
        { 200, 100, 100, 16.0f, { 88, 0, 24, 16 }, "just room above" },
        { 200, 100, 100, 15.7f, { 88, 31, 24, 16 }, "below, truncated" },
        { 200, 100, 100, 95.0f, { 88, 79, 24, 16 }, "above a point near the bottom" },
        { 200, 100, 100, 300.0f, { 88, 84, 24, 16 }, "not past the bottom" },
        { 10, 8, 100, 50.0f, { 0, 0, 10, 8 }, "a canvas smaller than the tag" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        canvas.setSize (c.canvasWidth, c.canvasHeight);
        tag.setPoser (atX (c.x));
        tag.setY (c.y);
        EXPECT_EQ (tag.getBounds(), c.expected);
    }
}

TEST_F (TagTest, ValueSetsHeightAndLabel)
{
    struct Case
    {
        int value;
        float y;
        const char* label;
    };
    // The usable height is 82, which is 100 less 9 twice. The top value 127 lies at 0 and value 0
    // at 82, so 64 lies at 82 * 63 / 127, about 40.7.
    const Case cases[] = { { 127, 0.0f, "127" }, { 0, 82.0f, "0" }, { 64, 82.0f * (63.0f / 127.0f), "64" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        tag.setValue (model::Poser (3, 12), 100.0f, 9.0f, c.value);
        EXPECT_FLOAT_EQ (tag.getPointY(), c.y);
        EXPECT_EQ (tag.getLabel(), c.label);
        EXPECT_EQ (tag.getPoser(), model::Poser (3, 12));
    }
}

TEST_F (TagTest, ReportsEveryEnterAndExitButRepaintsOnChangeOnly)
{
    tag.setPoser (atX (100));
    tag.setY (50.0f);

    tag.mouseEnter ({});
    tag.mouseEnter ({});
    EXPECT_EQ (events, (std::vector<Tag::Event> { Tag::mouseEntered, Tag::mouseEntered }));
    EXPECT_TRUE (tag.isHovered());
    // The second enter finds the tag already hovered and asks for no repaint. The size is asserted
    // first because front() on an empty vector is undefined.
    ASSERT_EQ (port.repaints.size(), 1u);
    EXPECT_EQ (port.repaints.front(), tag.getBounds());

    events.clear();
    tag.mouseExit ({});
    tag.mouseExit ({});
    EXPECT_EQ (events, (std::vector<Tag::Event> { Tag::mouseExited, Tag::mouseExited }));
    EXPECT_FALSE (tag.isHovered());
    // The repaints were not cleared with the events, so the 2 is one from entering plus one from
    // leaving.
    EXPECT_EQ (port.repaints.size(), 2u);
}

TEST_F (TagTest, OnlyTheLeftButtonPresses)
{
    struct Case
    {
        int buttons;
        bool reported;
    };
    // The left button is bit 1 and is tested as a bit, not by comparing the whole value: 9 is 8 +
    // 1 and counts as a press, while 10 is 8 + 2 and does not.
    const Case cases[] = { { 1, true }, { 9, true }, { 2, false }, { 10, false }, { 8, false }, { 0, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.buttons);
        events.clear();
        tag.mouseDown (press (c.buttons));
        EXPECT_EQ (events.size(), c.reported ? 1u : 0u);
        if (c.reported)
        {
            EXPECT_EQ (events.front(), Tag::leftButtonPressed);
        }
    }
}

TEST_F (TagTest, AnEmptyCallbackIsHarmless)
{
    tag.onEvent = nullptr;
    // With no listener the handlers must skip the call but still keep the hover state up to date.
    tag.mouseEnter ({});
    tag.mouseDown (press (1));
    tag.mouseExit ({});
    EXPECT_FALSE (tag.isHovered());
}

TEST_F (TagTest, HiddenTagPaintsNothingAndIsNotHitButStillReports)
{
    tracker::timePort::TimeCanvas1 lane (port);
    lane.setSize (200, 100);
    Tag laneTag (port, lane);
    laneTag.setPoser (atX (100));
    laneTag.setY (50.0f);
    lane.getRoot().addChild (&laneTag);

    // The tag covers x 88 to 112 and y 34 to 50, so this point is inside it and a miss can come
    // only from its being hidden.
    EXPECT_EQ (lane.hitTestObject ({ 100.0f, 40.0f }), nullptr) << "hidden";
    laneTag.setShown (true);
    EXPECT_EQ (lane.hitTestObject ({ 100.0f, 40.0f }), &laneTag);

    tag.setShown (false);
    tag.setPoser (atX (100));
    auto image = makeCanvas (200, 100);
    {
        juce::Graphics g (image);
        tag.paint (g);
    }
    // Looking at one pixel in four is enough, because a box of 24 by 16 could not fit between the
    // samples.
    for (int y = 0; y < 100; y += 2)
        for (int x = 0; x < 200; x += 2)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << "," << y;

    tag.mouseEnter ({});
    EXPECT_EQ (events, (std::vector<Tag::Event> { Tag::mouseEntered }));
}

TEST_F (TagTest, PaintsTheLabelInABoxOfItsColour)
{
    struct Case
    {
        bool hovered;
        bool selected;
        juce::uint32 boxColour;
        const char* why;
    };
    // On black: the plain box is 0x9fffffff over black.
    const Case cases[] = {
        { false, false, 0xff9f9f9f, "plain" },
        { true, false, 0xff2060c0, "hovered" },
        { false, true, 0xff2060c0, "selected" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        Tag box (port, canvas);
        box.setColour (0xff2060c0);
        box.setShown (true);
        box.setValue (atX (100), 100.0f, 9.0f, 64);
        box.setSelected (c.selected);
        if (c.hovered)
            box.mouseEnter ({});

        auto image = makeCanvas (200, 100);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        box.paint (g);

        const auto bounds = box.getBounds().toNearestInt();
        // Two pixels in from the left edge at half height is meant to show the box and not the
        // label. The comparison allows 2 per channel for rounding in the blend: 0x9f white over
        // black gives 0x9f in each channel.
        const auto colour = image.getPixelAt (bounds.getX() + 2, bounds.getCentreY());
        EXPECT_NEAR (colour.getRed(), juce::Colour (c.boxColour).getRed(), 2);
        EXPECT_NEAR (colour.getGreen(), juce::Colour (c.boxColour).getGreen(), 2);
        EXPECT_NEAR (colour.getBlue(), juce::Colour (c.boxColour).getBlue(), 2);
        EXPECT_EQ (pixelText (image, bounds.getX() - 1, bounds.getCentreY()), "ff000000") << "nothing left of the box";

        // The label: pixels of the text colour inside the box.
        const auto textColour = c.hovered || c.selected ? juce::Colour (0xffffffff) : juce::Colour (0xff2060c0);
        // Glyph edges are blended, so a pixel counts as text when each channel is within 40 of the
        // text colour. The box itself cannot be counted: plain grey 0x9f is 127 away from the
        // text's red 0x20, and the filled box is far from white.
        int textPixels = 0;
        for (int y = bounds.getY(); y < bounds.getBottom(); ++y)
            for (int x = bounds.getX(); x < bounds.getRight(); ++x)
            {
                const auto pixel = image.getPixelAt (x, y);
                if (std::abs (pixel.getRed() - textColour.getRed()) < 40 && std::abs (pixel.getGreen() - textColour.getGreen()) < 40
                    && std::abs (pixel.getBlue() - textColour.getBlue()) < 40)
                    ++textPixels;
            }
        EXPECT_GT (textPixels, 10);
    }
}

TEST_F (TagTest, LongLabelsStayInsideTheBox)
{
    tag.setShown (true);
    tag.setColour (0xffffffff);
    tag.setPoser (atX (100));
    tag.setY (50.0f);
    tag.setLabel ("1234567890");

    auto image = makeCanvas (200, 100);
    {
        juce::Graphics g (image);
        tag.paint (g);
    }

    // The tag spans x 88 to 111. getRight() is 112, the first column outside, so the columns
    // tested are 87 and 112, where a label too wide for the box would show.
    const auto bounds = tag.getBounds().toNearestInt();
    for (int y = 0; y < 100; ++y)
        for (const int x : { bounds.getX() - 1, bounds.getRight() })
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << "," << y;
}

TEST_F (TagTest, Screenshot)
{
    auto image = makeCanvas (200, 60);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff2b2b2b));
    // The canvas must have the image's height, since the tag is bounded by the canvas and not by
    // the picture it is painted into.
    canvas.setSize (200, 60);

    const std::pair<int, bool> tags[] = { { 20, false }, { 70, true }, { 127, false } };
    int x = 20;
    for (const auto& [value, hovered] : tags)
    {
        Tag box (port, canvas);
        box.setColour (0xffe0a030);
        box.setShown (true);
        box.setValue (atX (x), 60.0f, 4.0f, value);
        box.setSelected (hovered);
        box.paint (g);
        x += 70;
    }

    EXPECT_TRUE (saveScreenshotPng (image, "lane-tags.png"));
}

} // namespace
} // namespace tsl::test
