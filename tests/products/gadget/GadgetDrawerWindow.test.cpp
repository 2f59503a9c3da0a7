/*
 * Puts two sample tool panels on the real desktop and works them with xdotool's mouse, so clicks
 * and drags pass through the windowing system instead of being called on the components. DemoPanel
 * fills the body, head and drawer that Gadget2 gives it, while StridePanel hands Gadget a head and
 * a body of its own. Both are bound to a ValueTree that the tests fill first and read back after
 * the mouse input. That input arrives asynchronously, so the tests pump messages after it, for a
 * set time or until a condition holds. Screenshots are checked for existence, not for their
 * content.
 */
#include "products/DesktopPanelTest.h"

#include "gui/DisplayAreas.h"
#include "gui/Fonts.h"
#include "gui/TsxLookAndFeel.h"
#include "products/Product.h"
#include "products/ProductCloseButton.h"
#include "products/gadget/Gadget.h"
#include "products/gadget/Gadget2.h"
#include "products/gadget/GadgetBody.h"
#include "products/gadget/GadgetButton.h"
#include "products/gadget/GadgetHead.h"
#include "products/gadget/GadgetIdentifiers.h"
#include "products/gadget/GadgetKnob.h"
#include "products/gadget/GadgetLed.h"
#include "products/gadget/GadgetMainButton.h"

#include <gtest/gtest.h>

#include <array>

using namespace tsl::test;

namespace
{
const juce::Identifier loop { "loop" };
const juce::Identifier countIn { "countIn" };

// What the X server shows in an area of the screen, as a PNG in the temporary folder.
juce::File screenshot (const juce::String& name, juce::Rectangle<int> area)
{
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name);
    // An old picture of the same name must go first, or the callers' existsAsFile() check would
    // pass even when no new one was taken.
    file.deleteFile();
#if defined(_WIN32)
    grabScreen (area, file);
#else
    // The form is width x height + x + y: an area of 400 by 300 at (48, 28) becomes 400x300+48+28.
    const auto geometry = juce::String (area.getWidth()) + "x" + juce::String (area.getHeight()) + "+"
                          + juce::String (area.getX()) + "+" + juce::String (area.getY());
    // The root window is captured and then cropped, so the panel and its drawer, which are
    // separate windows, land in one picture. +repage drops the crop's offset from the result.
    run ({ "import", "-window", "root", "-crop", geometry, "+repage", file.getFullPathName() });
#endif
    return file;
}

// The drawer's content: a small list of presets, one of them chosen.
class PresetList final : public juce::Component
{
public:
    PresetList()
    {
        const char* names[] { "Straight", "Swing", "Shuffle", "Triplets" };
        for (size_t i = 0; i < presets.size(); ++i)
        {
            presets[i].setText (names[i]);
            presets[i].setFillColour (juce::Colour (0xff3d5a78));
            // The index is captured by value because i is gone by the time of a click. The buttons
            // are members, so the captured this is valid as long as they are.
            presets[i].onClick = [this, i] { choose (static_cast<int> (i)); };
            addAndMakeVisible (presets[i]);
        }
        choose (1);
    }

    // Keeps chosen and the button colours in step. The index is not checked, and
    // paintOverChildren() reads the array with it, so it must lie between 0 and 3.
    void choose (int index)
    {
        chosen = index;
        for (size_t i = 0; i < presets.size(); ++i)
            presets[i].setOnColour (static_cast<int> (i) == chosen ? juce::Colour (0xfff9d023) : juce::Colour (0xff3d5a78));
    }

    void paint (juce::Graphics& g) override
    {
        g.setColour (juce::Colour (0xfffefefe));
        gui::setFont (g, 15);
        g.drawText ("PRESETS", 12, 8, getWidth() - 24, 16, juce::Justification::left);
    }

    // The lamp lies on top of a button, and a child component would cover anything drawn in
    // paint().
    void paintOverChildren (juce::Graphics& g) override
    {
        // The chosen preset keeps a lamp at its right end.
        const auto& button = presets[static_cast<size_t> (chosen)];
        g.setColour (juce::Colour (0xfff9d023));
        // With a button height of 26 and y = 64, the top of the lamp is 64 + 13 - 3 = 74, which
        // leaves 10 pixels above and below its 6.
        g.fillEllipse (button.getRight() - 14.0f, button.getY() + button.getHeight() / 2.0f - 3.0f, 6.0f, 6.0f);
    }

    // The rows start at y = 30, 64, 98 and 132, below the heading that ends at 24. The step of 34
    // leaves 8 pixels between buttons of height 26.
    void resized() override
    {
        auto y = 30;
        for (auto& button : presets)
        {
            button.setBounds (12, y, getWidth() - 24, 26);
            y += 34;
        }
    }

    std::array<products::GadgetButton, 4> presets;
    int chosen = 0;
};

// A tool panel with a head, a main button, toggles bound to its state, lamps and a drawer.
class DemoPanel final : public products::Gadget2
{
public:
    // A ValueTree is a handle to shared data, so the panel's state, the attached buttons and the
    // test's own tree see the same properties.
    explicit DemoPanel (juce::ValueTree tree) : products::Gadget2 (products::GadgetState (tree))
    {
        setColours (juce::Colour (0xff4f86b8), juce::Colour (0xff223b55));
        setBodyWidth (330);
        setBodyHeight (210);
        setShowHead (true);

        main.setGradient (juce::ColourGradient (juce::Colour (0xff2f6f3f), 0.0f, 0.0f, juce::Colour (0xff0f2a16), 146.0f, 0.0f, false));
        getBody().addAndMakeVisible (main);

        loopButton.setText ("Loop");
        loopButton.attach (tree, loop);
        countInButton.setText ("Count-in");
        countInButton.attach (tree, countIn);
        lockButton.setText ("Lock");
        lockButton.setEnabled (false);
        drawerButton.setText ("Presets");
        drawerButton.onPress = [this] { toggleDrawer(); };
        for (auto* b : { &loopButton, &countInButton, &lockButton, &drawerButton })
            getBody().addAndMakeVisible (b);
        countInButton.setCorners (true, false, false, true);
        lockButton.setCorners (false, true, true, false);

        const int states[] { products::GadgetLed::lit, products::GadgetLed::yellow, products::GadgetLed::red, products::GadgetLed::lit };
        for (size_t i = 0; i < leds.size(); ++i)
        {
            leds[i].setState (states[i]);
            getHead().addAndMakeVisible (leds[i]);
        }
        leds[3].setOnColour (juce::Colour (0xff28a8ff));

        getHead().addAndMakeVisible (closeMenu);
        setDrawer (&presetList, 1, 150);
    }

    products::GadgetMainButton main;
    products::GadgetButton loopButton, countInButton, lockButton, drawerButton;
    std::array<products::GadgetLed, 4> leds;
    products::ProductCloseButton closeMenu;
    PresetList presetList;

protected:
    // Places the lamps and the close button of the head as well as the buttons of the body.
    // Coordinates are relative to the parent each was added to, so main at (6, 22) and the first
    // lamp at (18, 22) do not collide.
    void layoutBody() override
    {
        main.setBounds (6, 22, 146, 148);
        loopButton.setBounds (172, 72, 140, 26);
        countInButton.setBounds (172, 106, 70, 26);
        lockButton.setBounds (242, 106, 70, 26);
        drawerButton.setBounds (172, 156, 140, 26);

        auto x = 18;
        for (auto& led : leds)
        {
            led.setBounds (x, 22, 26, 26);
            x += 30;
        }
        closeMenu.setBounds (150, 20, 26, 26);
    }

    void paintHead (juce::Graphics& g) override
    {
        g.setColour (getLabelColour());
        paintTitle (g, "Metronome");

        gui::setFont (g, 26);
        const auto strip = getHeadBounds();
        g.drawText ("REC   CUE   CLIP   SYNC", strip.getX() + 12, strip.getY() + 49, 140, 12, juce::Justification::left);
    }
};

// The older panel of a Strideline-like tool: three knobs on the head, a body with a title.
class StrideHead final : public products::GadgetHead
{
public:
    StrideHead (products::IGadget& owner, juce::ValueTree tree) : products::GadgetHead (owner)
    {
        // The order must match the labels in paintContent(), since both arrays are paired with the
        // knobs by index. The names are the properties that the second test sets in the tree.
        const juce::Identifier names[] { "stride", "swing", "accent" };
        for (size_t i = 0; i < knobs.size(); ++i)
        {
            knobs[i].attach (tree, names[i]);
            addAndMakeVisible (knobs[i]);
        }
    }

    void resized() override
    {
        // Clear of the close button at the head's right end.
        auto x = 10;
        for (auto& knob : knobs)
        {
            knob.setBounds (x, 6, 44, 44);
            x += 54;
        }
    }

    std::array<products::GadgetKnob, 3> knobs;

protected:
    void paintContent (juce::Graphics& g) override
    {
        const char* labels[] { "STRIDE", "SWING", "ACCENT" };
        gui::setFont (g, 26);
        for (size_t i = 0; i < knobs.size(); ++i)
        {
            g.setColour (juce::Colour (0x66000000));
            // The circle path is already in this head's coordinates, not the knob's, so the shadow
            // needs just its own small offset.
            g.strokePath (knobs[i].makeCirclePath(), juce::PathStrokeType (2.0f), juce::AffineTransform::translation (1.0f, 1.5f));
            g.setColour (juce::Colour (0xfffefefe));
            g.drawText (labels[i], knobs[i].getX() - 6, 54, knobs[i].getWidth() + 12, 12, juce::Justification::centred);
        }
    }
};

class StrideBody final : public products::GadgetBody
{
public:
    explicit StrideBody (products::IGadget& owner) : products::GadgetBody (owner)
    {
        apply.setText ("Apply");
        apply.setFillColour (juce::Colour (0xff5a4a7a));
        addAndMakeVisible (apply);
        lamp.setState (products::GadgetLed::lit);
        addAndMakeVisible (lamp);
    }

    void resized() override
    {
        apply.setBounds (getWidth() - 110, getHeight() - 44, 96, 26);
        lamp.setBounds (14, getHeight() - 44, 26, 26);
    }

    products::GadgetButton apply;
    products::GadgetLed lamp;

protected:
    void paintContent (juce::Graphics& g) override
    {
        g.setColour (juce::Colour (0xfffefefe));
        g.setFont (gui::getFont (6).withHeight (17.0f));
        g.drawText ("Strideline", 10, 22, getWidth() - 20, 20, juce::Justification::right);
        gui::setFont (g, 12);
        g.drawText ("Every second beat, pushed late", 10, 56, getWidth() - 20, 16, juce::Justification::right);
        g.drawText ("by the swing amount.", 10, 72, getWidth() - 20, 16, juce::Justification::right);
    }
};

// Owns the head and the body as members and gives the base class pointers to them. Both receive a
// reference to a panel still under construction, but its Gadget base is complete by then, because
// bases are built before members.
class StridePanel final : public products::Gadget
{
public:
    explicit StridePanel (juce::ValueTree tree) : head (*this, tree), body (*this)
    {
        // Virtual getters called from here resolve to the overrides below. In the base class
        // constructor they would not, so a size that depends on them has to be set in this one.
        setSize (getTotalWidth(), getTotalHeight());
        setHead (&head);
        setBody (&body);
    }

    int getHeadHeight() const override { return 70; }
    int getDefaultHeight() const override { return 180; }
    int getDefaultWidth() const override { return 210; }
    juce::Colour getAccentColour() const override { return juce::Colour (0xff8a6cc0); }

    StrideHead head;
    StrideBody body;
};

class GadgetDrawerWindowTest : public tsl::test::DesktopPanelTest
{
};
} // namespace

TEST_F (GadgetDrawerWindowTest, TheDrawerSlidesOutBesideTheBodyAndFollowsThePanel)
{
    juce::ValueTree tree ("STATE");
    // The expected positions below are worked out from this place: the drawer starts at 60 + 330 =
    // 390, the right edge of the body, and the drag ends at (60 + 60, 40 + 40).
    tree.setProperty (products::gadget::ids::x, 60, nullptr);
    tree.setProperty (products::gadget::ids::y, 40, nullptr);
    tree.setProperty (loop, true, nullptr);
    DemoPanel panel (tree);
    product.placeAndShowGadget (&panel, products::GadgetState (tree));
    pump (200);

    // The presets button opens the drawer under the real mouse.
    const auto presets = panel.drawerButton.getScreenBounds().getCentre();
    ASSERT_TRUE (xdotool ({ "mousemove", juce::String (presets.x), juce::String (presets.y), "click", "1" }));
    ASSERT_TRUE (pumpUntil ([&] { return panel.isDrawerShown(); }));
    auto* window = panel.getDrawer();
    ASSERT_NE (window, nullptr);
    // The drawer moves inside its window, so the slide is over once its bounds reach the shown
    // bounds. The geometry is compared after that.
    ASSERT_TRUE (pumpUntil ([&] { return window->getDrawer().getBounds() == window->getShownBounds(); }));
    EXPECT_EQ (window->getScreenBounds(), window->getBoundsBeside (panel.getBody().getScreenBounds()));
    EXPECT_EQ (window->getScreenBounds().getX(), 60 + 330);
    ASSERT_NE (window->getPeer(), nullptr);
    EXPECT_NE (window->getPeer()->getStyleFlags() & juce::ComponentPeer::windowIsTemporary, 0);

    // A toggle clicked with the mouse writes the panel's state.
    const auto countInCentre = panel.countInButton.getScreenBounds().getCentre();
    ASSERT_TRUE (xdotool ({ "mousemove", juce::String (countInCentre.x), juce::String (countInCentre.y), "click", "1" }));
    // The tree has no countIn property at first, which reads as false, so the click has to turn it
    // to true.
    EXPECT_TRUE (pumpUntil ([&] { return static_cast<bool> (tree[countIn]); }));
    EXPECT_TRUE (panel.countInButton.isOn());

    // A preset in the drawer takes the click too.
    const auto shuffle = panel.presetList.presets[2].getScreenBounds().getCentre();
    ASSERT_TRUE (xdotool ({ "mousemove", juce::String (shuffle.x), juce::String (shuffle.y), "click", "1" }));
    EXPECT_TRUE (pumpUntil ([&] { return panel.presetList.chosen == 2; }));
    // The pointer leaves both windows before the shot, so that no control is pictured with the
    // mouse over it.
    ASSERT_TRUE (xdotool ({ "mousemove", "5", "5" }));
    pump (300);

    const auto area = panel.getScreenBounds().getUnion (window->getScreenBounds()).expanded (12);
    const auto shot = screenshot ("tessarel-gadget-drawer.png", area);
    EXPECT_TRUE (shot.existsAsFile());

    // Dragging the panel by its body carries the open drawer along.
    const auto grip = panel.getBody().getScreenBounds().getTopLeft() + juce::Point<int> (160, 30);
    // The grip is 160 pixels into the body, between the main button, which ends at 6 + 146 = 152,
    // and the right column, which starts at 172. The press therefore meets the body and not a
    // control.
    ASSERT_TRUE (xdotool ({ "mousemove", juce::String (grip.x), juce::String (grip.y), "mousedown", "1" }));
    pump (100);
    ASSERT_TRUE (xdotool ({ "mousemove", juce::String (grip.x + 30), juce::String (grip.y + 20) }));
    pump (100);
    ASSERT_TRUE (xdotool ({ "mousemove", juce::String (grip.x + 60), juce::String (grip.y + 40), "mouseup", "1" }));
    EXPECT_TRUE (pumpUntil ([&] { return panel.getScreenPosition() == juce::Point<int> (120, 80); }))
        << panel.getScreenPosition().toString();
    // The drawer is a window of its own, so its move is awaited separately from the panel's.
    EXPECT_TRUE (pumpUntil ([&] { return window->getScreenBounds().getX() == 120 + 330; }))
        << window->getScreenBounds().toString();
    EXPECT_EQ (window->getScreenBounds().getY(), 80 + 70 + 5);

    // Closed, the window leaves the desktop.
    panel.toggleDrawer();
    // The pointer is still read after closing, so closing must take the window off the desktop
    // without deleting it.
    EXPECT_TRUE (pumpUntil ([&] { return ! window->isOnDesktop(); }));
}

TEST_F (GadgetDrawerWindowTest, TheOlderPanelTurnsItsKnobsUnderTheMouse)
{
    juce::ValueTree tree ("STATE");
    tree.setProperty ("stride", 0.2, nullptr);
    tree.setProperty ("swing", 0.5, nullptr);
    tree.setProperty ("accent", 0.9, nullptr);
    StridePanel panel (tree);
    panel.addToDesktop (0);
    panel.setTopLeftPosition (260, 60);
    // Keeps other windows from covering the panel and taking the mouse input meant for it.
    panel.setAlwaysOnTop (true);
    panel.setVisible (true);
    pump (300);

    // Drag the first knob round to the far right of its centre.
    const auto& knob = panel.head.knobs[0];
    const auto centre = knob.getScreenBounds().getCentre();
    // The pointer goes from the left over the top to the right, 15 to 18 pixels from the centre.
    // That stays inside the 44-pixel knob but clear of its middle, where drags are ignored.
    ASSERT_TRUE (xdotool ({ "mousemove", juce::String (centre.x - 15), juce::String (centre.y), "mousedown", "1" }));
    pump (100);
    ASSERT_TRUE (xdotool ({ "mousemove", juce::String (centre.x), juce::String (centre.y - 18) }));
    pump (100);
    ASSERT_TRUE (xdotool ({ "mousemove", juce::String (centre.x + 18), juce::String (centre.y), "mouseup", "1" }));
    // Pointing right is 90 degrees from the top, and the range covers 270 degrees starting at
    // -135, so the value is (90 + 135) / 270 = 0.8333.
    EXPECT_TRUE (pumpUntil ([&] { return std::abs (static_cast<double> (tree["stride"]) - 0.8333) < 0.01; }))
        << tree["stride"].toString();
    EXPECT_EQ (panel.getScreenPosition(), juce::Point<int> (260, 60)) << "turning a knob does not drag the panel";

    ASSERT_TRUE (xdotool ({ "mousemove", "5", "5" }));
    pump (200);
    EXPECT_TRUE (screenshot ("tessarel-older-panel.png", panel.getScreenBounds().expanded (12)).existsAsFile());

    // Its drawer slides out on the left, level with the top of the head.
    panel.toggleDrawer();
    EXPECT_TRUE (pumpUntil ([&] { return panel.getDrawer().getDrawer().getX() == 0; }));
    // The open drawer touches the panel's left edge: 50 + 210 = 260.
    EXPECT_EQ (panel.getDrawer().getScreenBounds(), juce::Rectangle<int> (260 - 210, 60 + 35, 210, 170));
    ASSERT_NE (panel.getDrawer().getPeer(), nullptr);

    panel.toggleDrawer();
    EXPECT_TRUE (pumpUntil ([&] { return ! panel.getDrawer().isOnDesktop(); }));
}
