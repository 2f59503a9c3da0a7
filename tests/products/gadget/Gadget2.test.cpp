/*
 * Checks the newer panel, Gadget2, together with GadgetState, which keeps its position and
 * maximized flag in a ValueTree, and Product::placeAndShowGadget(), which places a panel from that
 * state. A move or resize of the panel is written to the tree, and restoring reads it back; a
 * maximized panel leaves the stored position alone so that there is a place to return to.
 * ValueTree copies share one node, so the tests read the panel's writes through their own handle.
 * The fixture supplies the screen area and records what is put on the desktop, and painting is
 * checked by pixels in snapshots.
 */
#include "products/gadget/GadgetTestSupport.h"

#include "products/Product.h"
#include "products/gadget/Gadget2.h"
#include "products/gadget/GadgetIdentifiers.h"
#include "support/PropertyChangeCounter.h"

namespace gadgetIds = products::gadget::ids;
using tsl::test::mouseEventAt;
using tsl::test::pixelText;

namespace
{
using Gadget2Test = tsl::test::GadgetTest;

// Gives the state a known position in advance, so a test can tell a position that was kept from
// one that was written again.
juce::ValueTree positionedState (int x, int y)
{
    juce::ValueTree tree ("STATE");
    tree.setProperty (gadgetIds::x, x, nullptr);
    tree.setProperty (gadgetIds::y, y, nullptr);
    return tree;
}

juce::Image snapshotOf (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

// A tool panel that paints a title and a frame over its body and records its hooks.
class ToolPanel final : public products::Gadget2
{
public:
    explicit ToolPanel (products::GadgetState s) : products::Gadget2 (std::move (s)) {}

    juce::String title;
    // Unset means no frame at all, which differs from 0, a frame with a closed top line.
    std::optional<float> frameGap;
    // These start at zero after the base constructor has run, and calls made from that constructor
    // could not reach the overrides below, so only later hook calls are counted.
    int layouts = 0, moves = 0, mouseDowns = 0;

protected:
    void paintHead (juce::Graphics& g) override
    {
        if (frameGap.has_value())
            paintGroupFrame (g, *frameGap);

        if (title.isNotEmpty())
        {
            // paintTitle() gets no colour of its own, so the label colour is set on the graphics
            // context just before it.
            g.setColour (getLabelColour());
            paintTitle (g, title);
        }
    }

    void layoutBody() override { ++layouts; }
    void onMoved() override { ++moves; }
    void onMouseDown (const juce::MouseEvent&) override { ++mouseDowns; }
};

// Only the overrides needed to make a Product; it exists so that placeAndShowGadget() can be
// called on it.
class TestProduct final : public products::Product
{
public:
    juce::String getCode() const override { return "TST"; }
    juce::String getId() const override { return "Testbench"; }
    juce::String getName() const override { return "Test Bench"; }
    void processHostMessageStr (juce::StringRef, juce::StringRef) override {}
};
} // namespace

TEST_F (Gadget2Test, SizesFollowTheBodyAndTheHead)
{
    struct Case
    {
        const char* label;
        bool head;
        int bodyWidth, bodyHeight;
        juce::Rectangle<int> panel, body, close, headBounds;
    };
    // Width is the body width + 10. Height is the body's top + body height + 10, where the top is
    // 20 without a head and 70 with one: 20 + 206 + 10 = 236 and 70 + 206 + 10 = 286. The close
    // button's left edge lies 30 left of the body's right edge without a head (200 - 30 = 170) and
    // 35 with one.
    const Case cases[] = {
        { "new panel", false, 200, 206, { 0, 0, 210, 236 }, { 0, 20, 200, 206 }, { 170, 0, 20, 20 }, {} },
        { "with head", true, 200, 206, { 0, 0, 210, 286 }, { 0, 70, 200, 206 }, { 165, 15, 20, 20 }, { 7, 0, 186, 70 } },
        { "wide body", false, 320, 150, { 0, 0, 330, 180 }, { 0, 20, 320, 150 }, { 290, 0, 20, 20 }, {} },
        { "wide with head", true, 320, 150, { 0, 0, 330, 230 }, { 0, 70, 320, 150 }, { 285, 15, 20, 20 }, { 7, 0, 306, 70 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        ToolPanel panel { products::GadgetState (juce::ValueTree ("STATE")) };
        panel.setBodyWidth (c.bodyWidth);
        panel.setBodyHeight (c.bodyHeight);
        panel.setShowHead (c.head);

        EXPECT_EQ (panel.getBounds(), c.panel);
        // The expected panel starts at (0, 0), so its bottom right corner equals its width and
        // height.
        EXPECT_EQ (panel.getNormalSize(), c.panel.getBottomRight());
        EXPECT_EQ (panel.getBodyBounds(), c.body);
        EXPECT_EQ (panel.getCloseButton().getBounds(), c.close);
        EXPECT_EQ (panel.isShowingHead(), c.head);
        if (c.head)
        {
            EXPECT_EQ (panel.getHeadBounds(), c.headBounds);
        }
    }
}

TEST_F (Gadget2Test, ContentAndHeadAreasKeepTheirMarginsAndNeverGoNegative)
{
    ToolPanel panel { products::GadgetState (juce::ValueTree ("STATE")) };
    // The content keeps 10 pixels at the left and right, 16 above and 10 below: 200 - 20 = 180
    // wide, 206 - 26 = 180 high, starting at y = 20 + 16.
    EXPECT_EQ (panel.getContentArea(), juce::Rectangle<float> (10.0f, 36.0f, 180.0f, 180.0f));

    panel.setShowHead (true);
    EXPECT_EQ (panel.getContentArea(), juce::Rectangle<float> (10.0f, 86.0f, 180.0f, 180.0f));
    // The head area is the head's bounds, (7, 0, 186, 70), reduced by 5 on all four sides.
    EXPECT_EQ (panel.getHeadArea(), juce::Rectangle<float> (12.0f, 5.0f, 176.0f, 60.0f));

    // Earlier size changes may already have run the hook, so the count is taken here and only the
    // next two changes are measured.
    const auto layouts = panel.layouts;
    panel.setBodyWidth (12);
    panel.setBodyHeight (20);
    EXPECT_EQ (panel.layouts, layouts + 2) << "the tool lays out its widgets after each change";
    // 12 - 20 and 20 - 26 are both below zero, and the area has to stop at zero instead of turning
    // inside out.
    EXPECT_EQ (panel.getContentArea().getWidth(), 0.0f);
    EXPECT_EQ (panel.getContentArea().getHeight(), 0.0f);
}

TEST_F (Gadget2Test, MovingRecordsTheNormalPositionInTheState)
{
    juce::ValueTree tree ("STATE");
    tsl::test::PropertyChangeCounter counter (tree);
    ToolPanel panel { products::GadgetState (tree) };
    EXPECT_FALSE (tree.hasProperty (gadgetIds::x)) << "building the panel writes nothing";

    panel.setTopLeftPosition (120, 80);

    EXPECT_EQ (static_cast<int> (tree[gadgetIds::x]), 120);
    EXPECT_EQ (static_cast<int> (tree[gadgetIds::y]), 80);
    EXPECT_TRUE (tree.hasProperty (gadgetIds::maximized));
    EXPECT_FALSE (static_cast<bool> (tree[gadgetIds::maximized]));
    // One change each for x, y and maximized. The flag counts although it is false, because the
    // property was not there before.
    EXPECT_EQ (counter.getPropertyChanges(), 3) << "listeners of the product's state see the writes";
    EXPECT_EQ (panel.moves, 1);
}

TEST_F (Gadget2Test, WithinTwoPixelsOfTheUserAreaCountsAsMaximizedAndLeavesThePosition)
{
    displays->userArea = { 0, 30, 1280, 970 };

    struct Case
    {
        int dw, dh;
        bool maximized;
    };
    // Both sides may differ by up to 2 pixels in either direction: 1278 by 972 is maximized, 1277
    // by 970 is not. One side beyond the limit is enough to make the panel normal.
    const Case cases[] = { { 0, 0, true }, { -2, 2, true }, { 2, -2, true }, { -3, 0, false }, { 0, 3, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.dw) + ", " + juce::String (c.dh));
        auto tree = positionedState (5, 6);
        ToolPanel panel { products::GadgetState (tree) };
        const auto w = 1280 + c.dw, h = 970 + c.dh;

        // The panel stands at (300, 200) while the user area starts at (0, 30), so only the size
        // decides. When it counts as maximized, the stored (5, 6) must survive this move.
        panel.setBounds (300, 200, w, h);

        EXPECT_EQ (panel.isMaximized(), c.maximized);
        EXPECT_EQ (static_cast<bool> (tree[gadgetIds::maximized]), c.maximized);
        EXPECT_EQ (static_cast<int> (tree[gadgetIds::x]), c.maximized ? 5 : 300);
        EXPECT_EQ (static_cast<int> (tree[gadgetIds::y]), c.maximized ? 6 : 200);

        // A maximized body reaches the window's edges; a normal one keeps its size.
        const auto body = c.maximized ? juce::Rectangle<int> (0, 20, w, h - 20) : juce::Rectangle<int> (0, 20, 200, 206);
        EXPECT_EQ (panel.getBodyBounds(), body);
    }
}

TEST_F (Gadget2Test, ToggleMaximizedFillsTheUserAreaAndComesBackToTheNormalPlace)
{
    displays->userArea = { 0, 30, 1280, 970 };
    auto tree = positionedState (0, 0);
    ToolPanel panel { products::GadgetState (tree) };
    panel.setShowHead (true);
    // This is the place to come back to; it reaches the tree because the panel is still at its
    // normal size.
    panel.setTopLeftPosition (40, 50);

    panel.toggleMaximized();
    EXPECT_EQ (panel.getBounds(), displays->userArea);
    EXPECT_TRUE (static_cast<bool> (tree[gadgetIds::maximized]));
    EXPECT_EQ (static_cast<int> (tree[gadgetIds::x]), 40);
    // Maximized, the margins for the shadow are gone: the body is 1280 wide and 970 - 70 = 900
    // high. The head keeps its inset of 7 per side, 1280 - 14 = 1266, and the close button its
    // distance of 35 from the right edge.
    EXPECT_EQ (panel.getBodyBounds(), juce::Rectangle<int> (0, 70, 1280, 900));
    EXPECT_EQ (panel.getHeadBounds(), juce::Rectangle<int> (7, 0, 1266, 70));
    EXPECT_EQ (panel.getCloseButton().getBounds(), juce::Rectangle<int> (1245, 15, 20, 20));

    panel.toggleMaximized();
    // The position comes from the stored x and y, and the size is worked out again from the body
    // and head: 200 + 10 by 70 + 206 + 10.
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (40, 50, 210, 286));
    EXPECT_FALSE (static_cast<bool> (tree[gadgetIds::maximized]));
    EXPECT_EQ (panel.getBodyBounds(), juce::Rectangle<int> (0, 70, 200, 206));
}

TEST_F (Gadget2Test, AStateWithoutPositionRestoresAtTheOrigin)
{
    displays->userArea = { 0, 30, 1280, 970 };
    juce::ValueTree tree ("STATE");
    ToolPanel panel { products::GadgetState (tree) };

    panel.maximize();
    // Maximizing must not invent a position. With none stored, x and y read as 0, and that is
    // where restore() puts the panel.
    ASSERT_FALSE (tree.hasProperty (gadgetIds::x));
    panel.restore();

    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 210, 236));
    EXPECT_FALSE (static_cast<bool> (tree[gadgetIds::maximized]));
}

TEST_F (Gadget2Test, PressingTheBodyDragsThePanel)
{
    auto tree = positionedState (0, 0);
    ToolPanel panel { products::GadgetState (tree) };
    panel.setTopLeftPosition (100, 100);

    // The body reports its own mouse events to the panel.
    auto& body = panel.getBody();
    const juce::Point<float> down (50.0f, 60.0f);
    panel.mouseDown (mouseEventAt (body, down, down));
    panel.mouseDrag (mouseEventAt (body, down + juce::Point<float> (30.0f, -40.0f), down));

    // The panel follows the mouse distance, 100 + 30 and 100 - 40, and the state is already up to
    // date during the drag, before a release.
    EXPECT_EQ (panel.getPosition(), juce::Point<int> (130, 60));
    EXPECT_EQ (static_cast<int> (tree[gadgetIds::x]), 130);
    EXPECT_EQ (static_cast<int> (tree[gadgetIds::y]), 60);
    EXPECT_EQ (panel.mouseDowns, 1);
}

TEST_F (Gadget2Test, TheCloseButtonCallsOnCloseWhereverTheMouseIsReleased)
{
    ToolPanel panel { products::GadgetState (juce::ValueTree ("STATE")) };
    auto& close = panel.getCloseButton();

    // Without a callback nothing happens.
    close.mouseDown (mouseEventAt (close, { 5.0f, 5.0f }, { 5.0f, 5.0f }));
    close.mouseUp (mouseEventAt (close, { 5.0f, 5.0f }, { 5.0f, 5.0f }));

    auto closes = 0;
    panel.onClose = [&closes] { ++closes; };

    close.mouseEnter (mouseEventAt (close, { 5.0f, 5.0f }, { 5.0f, 5.0f }));
    EXPECT_TRUE (close.isHovered());
    close.mouseDown (mouseEventAt (close, { 5.0f, 5.0f }, { 5.0f, 5.0f }));
    EXPECT_TRUE (close.isPressed());
    // The pointer leaves while the button is held down. That ends the hover but must not cancel
    // the press, because the release outside still has to close the panel.
    close.mouseExit (mouseEventAt (close, { -40.0f, 60.0f }, { 5.0f, 5.0f }));
    close.mouseUp (mouseEventAt (close, { -40.0f, 60.0f }, { 5.0f, 5.0f }));

    EXPECT_EQ (closes, 1);
    EXPECT_FALSE (close.isPressed());
    EXPECT_FALSE (close.isHovered());
}

TEST_F (Gadget2Test, PaintsShadowTabPlateAndCloseButton)
{
    ToolPanel panel { products::GadgetState (juce::ValueTree ("STATE")) };
    const auto shot = snapshotOf (panel);

    // The body covers x from 0 to 199 and y from 20 to 225, so these two points lie in the 10
    // pixel margins at the right and bottom, where only the shadow is painted.
    EXPECT_EQ (shot.getPixelAt (205, 120).getAlpha(), 0x4c) << "shadow in the right margin";
    EXPECT_EQ (shot.getPixelAt (100, 231).getAlpha(), 0x4c) << "shadow in the bottom margin";
    EXPECT_EQ (shot.getPixelAt (5, 5).getAlpha(), 0) << "nothing left of the close button";
    EXPECT_EQ (pixelText (shot, 100, 23), "ff5a5a5a") << "tab: accent colour / 1.7";
    EXPECT_LT (shot.getPixelAt (100, 20).getBrightness(), 0.2f) << "tab outline";
    EXPECT_EQ (pixelText (shot, 0, 120), "ff000000") << "plate outline";
    // The button covers (170, 0) to (189, 19), so this point is inside its fill near the lower
    // left corner, and the next one is on its left edge.
    EXPECT_EQ (pixelText (shot, 172, 18), "ff595959") << "close button in the shade colour";
    EXPECT_EQ (pixelText (shot, 170, 10), "ff000000") << "close button outline";

    // The plate runs from the accent colour at the left to the shade colour at the right.
    const auto left = shot.getPixelAt (3, 120), right = shot.getPixelAt (196, 120);
    EXPECT_GT (left.getBrightness(), right.getBrightness());
    EXPECT_NEAR (left.getRed(), 0x99, 4);
    // The gradient spans the panel's 210 pixels, so at x = 196 it has not quite reached the shade:
    // 153 - 64 * 196 / 210 = 94, with 4 levels allowed either way.
    EXPECT_NEAR (right.getRed(), 0x99 - (0x99 - 0x59) * 196 / 210, 4);

    // The highlight line under the tab is lighter than the plate around it.
    EXPECT_GT (shot.getPixelAt (100, 30).getBrightness(), shot.getPixelAt (100, 36).getBrightness());
}

TEST_F (Gadget2Test, HeadFillAndBackgroundImage)
{
    ToolPanel panel { products::GadgetState (juce::ValueTree ("STATE")) };
    panel.setShowHead (true);
    panel.setHeadColour (juce::Colour (0xff2060a0));
    EXPECT_EQ (pixelText (snapshotOf (panel), 100, 40), "ff2060a0");
    // The head ends at x = 7 + 186 = 193 and the body only starts at y = 70, so nothing but the
    // head's shadow lies here.
    EXPECT_EQ (snapshotOf (panel).getPixelAt (198, 40).getAlpha(), 0x4c) << "head shadow";

    panel.setHeadColour (std::nullopt);
    EXPECT_NE (pixelText (snapshotOf (panel), 100, 40), "ff2060a0");

    juce::Image picture (juce::Image::ARGB, 40, 30, true);
    picture.clear (picture.getBounds(), juce::Colour (0xffc03030));
    panel.getBody().setBackgroundImage (&picture);
    const auto shot = snapshotOf (panel);
    // The middle of the plate, which starts 6 below the body's top: (0, 76, 200, 200) has its
    // centre at (100, 176).
    const auto centre = panel.getBodyBounds().toFloat().withTrimmedTop (6.0f).getCentre().roundToInt();
    EXPECT_EQ (pixelText (shot, centre.x, centre.y), "ffc03030");
    EXPECT_NE (pixelText (shot, 0, 200), "ff000000") << "no outline around a picture";
    // The body was given a pointer to the local image, which is declared after the panel and so
    // destroyed before it. Clearing the pointer first keeps the body from being left with a
    // dangling one.
    panel.getBody().setBackgroundImage (nullptr);
}

TEST_F (Gadget2Test, TheCloseIconMovesOnePixelWhilePressed)
{
    ToolPanel panel { products::GadgetState (juce::ValueTree ("STATE")) };
    auto& close = panel.getCloseButton();
    const auto icon = products::GadgetCloseButton::getCloseIcon();
    ASSERT_EQ (icon.getWidth(), 12);
    ASSERT_EQ (icon.getHeight(), 13);

    // Taken before any hover, so the button already has the shade colour it also shows when
    // pressed. The two snapshots then differ only by the shift of the icon, and background pixels
    // compare equal too.
    const auto normal = snapshotOf (close);
    close.mouseDown (mouseEventAt (close, { 5.0f, 5.0f }, { 5.0f, 5.0f }));
    const auto pressed = snapshotOf (close);

    auto iconPixels = 0;
    for (int y = 4; y < 16; ++y)
        for (int x = 4; x < 15; ++x)
        {
            SCOPED_TRACE (juce::String (x) + ", " + juce::String (y));
            ASSERT_EQ (pixelText (pressed, x + 1, y + 1), pixelText (normal, x, y));
            // Counts the light pixels of the icon. Without this, two empty buttons would pass the
            // comparison above.
            iconPixels += normal.getPixelAt (x, y).getBrightness() > 0.8f ? 1 : 0;
        }
    EXPECT_GT (iconPixels, 10) << "the light cross is drawn";

    close.mouseEnter (mouseEventAt (close, { 5.0f, 5.0f }, { 5.0f, 5.0f }));
    // The mouse is over the button and still holds it down, so pressed wins over hovered; the
    // accent colour appears only after the release.
    EXPECT_EQ (pixelText (snapshotOf (close), 2, 10), "ff595959") << "pressed: shade colour";
    close.mouseUp (mouseEventAt (close, { 5.0f, 5.0f }, { 5.0f, 5.0f }));
    EXPECT_EQ (pixelText (snapshotOf (close), 2, 10), "ff999999") << "hovered: accent colour";
}

TEST_F (Gadget2Test, GroupFrameAndTitleArePaintedInTheLabelColour)
{
    ToolPanel panel { products::GadgetState (juce::ValueTree ("STATE")) };
    panel.setLabelColour (juce::Colour (0xffffee00));
    const auto label = juce::String ("ffffee00");

    struct Case
    {
        std::optional<float> gap;
        bool topCentreDrawn;
    };
    // A gap of 0 leaves the top line closed. The tested values 1 and -0.5 both open it, over the
    // same width.
    for (const auto& c : { Case { 0.0f, true }, Case { 1.0f, false }, Case { -0.5f, false } })
    {
        SCOPED_TRACE (*c.gap);
        panel.frameGap = c.gap;
        const auto shot = snapshotOf (panel);

        // From y = body y + 26, 180 wide and 170 high.
        EXPECT_EQ (pixelText (shot, 10, 46), label);
        EXPECT_EQ (pixelText (shot, 189, 215), label);
        EXPECT_NE (pixelText (shot, 10, 45), label);
        EXPECT_NE (pixelText (shot, 10, 216), label);
        EXPECT_NE (pixelText (shot, 190, 100), label);
        EXPECT_NE (pixelText (shot, 12, 100), label);
        // With the opening from x = 58 to 141, that is 84 pixels, these two points are the ends of
        // the top line that remain in all three cases.
        EXPECT_EQ (pixelText (shot, 57, 47), label);
        EXPECT_EQ (pixelText (shot, 142, 47), label);
        EXPECT_EQ (pixelText (shot, 100, 46) == label, c.topCentreDrawn);
        EXPECT_EQ (pixelText (shot, 58, 46) == label, c.topCentreDrawn) << "the opening is 84 pixels wide";
        EXPECT_EQ (pixelText (shot, 141, 46) == label, c.topCentreDrawn);
    }

    // The frame has the same colour as the title, so it has to go before the title's pixels are
    // searched.
    panel.frameGap.reset();
    panel.title = "Pedalmap";
    const auto shot = snapshotOf (panel);
    auto titleLeft = 1000, titleRight = -1;
    for (int y = 46; y < 46 + 17; ++y)
        for (int x = 0; x < 210; ++x)
            if (shot.getPixelAt (x, y).getRed() > 0xe0 && shot.getPixelAt (x, y).getBlue() < 0x60)
            {
                titleLeft = std::min (titleLeft, x);
                titleRight = std::max (titleRight, x);
            }

    // The content area ends at x = 10 + 180 = 190. The few pixels allowed before it leave room for
    // the blank edge of the last letter.
    EXPECT_LE (titleRight, 190) << "right-aligned on the content area's right edge";
    EXPECT_GE (titleRight, 185);
    EXPECT_GT (titleRight - titleLeft, 40) << "the whole word, not an ellipsis";
}

TEST (GadgetState, ReadsDefaultsAndWritesOnlyIntoAValidTree)
{
    juce::ValueTree tree ("STATE");
    products::GadgetState state (tree);
    EXPECT_EQ (state.getX(), 0);
    EXPECT_EQ (state.getY(), 0);
    EXPECT_FALSE (state.hasPosition());
    EXPECT_FALSE (state.isMaximized());

    state.setX (12);
    // Only x and y together count as a position; placeAndShowGadget() relies on this to centre a
    // panel whose state has just one of them.
    EXPECT_FALSE (state.hasPosition()) << "x without y";
    state.setY (-40);
    state.setMaximized (true);
    EXPECT_TRUE (state.hasPosition());
    EXPECT_EQ (state.getY(), -40);
    EXPECT_TRUE (static_cast<bool> (tree[products::gadget::ids::maximized]));

    // Changed through the test's own handle, which shares its node with the state. Text that is
    // not a number converts to 0, and the state reads it without a cached value.
    tree.setProperty (products::gadget::ids::x, "left", nullptr);
    EXPECT_EQ (state.getX(), 0) << "not a number";

    // A default-made state has no valid tree behind it. Its setters must do nothing, since JUCE
    // does not allow a property to be set on a null ValueTree, and its getters return the
    // defaults.
    products::GadgetState none;
    none.setX (3);
    none.setMaximized (true);
    EXPECT_EQ (none.getX(), 0);
    EXPECT_FALSE (none.isMaximized());
}

TEST_F (Gadget2Test, PlaceAndShowGadgetPutsThePanelWhereItsStateSays)
{
    displays->userArea = { 0, 30, 1280, 970 };
    TestProduct product;

    struct Case
    {
        const char* label;
        std::function<void (juce::ValueTree&)> prepare;
        juce::Rectangle<int> bounds;
    };
    // The user area's centre is (640, 30 + 970 / 2) = (640, 515), and half of the 210 by 236 panel
    // is 105 by 118, so a panel without a full position goes to (535, 397). As text, "no" reads as
    // 0 and "7" as 7; both properties exist, so that row counts as a position.
    const Case cases[] = {
        { "maximized", [] (juce::ValueTree& t) { t.setProperty (gadgetIds::maximized, true, nullptr); }, { 0, 30, 1280, 970 } },
        { "x and y", [] (juce::ValueTree& t) { t.setProperty (gadgetIds::x, 300, nullptr); t.setProperty (gadgetIds::y, 40, nullptr); }, { 300, 40, 210, 236 } },
        { "x and y as text", [] (juce::ValueTree& t) { t.setProperty (gadgetIds::x, "no", nullptr); t.setProperty (gadgetIds::y, "7", nullptr); }, { 0, 7, 210, 236 } },
        { "x only", [] (juce::ValueTree& t) { t.setProperty (gadgetIds::x, 300, nullptr); }, { 640 - 105, 515 - 118, 210, 236 } },
        { "nothing", [] (juce::ValueTree&) {}, { 640 - 105, 515 - 118, 210, 236 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        juce::ValueTree tree ("STATE");
        c.prepare (tree);
        ToolPanel panel { products::GadgetState (tree) };
        // The record belongs to the fixture and would otherwise still hold the panel of the
        // previous row, which is gone by now.
        desktop->added.clear();

        product.placeAndShowGadget (&panel, products::GadgetState (tree));

        EXPECT_EQ (panel.getBounds(), c.bounds);
        ASSERT_EQ (desktop->added.size(), 1u);
        EXPECT_EQ (desktop->added[0].first, &panel);
        EXPECT_EQ (desktop->added[0].second, 0) << "no title bar, no task-bar entry";
        EXPECT_TRUE (panel.isAlwaysOnTop());
        EXPECT_TRUE (panel.isVisible());
    }

    desktop->added.clear();
    // A null panel has to be ignored, with nothing added to the desktop.
    product.placeAndShowGadget (nullptr, products::GadgetState (juce::ValueTree ("STATE")));
    EXPECT_TRUE (desktop->added.empty());
}
