/*
 * These tests drive the tool the way the running program does: a host message opens the panel,
 * simulated clicks press its buttons, and the results are read back from the guest outbox file and
 * the stored state XML. The fixture owns a temporary program folder, the product manager, the link
 * and a fake application. Tests that need a second run of the program replace the manager, after
 * which products and panels fetched earlier must not be used.
 */
#include "products/gadget/GadgetTestSupport.h"
#include "support/FakeApplication.h"

#include "comm/Comm.h"
#include "comm/MailboxFiles.h"
#include "products/ProductMgr.h"
#include "support/GuestOutbox.h"
#include "support/Screenshots.h"
#include "support/TempProgramTree.h"
#include "tools/vennick/VennickTool.h"

#include <gtest/gtest.h>

using tsl::test::clickAt;

namespace
{

// Points inside the panel's buttons.
const juce::Point<int> allPartsPoint { 200, 115 };
// Each point is the centre of the bounds checked in the layout test: for Reset Spaces, 65 + 180 /
// 2 = 155 and 150 + 30 / 2 = 165. A button that moves needs its point moved too.
const juce::Point<int> resetSpacesPoint { 155, 165 };
const juce::Point<int> optimizePoint { 155, 215 };
const juce::Point<int> abovePoint { 110, 275 };
const juce::Point<int> rightPoint { 200, 275 };

// Member order matters: the folder tree is set up before the manager, and the manager before the
// link that refers to it. Destruction runs the other way round.
class VennickToolTest : public tsl::test::GadgetTest
{
protected:
    VennickToolTest()
    {
        // Clicks end up as lines in a mailbox file, so its folder is made before any test can
        // click.
        comm::getMailboxFolder().createDirectory();
        application = tsl::test::FakeApplication::create (&link);
    }
    // The application was given a pointer to the link, so it goes while the link still exists.
    ~VennickToolTest() override { application.reset(); }

    // Looks the product up on each call, so it also finds the right one after a test has replaced
    // the manager.
    VennickTool& vennick()
    {
        auto* product = dynamic_cast<VennickTool*> (products->getProduct ("VNT"));
        EXPECT_NE (product, nullptr);
        return *product;
    }

    // Lies inside the temporary tree, so a stored state cannot leak into another test.
    juce::File stateFile() const { return tree.getProgramFolder().getChildFile ("temp/VennickTool/VennickTool.xml"); }

    // Opens the panel by the same message the host sends. The reference holds until the panel is
    // closed or the manager is replaced.
    VntGadget& showPanel()
    {
        products->processHostMessageStr ("VNT", "USER_TRIGGER", "");
        return *vennick().getGadget();
    }

    tsl::test::TempProgramTree tree;
    std::unique_ptr<products::ProductMgr> products = std::make_unique<products::ProductMgr>();
    comm::Comm link { juce::ValueTree ("APP_STATE"), *products };
    std::unique_ptr<tsl::test::FakeApplication> application;
};
} // namespace

TEST_F (VennickToolTest, IsRegisteredWithoutAPanelUntilTriggered)
{
    auto& product = vennick();
    EXPECT_EQ (product.getCode(), "VNT");
    EXPECT_EQ (product.getId(), "VennickTool");
    EXPECT_EQ (product.getName(), "Vennick Tool");
    EXPECT_EQ (product.getState().getTree().getType().toString(), "VNT_STATE");
    EXPECT_EQ (product.getGadget(), nullptr);

    // The method name must match exactly: lower case, another method and an empty one all leave
    // the panel unopened.
    for (const auto* method : { "user_trigger", "UPDATE", "" })
    {
        SCOPED_TRACE (juce::String ("method '") + method + "'");
        products->processHostMessageStr ("VNT", method, "");
        EXPECT_EQ (product.getGadget(), nullptr);
    }
}

TEST_F (VennickToolTest, UserTriggerShowsThePanelWithItsButtonsInPlace)
{
    auto& panel = showPanel();
    EXPECT_TRUE (panel.isVisible());
    EXPECT_FALSE (panel.isShowingHead());
    EXPECT_EQ (panel.getWidth(), 310);
    EXPECT_EQ (panel.getHeight(), 330);
    EXPECT_EQ (panel.getAccentColour(), juce::Colour (0xff265572));
    EXPECT_EQ (panel.getShadeColour(), juce::Colour (0xff012841));
    EXPECT_EQ (panel.getLabelColour(), juce::Colour (0xfff3cfbe));

    struct Case
    {
        products::GadgetButton& button;
        const char* text;
        juce::Rectangle<int> bounds;
    };
    // The wide buttons span x 65 to 245. Above and Right, 90 wide each, fill the same span: 65 +
    // 90 = 155 and 155 + 90 = 245.
    const Case cases[] = {
        { panel.getAllPartsButton(), "All parts", { 155, 100, 90, 30 } },
        { panel.getResetSpacesButton(), "Reset Spaces", { 65, 150, 180, 30 } },
        { panel.getOptimizeButton(), "Optimize", { 65, 200, 180, 30 } },
        { panel.getAboveButton(), "Above", { 65, 260, 90, 30 } },
        { panel.getRightButton(), "Right", { 155, 260, 90, 30 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (c.button.getText(), c.text);
        EXPECT_EQ (c.button.getBounds(), c.bounds);
        EXPECT_TRUE (c.button.isVisible());
    }
    // With no state file in the fresh tree, the toggle starts off.
    EXPECT_TRUE (panel.getAllPartsButton().isBound());
    EXPECT_FALSE (panel.getAllPartsButton().isOn());
    EXPECT_EQ (panel.getResetSpacesButton().getOnColour(), juce::Colour (0xfff3cfbe));
    EXPECT_EQ (panel.getOptimizeButton().getOnColour(), juce::Colour (0xfff3cfbe));
}

TEST_F (VennickToolTest, EachClickWritesOneApplyLineWithANewId)
{
    // Nine clicks give seven lines: the two on All parts send nothing themselves and only change
    // the applyToAll value that later lines carry, from 0 to 1 and back to 0.
    auto& panel = showPanel();
    clickAt (panel, rightPoint);
    clickAt (panel, resetSpacesPoint);
    clickAt (panel, allPartsPoint);
    clickAt (panel, optimizePoint);
    clickAt (panel, optimizePoint);
    clickAt (panel, abovePoint);
    clickAt (panel, resetSpacesPoint);
    clickAt (panel, allPartsPoint);
    clickAt (panel, abovePoint);

    const juce::StringArray expected {
        "VNT.apply|subAction:BoxedTextsRight|applyToAll:0",
        "VNT.apply|subAction:ResetSpaces|applyToAll:0",
        "VNT.apply|subAction:Optimize|applyToAll:1",
        "VNT.apply|subAction:Optimize|applyToAll:1",
        "VNT.apply|subAction:BoxedTextsUp|applyToAll:1",
        "VNT.apply|subAction:ResetSpaces|applyToAll:1",
        "VNT.apply|subAction:BoxedTextsUp|applyToAll:0",
    };
    // The helper's texts come without the id in front, so the raw file is read below to check the
    // ids.
    EXPECT_EQ (tsl::test::readGuestOutboxTexts(), expected);

    juce::StringArray lines;
    lines.addLines (comm::getGuestOutboxFile().loadFileAsString());
    lines.removeEmptyStrings();
    ASSERT_EQ (lines.size(), expected.size());
    EXPECT_EQ (lines[0], "G1:VNT.apply|subAction:BoxedTextsRight|applyToAll:0");
    // The id is what stands before the first colon; later colons belong to the action's own
    // fields. Duplicates are not added, so the two counts agree only if no id repeats.
    juce::StringArray ids;
    for (const auto& line : lines)
        ids.addIfNotAlreadyThere (line.upToFirstOccurrenceOf (":", false, false));
    EXPECT_EQ (ids.size(), lines.size()) << "every line has its own id";
}

TEST_F (VennickToolTest, SubActionTexts)
{
    using SubAction = VntActionApply::SubAction;
    // These texts go out in the apply line, so changing one changes what the receiver reads. Note
    // that the Above button sends BoxedTextsUp.
    EXPECT_EQ (VntActionApply::getSubActionText (SubAction::resetSpaces), "ResetSpaces");
    EXPECT_EQ (VntActionApply::getSubActionText (SubAction::optimize), "Optimize");
    EXPECT_EQ (VntActionApply::getSubActionText (SubAction::boxedTextsRight), "BoxedTextsRight");
    EXPECT_EQ (VntActionApply::getSubActionText (SubAction::boxedTextsUp), "BoxedTextsUp");
    // A value outside the enum gives an empty text.
    EXPECT_EQ (VntActionApply::getSubActionText (static_cast<SubAction> (9)), "");
}

TEST_F (VennickToolTest, CloseWritesTheStateAndTheReopenedPanelShowsIt)
{
    auto& panel = showPanel();
    clickAt (panel, allPartsPoint);
    EXPECT_TRUE (panel.getAllPartsButton().isOn());
    panel.setTopLeftPosition (20, 30);

    // Turns null when the panel is deleted, where a plain pointer would be left dangling.
    juce::Component::SafePointer<VntGadget> closing (&panel);
    panel.onClose();
    // The file must be there as soon as onClose returns, before the message loop has run.
    ASSERT_TRUE (stateFile().existsAsFile());
    const auto saved = juce::parseXML (stateFile());
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getTagName(), "VNT_STATE");
    EXPECT_EQ (saved->getIntAttribute ("applyToAll"), 1);
    EXPECT_EQ (saved->getIntAttribute ("x"), 20);
    // Gives the message loop 20 ms, so that a deletion left to it can take place before the
    // checks.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (closing, nullptr);
    EXPECT_EQ (vennick().getGadget(), nullptr);

    // A new run reads the file back.
    link.setPluginInvoker (nullptr);
    application.reset();
    products = std::make_unique<products::ProductMgr>();
    auto& reopened = showPanel();
    EXPECT_TRUE (reopened.getAllPartsButton().isOn());
    EXPECT_EQ (reopened.getPosition(), juce::Point<int> (20, 30));

    // Quitting with the panel open keeps a later change.
    clickAt (reopened, allPartsPoint);
    // Destroying the manager stands for quitting. The panel is still open, so the state has to be
    // written without onClose.
    products = nullptr;
    const auto quit = juce::parseXML (stateFile());
    ASSERT_NE (quit, nullptr);
    // The fallback of -1 tells a missing attribute from a stored 0.
    EXPECT_EQ (quit->getIntAttribute ("applyToAll", -1), 0);
    products = std::make_unique<products::ProductMgr>();
}

TEST_F (VennickToolTest, BadStoredStateReadsAsTheDefaults)
{
    struct Case
    {
        const char* what;
        juce::String file;
        bool applyToAll;
    };
    // Only a readable tree of the right type with a usable value switches the flag on. The
    // LSM_STATE case holds a valid 1 and must still be ignored, because its root tag is another
    // one.
    const Case cases[] = {
        { "true", R"(<VNT_STATE applyToAll="1"/>)", true },
        { "maybe", R"(<VNT_STATE applyToAll="maybe"/>)", false },
        { "damaged", R"(<VNT_STATE applyToAll="1)", false },
        { "not XML", "applyToAll=1", false },
        { "another kind of tree", R"(<LSM_STATE applyToAll="1"/>)", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        application.reset();
        // The round before left its panel open, and a manager destroyed in that state writes the
        // file. It therefore has to go before the case's text is stored, or it would overwrite it.
        products = nullptr;
        ASSERT_TRUE (stateFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (stateFile().replaceWithText (c.file));
        products = std::make_unique<products::ProductMgr>();

        // Checked first on the state alone, then on the button, so a failure shows whether the
        // reading or the panel is wrong.
        EXPECT_EQ (vennick().getState().getApplyToAll(), c.applyToAll);
        EXPECT_EQ (showPanel().getAllPartsButton().isOn(), c.applyToAll);
    }
}

TEST_F (VennickToolTest, PaintsLogoFrameAndLabels)
{
    const auto logo = VntGadget::getLogo();
    EXPECT_EQ (logo.getWidth(), 120);
    EXPECT_EQ (logo.getHeight(), 53);

    // The panel is built straight on a local state, with no manager, as only its painting matters
    // here.
    VntState state;
    VntGadget panel (state);
    auto canvas = tsl::test::makeCanvas (310, 330);
    {
        juce::Graphics g (canvas);
        // The true flag paints the panel at full opacity whatever its own alpha is.
        panel.paintEntireComponent (g, true);
    }
    EXPECT_TRUE (tsl::test::saveScreenshotPng (canvas, "VennickPanel.png"));

    // The frame: left, right and bottom bars, the top bar beside the logo but not under it.
    EXPECT_EQ (tsl::test::pixelText (canvas, 10, 150), "fff3cfbe");
    EXPECT_EQ (tsl::test::pixelText (canvas, 288, 150), "fff3cfbe");
    EXPECT_EQ (tsl::test::pixelText (canvas, 150, 308), "fff3cfbe");
    EXPECT_EQ (tsl::test::pixelText (canvas, 40, 46), "fff3cfbe");
    // Same row as the point before, but under the logo, where the bar must be left out.
    EXPECT_NE (tsl::test::pixelText (canvas, 150, 46), "fff3cfbe");
    // The "APPLY TO" box lays 40 % black over the body, away from its label.
    const auto body = canvas.getPixelAt (68, 140);
    // Alpha 0x66 is 102 of 255, or 40 %, so a body channel of 100 becomes 60. Both samples come
    // from column 68, and the tolerance of 1 allows for rounding.
    const auto expected = body.overlaidWith (juce::Colour (0x66000000));
    const auto box = canvas.getPixelAt (68, 103);
    EXPECT_NEAR (box.getRed(), expected.getRed(), 1);
    EXPECT_NEAR (box.getGreen(), expected.getGreen(), 1);
    EXPECT_NEAR (box.getBlue(), expected.getBlue(), 1);
}
