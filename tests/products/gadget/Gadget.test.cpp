/*
 * Checks the older panel, Gadget, on its own and through a small subclass that supplies a head, a
 * body and their sizes. The sizes from the overridden getters decide the panel's total size, and
 * the layout then places head, body and close button from them. The tests also cover replacing and
 * resizing the body, the colours derived from the accent colour, closing, dragging and the painted
 * shadows. Mouse events are built by hand and passed straight to the handlers, so no real pointer
 * is involved.
 */
#include "products/gadget/GadgetTestSupport.h"

#include "products/gadget/Gadget.h"
#include "products/gadget/GadgetBody.h"
#include "products/gadget/GadgetHead.h"

using tsl::test::mouseEventAt;

namespace
{
using GadgetTest = tsl::test::GadgetTest;

// A tool's older panel: it builds its own head and body and gives their sizes.
class OldToolPanel final : public products::Gadget
{
public:
    OldToolPanel (int headHeightToUse, int width, int height)
        : headHeight (headHeightToUse), bodyWidth (width), bodyHeight (height)
    {
        // Done here because a virtual call reaches these overrides only after the base constructor
        // has finished. The three sizes are already set by the initialiser list, so the totals are
        // correct at this point.
        setSize (getTotalWidth(), getTotalHeight());
        setBody (&toolBody);
        // With a height of 0 the head object still exists but is not handed to the panel, which is
        // why the layout test checks its bounds only for rows with a head.
        if (headHeight > 0)
            setHead (&toolHead);
    }

    int getHeadHeight() const override { return headHeight; }
    int getDefaultHeight() const override { return bodyHeight; }
    int getDefaultWidth() const override { return bodyWidth; }

    int headHeight, bodyWidth, bodyHeight;
    // The subclass owns both parts; the panel only receives their addresses through setBody() and
    // setHead().
    products::GadgetBody toolBody { *this };
    products::GadgetHead toolHead { *this };
};
} // namespace

TEST_F (GadgetTest, TheLayoutFollowsTheSizesTheToolGives)
{
    struct Case
    {
        const char* label;
        int head, width, height;
        juce::Rectangle<int> headBounds, body, close;
        int totalWidth, totalHeight;
        juce::Rectangle<float> bodyArea;
    };
    // Total width is the body width + 10, and total height is 30 + head + body + 10, so the first
    // row gives 30 + 70 + 206 + 10 = 316. The head is inset by 7 on both sides: 200 - 14 = 186.
    // The close button's left edge lies 35 left of the body's right edge with a head and 25
    // without. The body area starts 6 below the body's top but keeps its full height.
    const Case cases[] = {
        { "head of 70", 70, 200, 206, { 7, 30, 186, 70 }, { 0, 100, 200, 206 }, { 165, 35, 20, 20 }, 210, 316, { 0, 106, 200, 206 } },
        { "no head", 0, 200, 206, {}, { 0, 30, 200, 206 }, { 175, 14, 20, 20 }, 210, 246, { 0, 36, 200, 206 } },
        { "wide, short head", 40, 320, 150, { 7, 30, 306, 40 }, { 0, 70, 320, 150 }, { 285, 35, 20, 20 }, 330, 230, { 0, 76, 320, 150 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        OldToolPanel panel (c.head, c.width, c.height);

        EXPECT_EQ (panel.hasHead(), c.head > 0);
        EXPECT_EQ (panel.getTotalWidth(), c.totalWidth);
        EXPECT_EQ (panel.getTotalHeight(), c.totalHeight);
        EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, c.totalWidth, c.totalHeight));
        EXPECT_EQ (panel.getTopOffset(), 30);
        EXPECT_EQ (panel.getBodyArea(), c.bodyArea);
        EXPECT_EQ (panel.toolBody.getBounds(), c.body);
        EXPECT_EQ (panel.getCloseButton().getBounds(), c.close);
        if (c.head > 0)
        {
            EXPECT_EQ (panel.toolHead.getBounds(), c.headBounds);
        }
        // JUCE draws later children on top and offers them the mouse first, so the close button
        // has to stay last even though head and body are added after it.
        EXPECT_EQ (panel.getIndexOfChildComponent (&panel.getCloseButton()), panel.getNumChildComponents() - 1)
            << "head and body go behind the close button";
    }
}

TEST_F (GadgetTest, TheOlderPanelWithoutBodyOrHeadStillPlacesItsCloseButton)
{
    products::Gadget panel;
    EXPECT_FALSE (panel.hasHead());
    // The defaults equal a body of 200 by 206 without a head: 200 + 10 and 30 + 206 + 10.
    EXPECT_EQ (panel.getTotalWidth(), 210);
    EXPECT_EQ (panel.getTotalHeight(), 246);
    panel.setSize (210, 246);
    EXPECT_EQ (panel.getCloseButton().getBounds(), juce::Rectangle<int> (175, 14, 20, 20));
    EXPECT_TRUE (panel.getCloseButton().isVisible());

    panel.setBody (nullptr);
    panel.setHead (nullptr);
    // The one child left is the close button; clearing the head and body must not take it away.
    EXPECT_EQ (panel.getNumChildComponents(), 1);
}

TEST_F (GadgetTest, AResizedBodyIsLaidOutAgainAndAMovedOneIsNot)
{
    OldToolPanel panel (70, 200, 206);

    // The change of size makes the panel run its layout again, which overrides the requested 120
    // by 80. The move below leaves the size alone, so no layout runs and the new position stays.
    panel.toolBody.setBounds (0, 100, 120, 80);
    EXPECT_EQ (panel.toolBody.getBounds(), juce::Rectangle<int> (0, 100, 200, 206)) << "the panel's layout holds";

    panel.toolBody.setTopLeftPosition (5, 5);
    EXPECT_EQ (panel.toolBody.getBounds(), juce::Rectangle<int> (5, 5, 200, 206)) << "moves are left alone";
}

TEST_F (GadgetTest, ReplacingTheBodyLetsGoOfTheOldOne)
{
    OldToolPanel panel (0, 200, 206);
    products::GadgetBody other { panel };

    panel.setBody (&other);
    EXPECT_EQ (panel.toolBody.getParentComponent(), nullptr);
    EXPECT_EQ (other.getParentComponent(), &panel);

    // Resizing the replaced body must not disturb the new one, which stays where a layout without
    // a head puts it, at y = 30.
    panel.toolBody.setBounds (1, 2, 3, 4);
    EXPECT_EQ (other.getBounds(), juce::Rectangle<int> (0, 30, 200, 206));
}

TEST_F (GadgetTest, TheColoursComeFromTheAccentColour)
{
    products::Gadget panel;
    panel.setSize (210, 246);

    EXPECT_EQ (panel.getAccentColour(), juce::Colour (0xff999999));
    EXPECT_EQ (panel.getShadeColour(), juce::Colour (0xff757575)) << "153 / 1.3, truncated";

    const auto gradient = panel.getHeadGradient();
    EXPECT_EQ (gradient.getColour (0), juce::Colour (0xff999999));
    EXPECT_EQ (gradient.getColour (1), juce::Colour (0xff757575));
    EXPECT_EQ (gradient.point1, juce::Point<float> (0.0f, 0.0f));
    // The gradient runs straight across the panel's full width of 210, not the body's 200.
    EXPECT_EQ (gradient.point2, juce::Point<float> (210.0f, 0.0f));
}

TEST_F (GadgetTest, TheCloseButtonAndTheCallbackBothClose)
{
    OldToolPanel panel (70, 200, 206);
    auto closes = 0;

    static_cast<products::IGadget&> (panel).invokeCallback();
    // A release without a callback, and even without a press before it, has to be harmless.
    panel.getCloseButton().mouseUp (mouseEventAt (panel.getCloseButton(), { 5, 5 }, { 5, 5 }));
    EXPECT_EQ (closes, 0) << "without a callback nothing happens";

    panel.onClose = [&closes] { ++closes; };
    panel.getCloseButton().mouseDown (mouseEventAt (panel.getCloseButton(), { 5, 5 }, { 5, 5 }));
    // The release at (90, 90) is well outside the 20 by 20 button and still closes: the place of
    // release does not matter.
    panel.getCloseButton().mouseUp (mouseEventAt (panel.getCloseButton(), { 90, 90 }, { 5, 5 }));
    EXPECT_EQ (closes, 1);

    static_cast<products::IGadget&> (panel).invokeCallback();
    EXPECT_EQ (closes, 2);
}

TEST_F (GadgetTest, DraggingTheBodyTheHeadOrAListenedComponentMovesThePanel)
{
    OldToolPanel panel (70, 200, 206);
    juce::Component extra;
    panel.toolBody.addAndMakeVisible (extra);
    extra.setBounds (10, 10, 50, 20);
    panel.listenToMouseOf (extra);
    panel.setTopLeftPosition (100, 100);

    struct Case
    {
        const char* label;
        juce::Component* pressed;
    };
    const Case cases[] = { { "body", &panel.toolBody }, { "head", &panel.toolHead }, { "panel", &panel }, { "listened", &extra } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // Each row starts from the same place, so the expected result is the drag distance alone:
        // 100 + 30 = 130 and 100 - 12 = 88, whichever component was pressed.
        panel.setTopLeftPosition (100, 100);
        const juce::Point<float> down (20.0f, 15.0f);

        // A component reports to the panel as its mouse listener.
        panel.mouseDown (mouseEventAt (*c.pressed, down, down));
        panel.mouseDrag (mouseEventAt (*c.pressed, down + juce::Point<float> (30.0f, -12.0f), down));

        EXPECT_EQ (panel.getPosition(), juce::Point<int> (130, 88));
    }
}

TEST_F (GadgetTest, ThePanelPaintsTheShadowsOfHeadAndBody)
{
    products::Gadget panel;
    panel.setSize (210, 246);

    // No body has been set, so nothing covers its shadow. The body would start at y = 30 and the
    // shadow starts at y = 40, which leaves y = 35 transparent.
    const auto shot = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);
    // No head: only the body's shadow, 10 pixels lower and further right.
    EXPECT_EQ (shot.getPixelAt (100, 35).getAlpha(), 0) << "the band above the body";
    EXPECT_EQ (shot.getPixelAt (100, 150).getAlpha(), 0x4c);
    EXPECT_EQ (shot.getPixelAt (205, 150).getAlpha(), 0x4c) << "the shadow right of the body";

    OldToolPanel withHead (70, 200, 206);
    // Takes away head, body and close button so that the shadows below them can be seen. The sizes
    // still come from the overridden getters, so the panel goes on painting a head's shadow.
    withHead.removeAllChildren();
    const auto headShot = withHead.createComponentSnapshot (withHead.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (headShot.getPixelAt (100, 45).getAlpha(), 0x4c) << "the head's shadow";
    EXPECT_EQ (headShot.getPixelAt (15, 45).getAlpha(), 0) << "it starts at x = 20";
    EXPECT_EQ (headShot.getPixelAt (100, 200).getAlpha(), 0x4c) << "the body's shadow below the head";
}
