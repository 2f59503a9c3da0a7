/*
 * Shows tool panels as real desktop windows and checks them through JUCE's peer, a snapshot and a
 * mouse driven by xdotool. Each test wraps one juce::ValueTree in a GadgetState for the panel and
 * again for placeAndShowGadget, then pumps the message loop so that the window system can catch
 * up. A ValueTree is a handle to shared data, so the tests can read x, y and maximized from their
 * own tree after the panel has moved or changed size.
 */
#include "products/DesktopPanelTest.h"

#include "gui/DisplayAreas.h"
#include "gui/TsxLookAndFeel.h"
#include "products/Product.h"
#include "products/gadget/Gadget2.h"
#include "products/gadget/GadgetIdentifiers.h"
#include "support/RunningUnderWine.h"

#include <gtest/gtest.h>

namespace gadgetIds = products::gadget::ids;

using namespace tsl::test;

namespace
{
// An empty tool panel with nothing but its title, as a tool without widgets shows it.
class TitledPanel final : public products::Gadget2
{
public:
    explicit TitledPanel (products::GadgetState s) : products::Gadget2 (std::move (s)) {}

protected:
    void paintHead (juce::Graphics& g) override
    {
        // The colour is set on the Graphics object before paintTitle is called; the first test
        // finds the title by its brightness.
        g.setColour (getLabelColour());
        paintTitle (g, "Tool Panel");
    }
};

class Gadget2WindowTest : public tsl::test::DesktopPanelTest
{
};
} // namespace

TEST_F (Gadget2WindowTest, AnEmptyPanelOnTheDesktopShowsItsTitleAndCloseButton)
{
    juce::ValueTree tree ("STATE");
    tree.setProperty (gadgetIds::x, 60, nullptr);
    tree.setProperty (gadgetIds::y, 50, nullptr);
    TitledPanel panel { products::GadgetState (tree) };

    product.placeAndShowGadget (&panel, products::GadgetState (tree));
    pump (300);

    ASSERT_TRUE (panel.isOnDesktop());
    EXPECT_TRUE (panel.isVisible());
    EXPECT_TRUE (panel.isAlwaysOnTop());
    ASSERT_NE (panel.getPeer(), nullptr);
    // The masked value is 0 only when the flag is absent, so the panel has neither a system title
    // bar nor a taskbar entry.
    EXPECT_EQ (panel.getPeer()->getStyleFlags() & juce::ComponentPeer::windowHasTitleBar, 0);
    EXPECT_EQ (panel.getPeer()->getStyleFlags() & juce::ComponentPeer::windowAppearsOnTaskbar, 0);
    EXPECT_EQ (panel.getScreenPosition(), juce::Point<int> (60, 50));

    const auto shot = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tessarel-tool-panel.png");
    // FileOutputStream opens an existing file at its end, so an image left by an earlier run has
    // to go first or the new PNG would be appended to it.
    file.deleteFile();
    {
        // The inner scope destroys the stream, which flushes and closes the file before the pixel
        // checks run.
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        juce::PNGImageFormat().writeImageToStream (shot, out);
    }

    EXPECT_EQ (tsl::test::pixelText (shot, 172, 18), "ff595959") << "close button";
    // The area is 90 by 17 pixels, 1530 in all. Asking for more than 40 bright ones leaves room
    // for differences in font rendering but fails when no title is drawn.
    auto titlePixels = 0;
    for (int y = 46; y < 63; ++y)
        for (int x = 100; x < 190; ++x)
            titlePixels += shot.getPixelAt (x, y).getBrightness() > 0.9f ? 1 : 0;
    EXPECT_GT (titlePixels, 40) << "the title in the label colour";
}

TEST_F (Gadget2WindowTest, MaximizingFillsTheRealDisplaysUserArea)
{
    // The tree holds neither x nor y, and the panel is then expected in the horizontal centre of
    // the main display's user area.
    juce::ValueTree tree ("STATE");
    TitledPanel panel { products::GadgetState (tree) };
    product.placeAndShowGadget (&panel, products::GadgetState (tree));
    pump (100);

    const auto userArea = gui::getDisplayAreas().getUserAreaFor (panel.getScreenBounds());
    ASSERT_FALSE (userArea.isEmpty());
    EXPECT_EQ (panel.getBounds().getCentre().x, gui::getDisplayAreas().getMainUserArea().getCentre().x) << "centred";

    panel.toggleMaximized();
    pump (100);
    EXPECT_EQ (panel.getScreenBounds(), userArea);
    EXPECT_TRUE (panel.isMaximized());
    EXPECT_TRUE (static_cast<bool> (tree[gadgetIds::maximized]));

    panel.toggleMaximized();
    pump (100);
    EXPECT_EQ (panel.getScreenBounds().getPosition(),
               juce::Point<int> (static_cast<int> (tree[gadgetIds::x]), static_cast<int> (tree[gadgetIds::y])));
    // The bottom right corner minus the position is the size as a Point: corners (60, 50) and
    // (360, 250) would give (300, 200).
    EXPECT_EQ (panel.getBounds().getBottomRight() - panel.getBounds().getPosition(), panel.getNormalSize());
}

TEST_F (Gadget2WindowTest, TheMouseDragsThePanelByItsBodyAndClosesItByItsButton)
{
    juce::ValueTree tree ("STATE");
    tree.setProperty (gadgetIds::x, 100, nullptr);
    tree.setProperty (gadgetIds::y, 100, nullptr);
    TitledPanel panel { products::GadgetState (tree) };
    auto closes = 0;
    panel.onClose = [&closes] { ++closes; };
    product.placeAndShowGadget (&panel, products::GadgetState (tree));
    pump (300);

    // Press on a bare part of the body and drag by (80, 60).
    ASSERT_TRUE (xdotool ({ "mousemove", "150", "200", "mousedown", "1" }));
    pump (100);
    ASSERT_TRUE (xdotool ({ "mousemove", "190", "230" }));
    pump (100);
    ASSERT_TRUE (xdotool ({ "mousemove", "230", "260", "mouseup", "1" }));

    // The panel moves as far as the pointer did: 100 + 80 = 180 and 100 + 60 = 160. The input
    // comes through the window system, so the position is awaited rather than read once.
    EXPECT_TRUE (pumpUntil ([&] { return panel.getScreenPosition() == juce::Point<int> (180, 160); }))
        << panel.getScreenPosition().toString();
    EXPECT_EQ (static_cast<int> (tree[gadgetIds::x]), 180);
    EXPECT_EQ (static_cast<int> (tree[gadgetIds::y]), 160);

    // Press on the close button, release outside it.
#if defined(_WIN32)
    // Wine hands a release outside every window to the window under the pointer unless the
    // window that holds the capture is the foreground one (Windows gives it to the capture).
    if (isRunningUnderWine())
        ::SetForegroundWindow (static_cast<HWND> (panel.getPeer()->getNativeHandle()));
#endif
    const auto close = panel.getCloseButton().getScreenBounds().getCentre();
    ASSERT_TRUE (xdotool ({ "mousemove", juce::String (close.x), juce::String (close.y), "mousedown", "1" }));
    pump (100);
    // The release lands 60 pixels right of and 90 below the button's centre, and the press still
    // counts as a close.
    ASSERT_TRUE (xdotool ({ "mousemove", juce::String (close.x + 60), juce::String (close.y + 90), "mouseup", "1" }));
    EXPECT_TRUE (pumpUntil ([&] { return closes == 1; }));
    EXPECT_EQ (panel.getScreenPosition(), juce::Point<int> (180, 160)) << "the close button does not drag";
}
