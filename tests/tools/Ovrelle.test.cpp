/*
 * Tests the Ovrelle product, whose trigger opens a score-view window while its panel stays hidden.
 * Host messages go through a ProductMgr, and the outcome is checked twice: by the window pointer
 * the product holds and by a search of the JUCE desktop, so a window left behind would be noticed.
 * Closing hides the window at once and deletes it later from the message loop, which is why the
 * closing tests run that loop before their final checks.
 */
#include "products/gadget/GadgetTestSupport.h"

#include "products/ProductMgr.h"
#include "support/Screenshots.h"
#include "support/SibeliusConnectFakes.h"
#include "support/TempProgramTree.h"
#include "tools/ovrelle/OvlActions.h"
#include "tools/ovrelle/Ovrelle.h"

#include <gtest/gtest.h>

using tsl::test::pumpUntil;

namespace
{
// The score-view windows on the desktop.
std::vector<ovrelle::ScoreViewWin*> scoreViewWindows()
{
    // Searches the whole desktop instead of asking the product, so that windows the product has
    // lost track of are counted too. The cast skips components of other types.
    std::vector<ovrelle::ScoreViewWin*> found;
    for (auto i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* window = dynamic_cast<ovrelle::ScoreViewWin*> (juce::Desktop::getInstance().getComponent (i)))
            found.push_back (window);
    return found;
}

class OvrelleTest : public tsl::test::GuiTest
{
protected:
    OvrelleTest() { tsl::test::ignoreXErrors(); }

    ovrelle::Ovrelle& ovrelle()
    {
        auto* product = dynamic_cast<ovrelle::Ovrelle*> (products.getProduct ("OVL"));
        EXPECT_NE (product, nullptr);
        return *product;
    }

    void trigger (const juce::String& payload, const juce::String& method = "USER_TRIGGER")
    {
        products.processHostMessageStr ("OVL", method, payload);
    }

    // The tree is declared first so that it is in place before the products start and is still
    // there while they shut down.
    tsl::test::TempProgramTree tree;
    products::ProductMgr products;
};
} // namespace

TEST_F (OvrelleTest, IsRegisteredWithAHiddenPanelAndNoWindow)
{
    auto& product = ovrelle();
    EXPECT_EQ (product.getCode(), "OVL");
    EXPECT_EQ (product.getId(), "Ovrelle");
    EXPECT_EQ (product.getName(), "Ovrelle");
    EXPECT_EQ (product.getHostPluginSource(), "");
    EXPECT_EQ (product.getState().getType().toString(), "OVL_STATE");
    EXPECT_EQ (product.getState().getNumProperties(), 0);
    EXPECT_EQ (product.getScoreViewWin(), nullptr);
    // The panel object exists from the start, but having no desktop window keeps it off the
    // screen.
    ASSERT_NE (product.getGadget(), nullptr);
    EXPECT_FALSE (product.getGadget()->isOnDesktop());
    EXPECT_TRUE (scoreViewWindows().empty());
}

TEST_F (OvrelleTest, ATriggerWithAnEmptyOrJsonPayloadOpensOneCentredDarkWindow)
{
    // The user area leaves out space taken by task bars and the like, so the expected centre may
    // differ from that of the full display.
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    for (const auto* payload : { "", "  ", "{}", "[1]", R"({"score":"x"})" })
    {
        SCOPED_TRACE (juce::String ("payload '") + payload + "'");
        trigger (payload);
        // The second trigger comes with the first window still open. From the second payload on,
        // even the first trigger does, as nothing closes the window between rounds.
        trigger (payload);

        const auto windows = scoreViewWindows();
        ASSERT_EQ (windows.size(), 1u) << "a second trigger leaves exactly one";
        auto* window = ovrelle().getScoreViewWin();
        ASSERT_EQ (windows[0], window);
        EXPECT_EQ (window->getName(), "Ovrelle");
        EXPECT_TRUE (window->isUsingNativeTitleBar());
        // Masking with a single flag gives the flag itself when it is set and 0 when it is not,
        // hence the two different expected values.
        EXPECT_EQ (window->getDesktopWindowStyleFlags() & juce::ComponentPeer::windowHasCloseButton, juce::ComponentPeer::windowHasCloseButton);
        EXPECT_EQ (window->getDesktopWindowStyleFlags() & juce::ComponentPeer::windowHasMinimiseButton, 0);
        EXPECT_EQ (window->getWidth(), 800);
        EXPECT_EQ (window->getHeight(), 800);
        EXPECT_EQ (window->getBounds().getCentre(), screen.getCentre());
        EXPECT_TRUE (window->isAlwaysOnTop());
        EXPECT_TRUE (window->isVisible());
        EXPECT_EQ (window->getContentComponent(), &window->getScoreView());
        EXPECT_EQ (window->getScoreView().getBounds(), juce::Rectangle<int> (0, 0, 800, 800));

        const auto view = window->getScoreView().createComponentSnapshot (window->getScoreView().getLocalBounds());
        // Samples the first pixel, the middle and the last one; in a view 800 pixels wide and high
        // the last is at 799.
        for (const auto& [x, y] : { std::pair { 0, 0 }, { 400, 400 }, { 799, 799 } })
            EXPECT_EQ (tsl::test::pixelText (view, x, y), "ff333333");
    }
}

TEST_F (OvrelleTest, OtherPayloadsAndMethodsOpenNothing)
{
    // Valid JSON is not enough: null, 42 and a quoted text parse but are neither object nor array.
    // Unclosed brackets and plain words are refused as well, while the test above shows that blank
    // text is accepted.
    for (const auto* payload : { "hello", "null", "{", "[1", "42", "\"text\"" })
    {
        SCOPED_TRACE (juce::String ("payload '") + payload + "'");
        trigger (payload);
        EXPECT_EQ (ovrelle().getScoreViewWin(), nullptr);
    }
    for (const auto* method : { "user_trigger", "USER_TRIGGER ", "apply", "" })
    {
        SCOPED_TRACE (juce::String ("method '") + method + "'");
        trigger ("", method);
        EXPECT_EQ (ovrelle().getScoreViewWin(), nullptr);
    }
    EXPECT_TRUE (scoreViewWindows().empty());
}

TEST_F (OvrelleTest, TheCloseButtonDeletesTheWindowAndTheNextTriggerOpensANewOne)
{
    trigger ("");
    // Watches the window through a SafePointer, since the deletion happens later and a plain
    // pointer would give no sign of it.
    juce::Component::SafePointer<ovrelle::ScoreViewWin> first (ovrelle().getScoreViewWin());
    ASSERT_NE (first, nullptr);

    // What the window manager's close button does.
    first->userTriedToCloseWindow();
    EXPECT_FALSE (first->isVisible()) << "hidden at once";
    // The deletion needs the message loop, so the test pumps until the pointer turns null.
    ASSERT_TRUE (pumpUntil ([&]
                            { return first == nullptr; }));
    EXPECT_EQ (ovrelle().getScoreViewWin(), nullptr);
    EXPECT_TRUE (scoreViewWindows().empty());

    trigger ("");
    ASSERT_NE (ovrelle().getScoreViewWin(), nullptr);
    EXPECT_TRUE (ovrelle().getScoreViewWin()->isVisible());
    EXPECT_EQ (scoreViewWindows().size(), 1u);
}

TEST_F (OvrelleTest, ACloseOvertakenByANewWindowLeavesTheNewWindow)
{
    trigger ("");
    ovrelle().getScoreViewWin()->userTriedToCloseWindow();
    // Arrives while the deletion asked for by the close is still pending, as no messages have been
    // dispatched in between.
    trigger ("");
    // Lets the pending deletion run. Without this wait the checks below would pass even if it went
    // on to remove the new window.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);

    ASSERT_NE (ovrelle().getScoreViewWin(), nullptr);
    EXPECT_TRUE (ovrelle().getScoreViewWin()->isVisible());
    EXPECT_EQ (scoreViewWindows().size(), 1u);
}

TEST_F (OvrelleTest, ThePanelHasItsApplyButtonButIsNeverShown)
{
    trigger ("");
    auto* panel = ovrelle().getGadget();
    ASSERT_NE (panel, nullptr);
    EXPECT_FALSE (panel->isOnDesktop());
    EXPECT_TRUE (panel->isShowingHead());
    EXPECT_EQ (panel->getWidth(), 210);
    EXPECT_EQ (panel->getHeight(), 286);
    EXPECT_EQ (panel->getApplyButton().getText(), "Apply");
    EXPECT_EQ (panel->getApplyButton().getBounds(), juce::Rectangle<int> (60, 156, 80, 40));
    EXPECT_EQ (panel->getAccentColour(), juce::Colour (0xfff5d362));
    EXPECT_EQ (panel->getShadeColour(), juce::Colour (0xffff8d46));
    EXPECT_EQ (panel->getLabelColour(), juce::Colour (0xff111111));
    EXPECT_FALSE (panel->onApply) << "nothing connects the button";

    // The panel is not on the screen: the press goes to the button itself.
    auto& applyButton = panel->getApplyButton();
    // Sends a mouse down and up at (40, 20), the middle of the 80 by 40 button in its own
    // coordinates.
    const auto press = [&applyButton]
    {
        const juce::Point<float> centre { 40.0f, 20.0f };
        applyButton.mouseDown (tsl::test::mouseEventAt (applyButton, centre, centre));
        applyButton.mouseUp (tsl::test::mouseEventAt (applyButton, centre, centre));
    };
    // With no callback set this press must simply do nothing; the count of 1 below belongs to the
    // second press alone.
    press();
    auto applies = 0;
    panel->onApply = [&applies]
    { ++applies; };
    press();
    EXPECT_EQ (applies, 1);

    // The action is examined by itself, without being sent. It has no arguments and no reply
    // handler.
    const ovrelle::OvlActionApply apply;
    EXPECT_EQ (apply.getMethodName(), "apply");
    EXPECT_TRUE (apply.getArgs().isVoid());
    EXPECT_FALSE (apply.getReply());
}

TEST_F (OvrelleTest, TheWindowAndThePanelLookFinished)
{
    trigger ("");
    auto* window = ovrelle().getScoreViewWin();
    ASSERT_NE (window, nullptr);
    const auto view = window->createComponentSnapshot (window->getLocalBounds());
    EXPECT_TRUE (tsl::test::saveScreenshotPng (view, "OvrelleScoreView.png"));
    EXPECT_EQ (tsl::test::pixelText (view, 400, 400), "ff333333");

    auto* panel = ovrelle().getGadget();
    // The panel is not on the desktop, so it is painted straight into an image of its own size.
    auto canvas = tsl::test::makeCanvas (panel->getWidth(), panel->getHeight());
    {
        juce::Graphics g (canvas);
        panel->paintEntireComponent (g, true);
    }
    EXPECT_TRUE (tsl::test::saveScreenshotPng (canvas, "OvrellePanel.png"));
}
