/*
 * Checks where tool panels put their drawers, how the slide runs in time and who lives how long,
 * on a fake desktop that records windows instead of opening them. Toggling starts a slide of the
 * drawer inside its window, and closing takes the window off the desktop only after the slide.
 * These steps run on the message loop, so the tests pump it until a condition holds. The content
 * component belongs to the test and must outlive each window that shows it.
 */
#include "gui/FakeDesktopAccess.h"
#include "products/gadget/GadgetTestSupport.h"

#include "products/gadget/Gadget.h"
#include "products/gadget/Gadget2.h"
#include "products/gadget/GadgetDrawer.h"

#include <functional>

using tsl::test::pixelText;

namespace
{
void pump (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// Pumps the message loop until done() holds; the milliseconds it took, or -1 on timeout.
int pumpUntil (const std::function<bool()>& done, int timeoutMs = 2000)
{
    // The condition is tested before any pumping, so one that already holds returns about 0.
    // Callers use ASSERT_GE with 0 to rule out only the timeout, and ASSERT_GT to demand that some
    // time passed as well.
    const auto start = juce::Time::getMillisecondCounter();
    while (! done())
    {
        const auto elapsed = static_cast<int> (juce::Time::getMillisecondCounter() - start);
        if (elapsed > timeoutMs)
            return -1;
        // Short steps let the condition be seen soon after it becomes true, and give callers a
        // look at the states in between.
        pump (2);
    }
    return static_cast<int> (juce::Time::getMillisecondCounter() - start);
}

juce::Image snapshotOf (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

// A panel with colours of its own, so that the drawer's paint can be told apart.
class DrawerPanel final : public products::Gadget2
{
public:
    DrawerPanel() : products::Gadget2 (products::GadgetState (juce::ValueTree ("STATE")))
    {
        // The first colour is the accent of the outer strip and the second the shade behind the
        // content, as the painting test expects.
        setColours (juce::Colour (0xff3080c0), juce::Colour (0xff204060));
    }

};

// Tool panels and their drawers on a desktop that only records windows.
class GadgetDrawerTest : public tsl::test::GuiTest
{
protected:
    GadgetDrawerTest()
    {
        // The replaced display areas are kept and put back by the destructor, so that later tests
        // do not run with the fake ones.
        previousAreas = gui::setDisplayAreas (std::make_unique<tsl::test::FakeDisplayAreas>());
    }

    ~GadgetDrawerTest() override { gui::setDisplayAreas (std::move (previousAreas)); }

    // A panel whose body stands at screen (100, 200, 300, 300).
    static void placeBody (products::Gadget2& panel)
    {
        panel.setBodyWidth (300);
        panel.setBodyHeight (300);
        panel.setTopLeftPosition (100, 200 - products::Gadget2::noHeadStripHeight);
        // ASSERT needs a function returning void, and a failure leaves only this helper, not the
        // test that called it.
        ASSERT_EQ (panel.getBody().getScreenBounds(), juce::Rectangle<int> (100, 200, 300, 300));
    }

    tsl::test::ScopedFakeDesktopAccess desktop;
    // Panels are locals of the tests and go before this member does. Several panels can show it in
    // turn, so a drawer may detach it but must not delete it.
    juce::Component content;

private:
    std::unique_ptr<gui::DisplayAreas> previousAreas;
};
} // namespace

TEST_F (GadgetDrawerTest, TheWindowStandsBesideTheBodyOnItsSide)
{
    struct Case
    {
        const char* label;
        int side;
        juce::Rectangle<int> window, content, hidden;
    };
    // Worked out for the right side: x is the body's right edge, 100 + 300 = 400; y is 200 + 5;
    // the width is the drawer's 140 plus a gap of 10; the height is 300 - 10. The content leaves
    // 10 above and below, 290 - 20 = 270. On the left, x is 100 - 150 = -50 and the gap comes
    // before the content.
    const Case cases[] = {
        { "right", 1, { 400, 205, 150, 290 }, { 0, 10, 140, 270 }, { -150, 0, 150, 290 } },
        { "left", 0, { -50, 205, 150, 290 }, { 10, 10, 140, 270 }, { 150, 0, 150, 290 } },
        { "any other side is left", 7, { -50, 205, 150, 290 }, { 10, 10, 140, 270 }, { 150, 0, 150, 290 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        DrawerPanel panel;
        placeBody (panel);
        panel.setDrawer (&content, c.side, 140);

        panel.toggleDrawer();
        auto* window = panel.getDrawer();
        ASSERT_NE (window, nullptr);

        EXPECT_TRUE (panel.isDrawerShown());
        // Compared as a whole, not masked, so a further window flag would fail the test.
        EXPECT_EQ (desktop->getWindowFlags (*window), juce::ComponentPeer::windowIsTemporary);
        EXPECT_EQ (window->getBounds(), c.window);
        EXPECT_TRUE (window->isVisible());
        EXPECT_TRUE (window->isAlwaysOnTop());
        EXPECT_EQ (window->getHiddenBounds(), c.hidden);
        EXPECT_EQ (window->getShownBounds(), juce::Rectangle<int> (0, 0, 150, 290));
        EXPECT_EQ (window->getDrawer().getParentComponent(), window) << "the drawer slides inside the window";

        // Greater than 0 also shows that the drawer was not yet in its place when the toggle
        // returned.
        ASSERT_GT (pumpUntil ([&] { return window->getDrawer().getBounds() == window->getShownBounds(); }), 0);
        EXPECT_EQ (content.getParentComponent(), &window->getDrawer());
        EXPECT_EQ (content.getBounds(), c.content);
        EXPECT_TRUE (content.isVisible());
    }
}

TEST_F (GadgetDrawerTest, ItSlidesOutInTwoHundredMillisecondsAndTheWindowLeavesAfterTwoHundredAndTen)
{
    DrawerPanel panel;
    placeBody (panel);
    panel.setDrawer (&content, 1, 140);

    // Opening: the drawer starts outside the window, on the body's side, and slides in.
    const auto openedAt = juce::Time::getMillisecondCounter();
    panel.toggleDrawer();
    // This reference stays valid through the closing below because the window is kept; setDrawer
    // or createDrawer would delete it.
    auto& drawer = panel.getDrawer()->getDrawer();
    EXPECT_EQ (drawer.getBounds(), juce::Rectangle<int> (-150, 0, 150, 290));

    auto sawItUnderWay = false;
    ASSERT_GE (pumpUntil ([&]
                          {
                              // Remembers whether any poll found the drawer between its two end
                              // positions, since the final position alone cannot tell a slide from
                              // a jump.
                              sawItUnderWay = sawItUnderWay || (drawer.getX() > -150 && drawer.getX() < 0);
                              return drawer.getX() == 0;
                          }),
               0);
    const auto opened = static_cast<int> (juce::Time::getMillisecondCounter() - openedAt);
    EXPECT_TRUE (sawItUnderWay) << "it slides rather than jumps";
    EXPECT_GE (opened, 190) << "the slide takes 200 ms";
    EXPECT_LT (opened, 1000);

    // Closing: the drawer slides back; the window stays on the desktop until 210 ms after the toggle.
    const auto closedAt = juce::Time::getMillisecondCounter();
    panel.toggleDrawer();
    // A closing drawer still counts as shown until its window has left the desktop.
    EXPECT_TRUE (panel.isDrawerShown());

    ASSERT_GE (pumpUntil ([&] { return ! panel.isDrawerShown(); }), 0);
    const auto gone = static_cast<int> (juce::Time::getMillisecondCounter() - closedAt);
    // JUCE's timers may fire a few milliseconds early by this counter.
    EXPECT_GE (gone, 205) << "the window leaves once the slide has ended";
    EXPECT_LT (gone, 1000);
    EXPECT_EQ (drawer.getBounds(), juce::Rectangle<int> (-150, 0, 150, 290)) << "closed at its hidden place";
    EXPECT_NE (panel.getDrawer(), nullptr) << "closing keeps the window for the next opening";
    EXPECT_EQ (panel.getDrawerContent(), &content);
}

TEST_F (GadgetDrawerTest, MovingThePanelCarriesAnOpenDrawerOnly)
{
    DrawerPanel panel;
    placeBody (panel);
    panel.setDrawer (&content, 1, 140);
    auto* window = panel.getDrawer();

    // A place the panel would never choose, so a move of the closed window could not go unnoticed.
    window->setBounds (7, 7, 150, 290);
    panel.setTopLeftPosition (300, 100);
    EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (7, 7, 150, 290)) << "a closed drawer stays where it was";

    panel.toggleDrawer();
    panel.setTopLeftPosition (50, 60);
    // The body starts 20 pixels below the panel's top and the window 5 below that: 60 + 20 + 5 =
    // 85. Its x is 50 + 300 = 350.
    EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (350, 85, 150, 290));

    window->setSide (0);
    panel.setTopLeftPosition (600, 60);
    // On the left the window's own width is subtracted: 600 - 150 = 450.
    EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (450, 85, 150, 290)) << "left of the body";

    // The animator belongs to the Desktop singleton, so the slide is left to end here rather than
    // run on into another test.
    ASSERT_GE (pumpUntil ([&] { return ! juce::Desktop::getInstance().getAnimator().isAnimating(); }), 0);
}

TEST_F (GadgetDrawerTest, ToggleWithoutADrawerDoesNothing)
{
    DrawerPanel panel;
    panel.toggleDrawer();
    // The same call through the interface must be just as harmless.
    static_cast<products::IGadget&> (panel).toggleDrawer();
    panel.concealDrawer ([] { FAIL() << "nothing to conceal"; });

    EXPECT_EQ (panel.getDrawer(), nullptr);
    EXPECT_EQ (panel.getDrawerContent(), nullptr);
    EXPECT_FALSE (panel.isDrawerShown());
    // Longer than the 210 ms a closing takes, so a follow-up that had been scheduled by mistake
    // would fire and fail the test.
    pump (250);
}

TEST_F (GadgetDrawerTest, SettingTheDrawerReplacesOrDeletesTheWindow)
{
    DrawerPanel panel;
    juce::Component other;

    panel.setDrawer (&content, 1, 120);
    // A SafePointer turns null when its component is deleted, so the old window can be tested
    // after its replacement without touching freed memory.
    juce::Component::SafePointer<products::GadgetDrawerViewPort> first (panel.getDrawer());
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getSide(), 1);
    EXPECT_EQ (first->getDrawerWidth(), 120);
    EXPECT_EQ (first->getDrawer().getTotalWidth(), 130);
    panel.toggleDrawer();
    EXPECT_TRUE (desktop->isOnDesktop (*first));

    // The first window is replaced while open and still sliding, as the loop has not run since the
    // toggle.
    panel.setDrawer (&other, 0, 90);
    EXPECT_EQ (first, nullptr) << "the previous window is deleted";
    EXPECT_EQ (panel.getDrawerContent(), &other);
    EXPECT_FALSE (panel.isDrawerShown()) << "the new window starts closed";
    // Deleting the window must let go of the content, which is still alive and can be shown
    // elsewhere.
    EXPECT_EQ (content.getParentComponent(), nullptr);

    juce::Component::SafePointer<products::GadgetDrawerViewPort> second (panel.getDrawer());
    // Makes a fresh window with the default values checked below and drops the content set before.
    panel.createDrawer();
    EXPECT_EQ (second, nullptr);
    ASSERT_NE (panel.getDrawer(), nullptr);
    EXPECT_EQ (panel.getDrawerContent(), nullptr);
    EXPECT_EQ (panel.getDrawer()->getSide(), 0);
    EXPECT_EQ (panel.getDrawer()->getDrawerWidth(), 200);
    EXPECT_EQ (panel.getDrawer()->getGap(), 10);

    // Without content there is no window at all; the side and width given here have no effect.
    panel.setDrawer (nullptr, 1, 100);
    EXPECT_EQ (panel.getDrawer(), nullptr);

    // A follow-up of a window deleted before it fires is dropped.
    pump (300);
}

TEST_F (GadgetDrawerTest, ConcealingSwitchesTheContentThroughTheFollowUp)
{
    DrawerPanel panel;
    placeBody (panel);
    juce::Component presets;
    panel.setDrawer (&content, 1, 140);
    panel.toggleDrawer();

    auto followUps = 0;
    panel.concealDrawer ([&]
                         {
                             ++followUps;
                             EXPECT_FALSE (panel.isDrawerShown()) << "the window left before the follow-up";
                             // This deletes the very window whose closing led to the follow-up, so
                             // that window must not be used again once the callback has started.
                             panel.setDrawer (&presets, 1, 140);
                             panel.toggleDrawer();
                         });

    ASSERT_GE (pumpUntil ([&] { return followUps == 1; }), 0);
    // The count and the reopening happen in one callback, so the new drawer is already shown when
    // the wait ends.
    EXPECT_TRUE (panel.isDrawerShown());
    EXPECT_EQ (panel.getDrawerContent(), &presets);

    // Without a follow-up the drawer just closes.
    panel.concealDrawer (nullptr);
    EXPECT_GE (pumpUntil ([&] { return ! panel.isDrawerShown(); }), 0);
    // Still 1: a follow-up runs once and is not repeated by the next closing.
    EXPECT_EQ (followUps, 1);
}

TEST_F (GadgetDrawerTest, APanelClosedWhileItsDrawerSlidesLeavesNothingBehind)
{
    auto panel = std::make_unique<DrawerPanel>();
    placeBody (*panel);
    panel->setDrawer (&content, 1, 140);
    panel->toggleDrawer();
    juce::Component::SafePointer<products::GadgetDrawerViewPort> window (panel->getDrawer());

    // Opening and closing follow each other without pumping, so the slide and the delayed removal
    // are both pending when the panel is deleted.
    panel->toggleDrawer();
    panel.reset();

    EXPECT_EQ (window, nullptr);
    pump (300); // the pending follow-ups find no window
    EXPECT_EQ (content.getParentComponent(), nullptr);
}

TEST_F (GadgetDrawerTest, TheDrawerPaintsItsContentAreaAndItsOuterEdge)
{
    DrawerPanel panel;
    struct Case
    {
        const char* label;
        int side;
        int stripX, contentX;
    };
    // The strip fills the 10 pixels on the side away from the body: 140 to 149 on the right, 0 to
    // 9 on the left. The samples 145 and 4 lie inside it.
    const Case cases[] = {
        { "right", 1, 145, 60 },
        { "left", 0, 4, 80 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // The drawer is painted on its own, without a window; it takes its colours from the panel.
        products::GadgetDrawer drawer (panel);
        drawer.setSide (c.side);
        drawer.setSize (150, 290);

        const auto shot = snapshotOf (drawer);
        EXPECT_EQ (pixelText (shot, c.contentX, 150), "ff204060") << "shade colour";
        EXPECT_EQ (pixelText (shot, c.stripX, 150), "ff3080c0") << "accent strip";
        EXPECT_EQ (pixelText (shot, c.stripX, 3), "ff3080c0") << "the strip runs the full height";
        EXPECT_EQ (shot.getPixelAt (c.contentX, 3).getAlpha(), 0) << "nothing above the content";
        const auto line = shot.getPixelAt (12, 150);
        EXPECT_LT (line.getBrightness(), juce::Colour (0xff204060).getBrightness()) << "the faint line";
        // The two bounds keep the line darker than the shade, whose brightness is 0x60 / 0xff or
        // about 0.38, yet clearly lighter than the black outline.
        EXPECT_GT (line.getBrightness(), 0.1f) << "the faint line";
        EXPECT_EQ (pixelText (shot, c.contentX, 10), "ff000000") << "the content's outline";
    }
}

// The older panel's drawer always opens on the left, below its 30-pixel band.
TEST_F (GadgetDrawerTest, TheOlderPanelsDrawerOpensOnItsLeftAndFollowsIt)
{
    products::Gadget panel;
    // The panel is given its full size first, since the drawer's place depends on where the panel
    // stands.
    panel.setSize (panel.getTotalWidth(), panel.getTotalHeight());
    panel.setTopLeftPosition (400, 100);

    panel.toggleDrawer();
    auto& window = panel.getDrawer();
    EXPECT_TRUE (desktop->isOnDesktop (window));
    EXPECT_EQ (desktop->getWindowFlags (window), juce::ComponentPeer::windowIsTemporary);
    // The window ends at the panel's left edge, 400 - 210 = 190, and starts 5 pixels below the
    // band: 100 + 30 + 5 = 135.
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (190, 135, 210, 196));
    EXPECT_EQ (window.getHiddenBounds(), juce::Rectangle<int> (210, 0, 210, 196)) << "behind the panel";

    // The opening slide is still running at this point, and the window must follow at once: 500 -
    // 210 = 290 and 120 + 35 = 155.
    panel.setTopLeftPosition (500, 120);
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (290, 155, 210, 196));

    static_cast<products::IGadget&> (panel).toggleDrawer();
    // The wait matters because the window remains on the desktop during the closing slide, and
    // until it has left, a move of the panel could still carry it.
    ASSERT_GE (pumpUntil ([&] { return ! desktop->isOnDesktop (window); }), 0);

    panel.setTopLeftPosition (10, 10);
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (290, 155, 210, 196)) << "closed: it stays";
}
