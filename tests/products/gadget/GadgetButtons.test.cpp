/*
 * Drives the gadget buttons, the product close button and the LED by calling their mouse and timer
 * methods directly, then checks counters, state getters and single pixels of a snapshot. Press and
 * release are separate helpers, so a test can look at the component while it is held. A bound
 * button takes its state from a juce::ValueTree, an unbound one keeps its own. Only the last test
 * waits for a real timer and therefore needs the message loop.
 */
#include "products/gadget/GadgetTestSupport.h"

#include "products/ProductCloseButton.h"
#include "products/gadget/GadgetButton.h"
#include "products/gadget/GadgetLed.h"
#include "products/gadget/GadgetMainButton.h"

#include <functional>

using tsl::test::mouseEventAt;
using tsl::test::pixelText;

namespace
{
using GadgetButtonTest = tsl::test::GuiTest;

const juce::Identifier armed { "armed" };

// Renders the component into an image at scale 1, so image coordinates equal component
// coordinates. It needs no window, but the component must have a size first.
juce::Image snapshotOf (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

// Calls mouseDown directly, without JUCE's own dispatch. Whether a press is accepted, for instance
// on a disabled button, is therefore decided by the component itself.
void press (juce::Component& c)
{
    c.mouseDown (mouseEventAt (c, { 5.0f, 5.0f }, { 5.0f, 5.0f }));
}

// The last argument stays at the point that press uses, while at moves the release elsewhere, even
// outside the component.
void release (juce::Component& c, juce::Point<float> at = { 5.0f, 5.0f })
{
    c.mouseUp (mouseEventAt (c, at, { 5.0f, 5.0f }));
}

// Walks the bounds of a only, so both images are expected to have the same size. The first
// differing pixel ends the search.
bool sameImages (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// The brightest red channel in the middle of the button, where its text is.
int brightestTextRed (const juce::Image& shot)
{
    // Smoothed glyph edges blend with the fill, so the maximum is what reaches the pure text
    // colour. This works only while the text is brighter than the fill; for grey text, one channel
    // is enough.
    auto brightest = 0;
    for (int y = 6; y < 18; ++y)
        for (int x = 20; x < 60; ++x)
            brightest = std::max (brightest, static_cast<int> (shot.getPixelAt (x, y).getRed()));
    return brightest;
}

// The tolerance applies to each colour channel on its own, while alpha must match exactly. The
// channels are promoted to int before the subtraction, so a negative difference is handled by
// std::abs.
bool lookAlike (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance && a.getAlpha() == b.getAlpha();
}

// JUCE delivers timer callbacks through the message loop, so a running timer does nothing in a
// test until this is called.
void pump (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}
} // namespace

TEST_F (GadgetButtonTest, AnUnboundButtonIsLitOnlyWhileHeldAndClicksOnPress)
{
    products::GadgetButton button;
    button.setSize (80, 24);
    EXPECT_EQ (button.getText(), "Button");
    EXPECT_EQ (button.getFillColour(), juce::Colour (0xff666666));
    EXPECT_EQ (button.getOnColour(), juce::Colour (0xfff9d023));
    EXPECT_EQ (button.getCornerSize(), 4.0f);
    EXPECT_FALSE (button.isBound());

    auto clicks = 0;
    button.onClick = [&]
    {
        ++clicks;
        EXPECT_TRUE (button.isOn()) << "lit before the click runs";
    };

    press (button);
    EXPECT_EQ (clicks, 1) << "acts on press";
    // The point (4, 12) lies left of the text at half height, where the face's gradient passes
    // through the plain fill colour. That is why an exact match is possible here and in the other
    // tests that use it.
    EXPECT_EQ (pixelText (snapshotOf (button), 4, 12), "fff9d023");

    // The release is far outside the 80 by 24 button. It must still put the light out, and it must
    // not count as a second click.
    release (button, { 200.0f, 200.0f });
    EXPECT_FALSE (button.isOn());
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (pixelText (snapshotOf (button), 4, 12), "ff666666");
}

TEST_F (GadgetButtonTest, ADisabledButtonIgnoresPressesAndLooksDark)
{
    juce::ValueTree tree ("STATE");
    // One button for each route a press can take: the click callback, the toggle of a tree
    // property and the press handler. Being disabled has to stop all three.
    products::GadgetButton unbound, bound, withHandler;
    bound.attach (tree, armed);
    auto calls = 0;
    unbound.onClick = [&] { ++calls; };
    withHandler.onPress = [&] { ++calls; };

    for (auto* button : { &unbound, &bound, &withHandler })
    {
        button->setSize (80, 24);
        button->setEnabled (false);
        press (*button);
        release (*button);
        EXPECT_FALSE (button->isOn());
    }
    EXPECT_EQ (calls, 0);
    // The property must stay absent. A stored false would read the same but would show that the
    // press had written to the tree.
    EXPECT_FALSE (tree.hasProperty (armed));

    const auto disabled = snapshotOf (unbound);
    EXPECT_EQ (pixelText (disabled, 4, 12), "ff333333");
    EXPECT_EQ (brightestTextRed (disabled), 0x66) << "text in 0xff666666";
    // Row 23 is the bottom row, which holds the outline. Disabled, it shows the outline's plain
    // colour; once enabled, the same pixel must be darker because the shadow falls on it.
    EXPECT_EQ (pixelText (disabled, 40, 23), "ff111111") << "no shadow over the outline";

    unbound.setEnabled (true);
    const auto enabled = snapshotOf (unbound);
    EXPECT_EQ (pixelText (enabled, 4, 12), "ff666666");
    EXPECT_EQ (brightestTextRed (enabled), 0xcc) << "text in 0xffcccccc";
    EXPECT_LT (enabled.getPixelAt (40, 23).getBrightness(), juce::Colour (0xff111111).getBrightness()) << "shadow";

    // A disabled button that is on keeps its glow and dark fill.
    unbound.setEnabled (false);
    unbound.setOn (true);
    EXPECT_EQ (pixelText (snapshotOf (unbound), 4, 12), "ff333333");
}

TEST_F (GadgetButtonTest, APressHandlerReplacesThePressAndNeverChangesTheLook)
{
    juce::ValueTree tree ("STATE");
    for (const bool bind : { false, true })
    {
        SCOPED_TRACE (bind ? "bound" : "unbound");
        products::GadgetButton button;
        button.setSize (80, 24);
        if (bind)
            button.attach (tree, armed);
        // The button is on from the start, so a press that toggled, lit or cleared it would show
        // up in the images or in isOn.
        button.setOn (true);
        auto presses = 0, clicks = 0;
        button.onPress = [&] { ++presses; };
        button.onClick = [&] { ++clicks; };
        const auto before = snapshotOf (button);

        press (button);
        EXPECT_TRUE (sameImages (before, snapshotOf (button)));
        release (button);
        EXPECT_TRUE (sameImages (before, snapshotOf (button)));

        EXPECT_EQ (presses, 1);
        EXPECT_EQ (clicks, 0);
        EXPECT_TRUE (button.isOn());
        // For the bound button this covers setOn as well: neither it nor the press may have
        // written the property.
        EXPECT_FALSE (tree.hasProperty (armed));
    }
}

TEST_F (GadgetButtonTest, ABoundButtonTogglesItsBoolAndShowsTheTree)
{
    juce::ValueTree tree ("STATE");
    products::GadgetButton button;
    button.setSize (80, 24);
    auto clicks = 0;
    button.onClick = [&] { ++clicks; };
    button.attach (tree, armed);
    EXPECT_TRUE (button.isBound());
    EXPECT_FALSE (button.isOn()) << "an absent property reads as false";

    press (button);
    // The type is checked apart from the value, because a var holding the number 1 would also
    // convert to true.
    EXPECT_TRUE (tree[armed].isBool());
    EXPECT_TRUE (static_cast<bool> (tree[armed])) << "the first press writes true";
    EXPECT_TRUE (button.isOn());
    release (button);
    EXPECT_TRUE (button.isOn()) << "stays on until the property changes back";

    press (button);
    release (button);
    EXPECT_FALSE (static_cast<bool> (tree[armed]));
    EXPECT_FALSE (button.isOn());
    EXPECT_EQ (clicks, 0) << "the click is for unbound buttons";

    // ValueTree calls its listeners during setProperty, so the button has already followed when
    // the next line runs. No message loop is needed.
    tree.setProperty (armed, true, nullptr);
    EXPECT_TRUE (button.isOn()) << "follows the tree";
    tree.setProperty ("other", false, nullptr);
    EXPECT_TRUE (button.isOn()) << "other properties are ignored";
    EXPECT_EQ (pixelText (snapshotOf (button), 4, 12), "fff9d023");
}

TEST_F (GadgetButtonTest, AWriterAndAReaderKeepTheStateTheirOwnWay)
{
    const juce::Identifier mode { "mode" };
    juce::ValueTree tree ("STATE");
    tree.setProperty (mode, "beats", nullptr);
    std::vector<bool> written;

    products::GadgetButton button;
    // The writer receives the wanted state and stores it as text, and the reader turns the text
    // back into a bool. With "beats" the reader gives false, so the first press asks for true and
    // stores "bars"; the second asks for false and stores "beats" again.
    button.attach (
        tree, mode,
        [&written] (juce::ValueTree& t, const juce::Identifier& p, bool state)
        {
            written.push_back (state);
            t.setProperty (p, state ? "bars" : "beats", nullptr);
        },
        [] (const juce::ValueTree& t, const juce::Identifier& p) { return t[p].toString() == "bars"; });
    EXPECT_FALSE (button.isOn());

    press (button);
    EXPECT_EQ (tree[mode].toString(), "bars");
    EXPECT_TRUE (button.isOn());
    press (button);
    EXPECT_EQ (tree[mode].toString(), "beats");
    EXPECT_FALSE (button.isOn());
    EXPECT_EQ (written, (std::vector<bool> { true, false }));

    // A reader without a writer: the property itself is toggled.
    juce::ValueTree other ("STATE");
    products::GadgetButton readerOnly;
    // The reader answers true whatever the tree holds, which separates the shown state from the
    // stored one. The press must negate the absent property, giving true; negating the shown state
    // would store false.
    readerOnly.attach (other, armed, {}, [] (const juce::ValueTree&, const juce::Identifier&) { return true; });
    EXPECT_TRUE (readerOnly.isOn());
    press (readerOnly);
    EXPECT_TRUE (static_cast<bool> (other[armed]));
    EXPECT_TRUE (readerOnly.isOn()) << "the reader decides what is shown";
}

TEST_F (GadgetButtonTest, TheCornerFlagsGoTopLeftTopRightBottomRightBottomLeft)
{
    struct Case
    {
        const char* label;
        bool tl, tr, br, bl;
        bool topLeftRound, topRightRound, bottomLeftRound;
    };
    // Each row after the first clears a single flag in the order top left, top right, bottom
    // right, bottom left. Two arguments in the wrong order would therefore square the wrong
    // corner.
    const Case cases[] = {
        { "all", true, true, true, true, true, true, true },
        { "top right square", true, false, true, true, true, false, true },
        { "top left square", false, true, true, true, false, true, true },
        { "bottom left square", true, true, true, false, true, true, false },
        { "bottom right square", true, true, false, true, true, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        products::GadgetButton button;
        button.setSize (80, 24);
        button.setCorners (c.tl, c.tr, c.br, c.bl);
        const auto shot = snapshotOf (button);

        // A rounded corner leaves its outermost pixel unpainted, so alpha 0 means round and
        // anything else means square.
        EXPECT_EQ (shot.getPixelAt (0, 0).getAlpha() == 0, c.topLeftRound);
        EXPECT_EQ (shot.getPixelAt (79, 0).getAlpha() == 0, c.topRightRound);
        EXPECT_EQ (shot.getPixelAt (0, 23).getAlpha() == 0, c.bottomLeftRound);
    }
}

TEST_F (GadgetButtonTest, TheFaceIsAGradientAroundTheFillAndThePainterPaintsLast)
{
    products::GadgetButton button;
    button.setSize (80, 24);
    button.setFillColour (juce::Colour (0xff3c78b4));
    // Without this the default text could cover the middle of the face, where the fill colour is
    // sampled.
    button.setText ({});
    auto painted = 0;
    button.painter = [&painted] (juce::Graphics& g)
    {
        ++painted;
        g.setColour (juce::Colours::red);
        g.fillRect (70, 10, 2, 2);
    };

    const auto shot = snapshotOf (button);
    EXPECT_EQ (painted, 1);
    EXPECT_EQ (pixelText (shot, 40, 12), "ff3c78b4");
    // The painter's 2 by 2 square starts at this pixel. Finding pure red there shows that nothing
    // was painted over it afterwards.
    EXPECT_EQ (pixelText (shot, 70, 10), "ffff0000");
    EXPECT_GT (shot.getPixelAt (40, 1).getBrightness(), shot.getPixelAt (40, 12).getBrightness()) << "light rim on top";
    EXPECT_LT (shot.getPixelAt (40, 22).getBrightness(), shot.getPixelAt (40, 12).getBrightness()) << "dark rim below";
}

TEST_F (GadgetButtonTest, TheMainButtonTakesTheMouseOnlyOnItsDisc)
{
    products::GadgetMainButton button;
    button.setSize (146, 148);

    struct Case
    {
        int x, y;
        bool hit;
    };
    // The cases fit a disc of radius 60 around (60, 60), edge included. On the diagonal, (102,
    // 102) gives 42² + 42² = 3528, within 60² = 3600, while (103, 103) gives 43² + 43² = 3698 and
    // misses. The button itself is larger than the disc, so its bounds alone would accept too
    // much.
    const Case cases[] = { { 0, 0, false }, { 60, 60, true }, { 120, 60, true }, { 121, 60, false }, { 60, 0, true }, { 103, 103, false }, { 102, 102, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y));
        EXPECT_EQ (button.hitTest (c.x, c.y), c.hit);
    }

    EXPECT_EQ (products::GadgetMainButton::getBackgroundImage().getBounds(), juce::Rectangle<int> (0, 0, 146, 148));
    EXPECT_EQ (products::GadgetMainButton::getIconImage().getBounds(), juce::Rectangle<int> (0, 0, 139, 142));
}

TEST_F (GadgetButtonTest, TheMainButtonClicksOnPressAndShowsHoverAndPress)
{
    products::GadgetMainButton button;
    button.setSize (146, 148);
    auto clicks = 0;
    button.onClick = [&]
    {
        ++clicks;
        // The order is the reverse of GadgetButton, which is already lit when its click runs. Here
        // the callback must still see the state from before the press.
        EXPECT_NE (button.getVisualState(), products::GadgetMainButton::pressed) << "the click comes first";
    };

    // A point of the disc that neither the sheen nor the arrow covers.
    const auto discPixel = [&button] { return snapshotOf (button).getPixelAt (30, 90); };
    // The resting pixel is only held between two bounds, but its exact value is kept so that the
    // look after the mouse has left can be compared with it.
    const auto normal = discPixel();
    EXPECT_GT (normal.getRed(), 0x11);
    EXPECT_LT (normal.getRed(), 0x33);

    button.mouseEnter (mouseEventAt (button, { 60, 60 }, { 60, 60 }));
    EXPECT_EQ (button.getVisualState(), products::GadgetMainButton::hovered);
    EXPECT_TRUE (button.isHovered());
    EXPECT_EQ (discPixel(), juce::Colour (0xff777777)) << "0x33 lifted two thirds towards white";

    press (button);
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (button.getVisualState(), products::GadgetMainButton::pressed);
    release (button);
    // A release goes back to normal, not to hovered, although the hover flag stays set until
    // mouseExit.
    EXPECT_EQ (button.getVisualState(), products::GadgetMainButton::normal);
    EXPECT_TRUE (button.isHovered()) << "still under the mouse";

    button.mouseExit (mouseEventAt (button, { 0, 0 }, { 0, 0 }));
    EXPECT_FALSE (button.isHovered());
    EXPECT_EQ (discPixel(), normal);

    // Both ends of the gradient have the same colour, so the sampled pixel can be matched exactly
    // wherever it lies.
    button.setGradient (juce::ColourGradient (juce::Colour (0xffc02020), 0.0f, 0.0f, juce::Colour (0xffc02020), 146.0f, 0.0f, false));
    EXPECT_EQ (discPixel(), juce::Colour (0xffc02020));
}

TEST_F (GadgetButtonTest, TheIconSinksAPixelWhilePressed)
{
    products::GadgetMainButton button;
    button.setSize (146, 148);

    // Down the arrow's light face, which shades from top to bottom.
    const auto resting = snapshotOf (button);
    press (button);
    const auto pressed = snapshotOf (button);

    // Row y of the resting image must reappear at row y + 1 of the pressed one, for example row 42
    // at 43.
    for (int y = 42; y < 78; ++y)
        EXPECT_EQ (pixelText (pressed, 52, y + 1), pixelText (resting, 52, y)) << "row " << y;
    // Guards the loop above: in a column of one colour, the shifted comparison would pass even if
    // the icon had not moved.
    EXPECT_NE (pixelText (pressed, 52, 60), pixelText (resting, 52, 60));
}

TEST_F (GadgetButtonTest, TheProductCloseButtonIsRedAndClosesOnRelease)
{
    products::ProductCloseButton button;
    button.setSize (24, 24);
    auto closes = 0;
    button.onClick = [&closes] { ++closes; };

    // The point (3, 20) lies near the lower left, inside the outline, and serves as the sample of
    // the fill in each mouse state.
    EXPECT_EQ (pixelText (snapshotOf (button), 3, 20), "ffff1a30");
    EXPECT_EQ (snapshotOf (button).getPixelAt (0, 0).getAlpha(), 0) << "rounded top";
    EXPECT_EQ (pixelText (snapshotOf (button), 0, 23), "ff000000") << "square bottom, outlined";

    button.mouseEnter (mouseEventAt (button, { 3, 3 }, { 3, 3 }));
    EXPECT_EQ (pixelText (snapshotOf (button), 3, 20), "ffff5b6b");

    press (button);
    EXPECT_TRUE (button.isPressed());
    // Being pressed wins over being hovered: the mouse has entered and not left, yet the lighter
    // hover colour is gone.
    EXPECT_EQ (pixelText (snapshotOf (button), 3, 20), "ffff1a30") << "pressed shows the normal colour";
    EXPECT_EQ (closes, 0);

    release (button, { 300.0f, -40.0f });
    EXPECT_EQ (closes, 1) << "wherever the mouse was released";
    EXPECT_FALSE (button.isPressed());

    button.mouseExit (mouseEventAt (button, { 30, 3 }, { 3, 3 }));
    EXPECT_FALSE (button.isHovered());
}

TEST_F (GadgetButtonTest, TheLedShowsItsStateColour)
{
    products::GadgetLed led;
    struct Case
    {
        int state;
        juce::uint32 colour;
    };
    // States 0 to 3 have a colour; a value on either side of that range, here 4 and -1, gives
    // transparent black.
    const Case cases[] = { { 0, 0xff555555 }, { 1, 0xff00dd37 }, { 2, 0xffffff00 }, { 3, 0xffff0000 }, { 4, 0x00000000 }, { -1, 0x00000000 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.state);
        led.setState (c.state);
        EXPECT_EQ (led.getCurrentColour(), juce::Colour (c.colour));
    }

    led.setOnColour (juce::Colour (0xff2060ff));
    led.setState (products::GadgetLed::lit);
    EXPECT_EQ (led.getCurrentColour(), juce::Colour (0xff2060ff));

    // Painted as a lamp with a light top left and a dark bottom right.
    led.setState (products::GadgetLed::red);
    led.setSize (30, 30);
    const auto shot = snapshotOf (led);
    // The two samples lie on the diagonal at about equal distances from the middle of the 30 by 30
    // lamp, so the difference in brightness comes from the shading.
    const auto upper = shot.getPixelAt (11, 11);
    const auto lower = shot.getPixelAt (20, 20);
    EXPECT_GT (upper.getBrightness(), lower.getBrightness());
    EXPECT_GT (lower.getRed(), 100);
    EXPECT_LT (lower.getGreen(), 60);
    EXPECT_LT (shot.getPixelAt (15, 5).getBrightness(), shot.getPixelAt (15, 7).getBrightness()) << "outlined";
    EXPECT_EQ (shot.getPixelAt (2, 2).getAlpha(), 0);
}

TEST_F (GadgetButtonTest, ABlinkingLedAlternatesWithItsDimFormEveryHalfSecond)
{
    products::GadgetLed led;
    led.setSize (30, 30);
    led.setState (products::GadgetLed::lit);

    led.setBlinking (true);
    EXPECT_TRUE (led.isTimerRunning());
    EXPECT_EQ (led.getTimerInterval(), 500);
    EXPECT_EQ (led.getCurrentColour(), juce::Colour (0xff00dd37)) << "starts with the full colour";

    // Calling the timer's callback by hand flips the phase at once, without waiting for the 500 ms
    // interval.
    led.timerCallback();
    // Hue and brightness of 0xff00dd37 at saturation 0.3, then divided by 1.8.
    const auto dim = led.getCurrentColour();
    // The brightest channel is 221, and 221 / 1.8 is about 122. At saturation 0.3 the lowest is
    // 0.7 of that, about 86, and blue falls between them at 95. The tolerance of 1 absorbs
    // rounding.
    EXPECT_TRUE (lookAlike (dim, juce::Colour (86, 122, 95), 1)) << dim.toDisplayString (true);

    led.timerCallback();
    EXPECT_EQ (led.getCurrentColour(), juce::Colour (0xff00dd37));
    // This third flip leaves the LED dim, which is the phase the next step needs.
    led.timerCallback();

    // Stopped in the dim phase: painted in full colour all the same.
    led.setBlinking (false);
    EXPECT_FALSE (led.isTimerRunning());
    // The phase is still the dim one, so the full colour below must come from blinking being off
    // and not from a reset phase.
    EXPECT_FALSE (led.getBlinkPhase());
    EXPECT_EQ (led.getCurrentColour(), juce::Colour (0xff00dd37));
}

TEST_F (GadgetButtonTest, TheBlinkTimerFlipsThePhaseAfterHalfASecond)
{
    products::GadgetLed led;
    led.setState (products::GadgetLed::yellow);
    led.setBlinking (true);

    const auto start = juce::Time::getMillisecondCounter();
    // The unsigned subtraction gives the right elapsed time even if the counter wraps around. The
    // limit of 3000 ms ends the loop if the timer never fires.
    while (led.getBlinkPhase() && juce::Time::getMillisecondCounter() - start < 3000)
        pump (5);
    const auto firstFlip = static_cast<int> (juce::Time::getMillisecondCounter() - start);

    EXPECT_FALSE (led.getBlinkPhase());
    // The lower bound lets the 500 ms timer fire a little early, and the wide upper one allows for
    // a busy machine.
    EXPECT_GE (firstFlip, 450);
    EXPECT_LT (firstFlip, 2000);
}
