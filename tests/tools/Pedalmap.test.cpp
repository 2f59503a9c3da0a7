/*
 * Drives the pedal tool from its messages to its windows: a JSON message to ProductMgr sets the
 * pedals from a key and opens the panel, then mouse events go straight to the widgets. The state
 * tree is the meeting point: presses write properties into it, while widgets, painting and
 * outgoing requests follow it. Pedals are kept as seven characters in the order D C B E F G A,
 * with b, - and # for flat, natural and sharp. Replacing ProductMgr plays the part of a restart,
 * and a state file in a temporary program tree carries the options across.
 */
#include "products/gadget/GadgetTestSupport.h"
#include "support/FakeApplication.h"

#include "comm/Comm.h"
#include "comm/MailboxFiles.h"
#include "products/ProductMgr.h"
#include "support/GuestOutbox.h"
#include "support/Screenshots.h"
#include "support/SibeliusConnectFakes.h"
#include "support/TempProgramTree.h"
#include "tools/pedalmap/PdmArtwork.h"
#include "tools/pedalmap/Pedalmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{
// Calls the handlers directly, so a widget can be pressed while its window is not shown. Down and
// up share one position, which makes a click and not a drag.
void press (juce::Component& component, juce::Point<float> at = { 10.0f, 10.0f })
{
    component.mouseDown (tsl::test::mouseEventAt (component, at, at));
    component.mouseUp (tsl::test::mouseEventAt (component, at, at));
}

// Bounds of a widget in the panel's coordinates.
juce::Rectangle<int> inPanel (juce::Component& panel, juce::Component& widget)
{
    // The conversion adds the offsets of the components in between, so a button nested in a row is
    // measured from the panel or drawer and not from the row.
    return panel.getLocalArea (&widget, widget.getLocalBounds());
}

// Comm is given a receiver for host messages; the tests that use it look at what is sent, so
// incoming messages are dropped.
struct NoProducts final : IProductMessageHandler
{
    void processHostMessageStr (const juce::String&, const juce::String&, const juce::String&) override { }
};

class PedalmapTool : public tsl::test::GadgetTest
{
protected:
    // Looks the tool up again at each call, so a test can replace products and still reach the
    // current one.
    Pedalmap& pedalmap()
    {
        auto* product = dynamic_cast<Pedalmap*> (products->getProduct ("PDM"));
        EXPECT_NE (product, nullptr);
        return *product;
    }

    // The message is handled before the call returns, so the panel can be fetched at once. The
    // default payload has an empty key name, which sets the seven pedals to natural.
    PdmGadget& trigger (const juce::String& payload = R"({"name":"","isMajor":1})")
    {
        products->processHostMessageStr ("PDM", "USER_TRIGGER", payload);
        auto* panel = pedalmap().getGadget();
        EXPECT_NE (panel, nullptr);
        return *panel;
    }

    juce::ValueTree stateTree() { return pedalmap().getState().getTree(); }
    // Values are compared as text: a bool reads as 1 or 0 and an absent property as an empty
    // string.
    juce::String stored (const char* property) { return pedalmap().getState().getTree()[property].toString(); }

    // Declared before products because ProductMgr reads the saved state when built and writes it
    // when destroyed. Members are destroyed in reverse order, so the temporary folder is still
    // there for that last write.
    tsl::test::TempProgramTree tree;
    std::unique_ptr<products::ProductMgr> products = std::make_unique<products::ProductMgr>();
};

// The panel with a running application whose host link writes into a temporary mailbox.
class PedalmapRequests : public PedalmapTool
{
protected:
    PedalmapRequests()
    {
        // The base fixture is complete by now, so the temporary program tree exists before the
        // mailbox folder is made.
        comm::getMailboxFolder().createDirectory();
        application = tsl::test::FakeApplication::create (&link);
    }

    // The order of these members matters: link is given noProducts and application is given link,
    // and reverse destruction removes the user before the object it was given.
    NoProducts noProducts;
    comm::Comm link { juce::ValueTree ("APP_STATE"), noProducts };
    std::unique_ptr<tsl::test::FakeApplication> application;
};
} // namespace

TEST_F (PedalmapTool, IsRegisteredUnderItsCodeWithoutAPanel)
{
    auto& product = pedalmap();
    EXPECT_EQ (product.getCode(), "PDM");
    EXPECT_EQ (product.getId(), "Pedalmap");
    EXPECT_EQ (product.getName(), "Pedalmap");
    EXPECT_EQ (product.getState().getTree().getType().toString(), "STATE");
    // The panel is built by a trigger and not together with the tool.
    EXPECT_EQ (product.getGadget(), nullptr);
    EXPECT_TRUE (product.getHostPluginSource().startsWith ("{\n"));

    const auto logo = juce::ImageFileFormat::loadFrom (product.getLogoPng().getData(), product.getLogoPng().getSize());
    EXPECT_EQ (logo.getWidth(), 200);
    EXPECT_EQ (logo.getHeight(), 200);
}

TEST_F (PedalmapTool, TheKeyAtTheSelectionSetsThePedalsAndOpensThePanel)
{
    struct Case
    {
        const char* payload;
        const char* pedaling;
    };
    // A major has sharps on F, C and G, at indexes 4, 1 and 5, hence -#--##-, and F# minor shares
    // them. A missing isMajor reads as minor, so G alone gives the flats of G minor, B and E. Bbm
    // is accepted with its trailing m. Valid JSON that is not an object, such as [1, 2], counts as
    // a key without a name and still opens the panel.
    const Case cases[] = {
        { R"({"name":"D","isMajor":1})", "-#--#--" },
        { R"({"name":"Eb","isMajor":0})", "bbbb-bb" },
        { R"({"name":"C#","isMajor":1})", "#######" },
        { R"({"name":"Cb","isMajor":1})", "bbbbbbb" },
        { R"({"name":"","isMajor":0})", "-------" },
        { R"({"name":"A","isMajor":0})", "-------" },
        { R"({"name":"A","isMajor":1})", "-#--##-" },
        { R"({"name":"F#","isMajor":0})", "-#--##-" },
        { R"({"name":"Eb","isMajor":1})", "--bb--b" },
        { R"({"name":"Bbm","isMajor":0})", "b-bb-bb" },
        { R"({"isMajor":1})", "-------" },
        { R"({"name":"G"})", "--bb---" },
        { "[1, 2]", "-------" },
        // Names outside the key tables have no signature: every pedal natural.
        { R"({"name":"Fb","isMajor":1})", "-------" },
        { R"({"name":"E#","isMajor":1})", "-------" },
        { R"({"name":"H","isMajor":0})", "-------" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.payload);
        // No case expects this pattern, so a trigger that left the pedals alone would fail.
        stateTree().setProperty ("pedaling", "b#b#b#b", nullptr);
        auto& panel = trigger (c.payload);
        EXPECT_EQ (stored ("pedaling"), c.pedaling);
        EXPECT_TRUE (panel.isVisible());
        // C is the second character of the pedaling, so index 1 gives its position. This checks
        // that the slider followed the state, not just that the text was stored.
        EXPECT_EQ (panel.getPdmBody().getPedalboard().getSlider ("C")->getPosition(),
                   c.pedaling[1] == '#' ? PdmPedalPosition::Sharp : c.pedaling[1] == 'b' ? PdmPedalPosition::Flat
                                                                                         : PdmPedalPosition::Natural);
    }
}

TEST_F (PedalmapTool, APayloadThatIsNotJsonOrAnotherMethodShowsNothing)
{
    stateTree().setProperty ("pedaling", "-#-b#--", nullptr);
    // Text that does not parse is ignored altogether, unlike the array [1, 2] in the test before.
    // The third text lacks its closing brace.
    for (const auto* payload : { "", "null payload", "{\"name\":\"D\"", "D major" })
    {
        SCOPED_TRACE (payload);
        products->processHostMessageStr ("PDM", "USER_TRIGGER", payload);
        EXPECT_EQ (pedalmap().getGadget(), nullptr);
        EXPECT_EQ (stored ("pedaling"), "-#-b#--");
    }
    // Method names have to match exactly; letter case and a trailing blank both count.
    for (const auto* method : { "user_trigger", "Apply", "USER_TRIGGER ", "" })
    {
        SCOPED_TRACE (method);
        products->processHostMessageStr ("PDM", method, R"({"name":"D","isMajor":1})");
        EXPECT_EQ (pedalmap().getGadget(), nullptr);
        EXPECT_EQ (stored ("pedaling"), "-#-b#--");
    }
    EXPECT_TRUE (desktop->added.empty());
}

TEST_F (PedalmapTool, PanelAndDrawerHoldTheirWidgetsInPlace)
{
    auto& panel = trigger();
    auto& body = panel.getPdmBody();
    auto& drawer = panel.getPdmDrawer();
    EXPECT_EQ (panel.getWidth(), 260);
    EXPECT_EQ (panel.getHeight(), 336);
    EXPECT_FALSE (panel.isShowingHead());
    EXPECT_EQ (panel.getAccentColour(), juce::Colour (0xffea573f));
    EXPECT_EQ (panel.getShadeColour(), juce::Colour (0xffce483a));

    // Holds references because juce components cannot be copied. The parent decides whether bounds
    // are measured from the panel or from the drawer.
    struct Case
    {
        const char* name;
        juce::Component& parent;
        juce::Component& widget;
        juce::Rectangle<int> bounds;
    };
    // Nested buttons add the offset of their row: the beams row starts at 15 with buttons 30 wide,
    // so the third lies at 15 + 2 * 30 = 75, and the wavy button at 15 + 50 = 65.
    const Case cases[] = {
        { "pedalboard", panel, body.getPedalboard(), { 20, 80, 220, 100 } },
        { "< Options", panel, body.getOptionsButton(), { 10, 210, 100, 18 } },
        { "Written-out", panel, body.getWrittenOutButton(), { 10, 235, 100, 30 } },
        { "Apply", panel, body.getApplyButton(), { 10, 270, 100, 40 } },
        { "preview", panel, body.getDiagram(), { 140, 220, 100, 50 } },
        { "Insert Diagram", panel, body.getInsertDiagramButton(), { 140, 280, 100, 30 } },
        { "beams", drawer, drawer.getBeamsWidget(), { 15, 35, 90, 30 } },
        { "beams 1", drawer, drawer.getBeamsWidget().getButton (0), { 15, 35, 30, 30 } },
        { "beams 3", drawer, drawer.getBeamsWidget().getButton (2), { 75, 35, 30, 30 } },
        { "Gliss.", drawer, drawer.getGlissButton(), { 135, 35, 50, 30 } },
        { "First Note Beams", drawer, drawer.getFirstNoteBeamsButton(), { 15, 100, 120, 30 } },
        { "line type", drawer, drawer.getLineTypeWidget(), { 15, 165, 100, 30 } },
        { "wavy", drawer, drawer.getLineTypeWidget().getWavyButton(), { 65, 165, 50, 30 } },
        { "Slur", drawer, drawer.getSlurButton(), { 135, 165, 60, 30 } },
        { "Write Playback", drawer, drawer.getWritePlaybackButton(), { 15, 230, 100, 30 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (inPanel (c.parent, c.widget), c.bounds);
    }

    EXPECT_EQ (body.getOptionsButton().getText(), "< Options");
    EXPECT_EQ (body.getWrittenOutButton().getText(), "Written-out");
    EXPECT_EQ (body.getApplyButton().getText(), "Apply");
    EXPECT_EQ (body.getInsertDiagramButton().getText(), "Insert Diagram");
    EXPECT_EQ (drawer.getGlissButton().getText(), "Gliss.");
    EXPECT_EQ (drawer.getSlurButton().getText(), "Slur");
    EXPECT_EQ (drawer.getFirstNoteBeamsButton().getText(), "First Note Beams");
    EXPECT_EQ (drawer.getWritePlaybackButton().getText(), "Write Playback");

    // Ends the test when there is no drawer window, because the next lines dereference it.
    ASSERT_NE (panel.getDrawer(), nullptr);
    EXPECT_EQ (panel.getDrawer()->getSide(), 0) << "opens on the left";
    EXPECT_EQ (panel.getDrawer()->getDrawerWidth(), 200);
    EXPECT_EQ (panel.getDrawerContent(), &drawer);

    // Pedals are 30 apart except between the third and fourth, B and E, where the step from 60 to
    // 100 leaves room for the divider at x = 90.
    const int pedalX[] = { 0, 30, 60, 100, 130, 160, 190 };
    for (int i = 0; i < 7; ++i)
    {
        SCOPED_TRACE (pedalLetters()[i]);
        EXPECT_EQ (body.getPedalboard().getSlider (pedalLetters()[i])->getBounds(), juce::Rectangle<int> (pedalX[i], 0, 20, 70));
    }
}

TEST_F (PedalmapTool, AnEmptyStateShowsItsDefaults)
{
    // The trigger sets the pedaling but none of the options, and the fresh program tree holds no
    // saved ones, so the buttons show what an absent value stands for.
    auto& panel = trigger();
    auto& drawer = panel.getPdmDrawer();
    EXPECT_TRUE (panel.getPdmBody().getWrittenOutButton().isOn());
    EXPECT_TRUE (drawer.getSlurButton().isOn());
    EXPECT_TRUE (drawer.getWritePlaybackButton().isOn());
    EXPECT_FALSE (drawer.getGlissButton().isOn());
    EXPECT_FALSE (drawer.getFirstNoteBeamsButton().isOn());
    EXPECT_FALSE (drawer.getBeamsWidget().getButton (0).isOn());
    EXPECT_FALSE (drawer.getBeamsWidget().getButton (1).isOn());
    EXPECT_TRUE (drawer.getBeamsWidget().getButton (2).isOn());
    EXPECT_TRUE (drawer.getLineTypeWidget().getStraightButton().isOn());
    EXPECT_FALSE (drawer.getLineTypeWidget().getWavyButton().isOn());

    EXPECT_EQ (drawer.getGlissButton().getOnColour(), juce::Colour (0xfff7931e));
    EXPECT_EQ (drawer.getSlurButton().getOnColour(), juce::Colour (0xfff7931e));
    EXPECT_EQ (drawer.getFirstNoteBeamsButton().getOnColour(), juce::Colour (0xfff9d023));
    EXPECT_EQ (drawer.getWritePlaybackButton().getOnColour(), juce::Colour (0xff00a99d));
    EXPECT_EQ (drawer.getLineTypeWidget().getWavyButton().getOnColour(), juce::Colour (0xff30cbef));
}

TEST_F (PedalmapTool, PressesOnTheOptionsWriteTheState)
{
    auto& panel = trigger();
    auto& body = panel.getPdmBody();
    auto& drawer = panel.getPdmDrawer();
    auto& beams = drawer.getBeamsWidget();
    auto& lines = drawer.getLineTypeWidget();

    struct Step
    {
        const char* name;
        juce::Component& button;
        const char* property;
        const char* value;
    };
    // The steps share one panel and build on each other. The beams buttons store Beams2, Beams3
    // and Beams4 from left to right; pressing the selected first button falls back to Beams4,
    // while the third stays selected when pressed again. A press on the selected line type changes
    // nothing either. The other buttons toggle, so Slur, which starts on, goes to 0 at its first
    // press.
    const Step steps[] = {
        { "beams 1", beams.getButton (0), "beams", "Beams2" },
        { "beams 1 again", beams.getButton (0), "beams", "Beams4" },
        { "beams 2", beams.getButton (1), "beams", "Beams3" },
        { "beams 3 over beams 2", beams.getButton (2), "beams", "Beams4" },
        { "beams 3 while selected", beams.getButton (2), "beams", "Beams4" },
        { "straight while selected", lines.getStraightButton(), "lineType", "Straight" },
        { "wavy", lines.getWavyButton(), "lineType", "Wavy" },
        { "wavy while selected", lines.getWavyButton(), "lineType", "Wavy" },
        { "straight", lines.getStraightButton(), "lineType", "Straight" },
        { "Written-out", body.getWrittenOutButton(), "spell", "0" },
        { "Written-out again", body.getWrittenOutButton(), "spell", "1" },
        { "Gliss.", drawer.getGlissButton(), "writeGlissWord", "1" },
        { "Slur", drawer.getSlurButton(), "slur", "0" },
        { "First Note Beams", drawer.getFirstNoteBeamsButton(), "noSpellFirstNoteBeams", "1" },
        { "Write Playback", drawer.getWritePlaybackButton(), "writePlayback", "0" },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        press (step.button);
        EXPECT_EQ (stored (step.property), step.value);
    }

    EXPECT_TRUE (beams.getButton (2).isOn()) << "the selected third button stays selected";
    EXPECT_FALSE (beams.getButton (0).isOn());
    EXPECT_TRUE (lines.getStraightButton().isOn());
    EXPECT_FALSE (lines.getWavyButton().isOn());
    EXPECT_TRUE (body.getWrittenOutButton().isOn());
    EXPECT_TRUE (drawer.getGlissButton().isOn());
    EXPECT_FALSE (drawer.getSlurButton().isOn());

    // A change made elsewhere shows at once.
    stateTree().setProperty ("spell", false, nullptr);
    // The steps above ended on Beams4, so the selection has to move from the third button to the
    // second and the old one has to go out.
    stateTree().setProperty ("beams", "Beams3", nullptr);
    EXPECT_FALSE (body.getWrittenOutButton().isOn());
    EXPECT_TRUE (beams.getButton (1).isOn());
    EXPECT_FALSE (beams.getButton (2).isOn());
}

TEST_F (PedalmapTool, SlidersFollowThePressAndDragInThirds)
{
    PdmState state;
    PdmPedalboardSlider slider;
    slider.setLetter ("E");
    slider.setBounds (0, 0, 20, 70);
    juce::StringArray changes;
    // Records the letter with the numeric value of the position; E2 means that the E pedal went to
    // flat.
    slider.onChange = [&changes] (const juce::String& letter, PdmPedalPosition position)
    { changes.add (letter + juce::String (static_cast<int> (position))); };

    struct Case
    {
        float y;
        PdmPedalPosition position;
    };
    // The height of 70 is split at 23 and 46, as 70 / 3 is 23 in whole numbers: 22.9 is still flat
    // and 23.0 is natural. Points beyond the slider count as its nearest end, so -5 gives flat and
    // 120 gives sharp.
    const Case cases[] = {
        { 0.0f, PdmPedalPosition::Flat },
        { 22.9f, PdmPedalPosition::Flat },
        { 23.0f, PdmPedalPosition::Natural },
        { 45.0f, PdmPedalPosition::Natural },
        { 46.0f, PdmPedalPosition::Sharp },
        { 69.0f, PdmPedalPosition::Sharp },
        { 120.0f, PdmPedalPosition::Sharp },
        { -5.0f, PdmPedalPosition::Flat },
        { 30.0f, PdmPedalPosition::Natural },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.y);
        // The press at y = 35 lies in the middle third and sets natural first, so the drag has to
        // produce the expected position.
        const juce::Point<float> down { 10.0f, 35.0f };
        const juce::Point<float> at { 10.0f, c.y };
        slider.mouseDown (tsl::test::mouseEventAt (slider, down, down));
        slider.mouseDrag (tsl::test::mouseEventAt (slider, at, down));
        EXPECT_EQ (slider.getPosition(), c.position);
        slider.mouseUp (tsl::test::mouseEventAt (slider, at, down));
    }

    // A drag within one third calls nothing.
    changes.clear();
    // The last case left the slider on natural, so the press at y = 2 is the one change. The
    // drags, up to y = 22, remain in the flat third.
    const juce::Point<float> down { 10.0f, 2.0f };
    slider.mouseDown (tsl::test::mouseEventAt (slider, down, down));
    for (const auto y : { 5.0f, 12.0f, 22.0f, 1.0f })
        slider.mouseDrag (tsl::test::mouseEventAt (slider, { 10.0f, y }, down));
    EXPECT_EQ (changes, juce::StringArray ({ "E2" }));
}

TEST_F (PedalmapTool, TheBoardWritesThePedalingAndFollowsIt)
{
    auto& panel = trigger (R"({"name":"D","isMajor":1})");
    auto& board = panel.getPdmBody().getPedalboard();
    auto* e = board.getSlider ("E");
    // A point in the top third, which means flat. Pressing E there changes the fourth character
    // and keeps the rest, so -#--#-- becomes -#-b#--.
    const juce::Point<float> top { 10.0f, 2.0f };
    e->mouseDown (tsl::test::mouseEventAt (*e, top, top));
    e->mouseUp (tsl::test::mouseEventAt (*e, top, top));
    EXPECT_EQ (stored ("pedaling"), "-#-b#--");

    // Set without going through the board, so the sliders have to follow the state. C was sharp
    // from D major and must come back to natural.
    stateTree().setProperty ("pedaling", "b------", nullptr);
    EXPECT_EQ (board.getSlider ("D")->getPosition(), PdmPedalPosition::Flat);
    EXPECT_EQ (board.getSlider ("E")->getPosition(), PdmPedalPosition::Natural);
    EXPECT_EQ (board.getSlider ("C")->getPosition(), PdmPedalPosition::Natural);
}

TEST_F (PedalmapTool, BoardAndPreviewPaintThePedals)
{
    // Board and diagram share this state, so one change of the pedaling alters what both paint.
    // Nothing is stored yet, and the first picture shows natural pedals.
    PdmState state;
    PdmPedalboard board (state);
    board.setBounds (0, 0, 220, 100);
    PdmPedalDiagram diagram (state);
    diagram.setBounds (0, 0, 100, 50);

    // Paints a component and its children without a window. A new canvas for each call keeps
    // earlier pictures available for comparison.
    const auto paint = [] (juce::Component& component)
    {
        auto canvas = tsl::test::makeCanvas (component.getWidth(), component.getHeight());
        juce::Graphics g (canvas);
        component.paintEntireComponent (g, true);
        return canvas;
    };

    const auto naturalBoard = paint (board);
    // An alpha of 0x66 is 102 of 255, or 40 percent. The divider is 90 high and covers rows 0 to
    // 89, so row 89 is painted and row 91 is clear.
    EXPECT_EQ (naturalBoard.getPixelAt (90, 5).getAlpha(), 0x66) << "the divider (90, 0, 1, 90)";
    EXPECT_EQ (naturalBoard.getPixelAt (90, 89).getAlpha(), 0x66);
    EXPECT_EQ (naturalBoard.getPixelAt (90, 91).getAlpha(), 0);

    struct Case
    {
        const char* pedaling;
        int x, y;
        const char* pixel;
    };
    // Columns of the preview are 10 pixels apart: D at 17, C at 27 and B at 37. The sampled rows
    // 15, 22 and 33 belong to flat, natural and sharp. The C pedal is sampled at both its old and
    // its new row, so a mark that was drawn twice would fail.
    const Case cases[] = {
        { "-------", 27, 22, "ff000000" },
        { "-------", 27, 33, "ffffffff" },
        { "-#--#--", 27, 33, "ff000000" },
        { "-#--#--", 27, 22, "ffffffff" },
        { "b------", 17, 15, "ff000000" },
        { "-------", 37, 22, "ff000000" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.pedaling) + " " + juce::String (c.x) + "," + juce::String (c.y));
        state.getTree().setProperty ("pedaling", c.pedaling, nullptr);
        EXPECT_EQ (tsl::test::pixelText (paint (diagram), c.x, c.y), c.pixel);
    }

    state.getTree().setProperty ("pedaling", "#------", nullptr);
    const auto sharpBoard = paint (board);
    const auto sharp = pdm::artwork::getSharpImage();
    EXPECT_EQ (sharp.getWidth(), 7);
    EXPECT_EQ (sharp.getHeight(), 16);
    // Counts the pixels that differ from the natural picture in the 7 by 16 area at (15, 78).
    // Asking for more than 10 of the 112 leaves room for how the image is blended.
    auto inked = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 7; ++x)
            inked += sharpBoard.getPixelAt (15 + x, 78 + y) != naturalBoard.getPixelAt (15 + x, 78 + y) ? 1 : 0;
    EXPECT_GT (inked, 10) << "the sharp beside D's letter";
}

TEST_F (PedalmapTool, CloseSavesTheStateAndARestartBringsItBack)
{
    auto& panel = trigger (R"({"name":"D","isMajor":1})");
    press (panel.getPdmDrawer().getBeamsWidget().getButton (1));
    press (panel.getPdmDrawer().getLineTypeWidget().getWavyButton());
    press (panel.getPdmDrawer().getGlissButton());
    press (panel.getPdmBody().getWrittenOutButton());
    // Closing hides the panel at once but deletes it later from the message loop. The safe pointer
    // turns null at that moment; the panel reference must not be used after the wait.
    juce::Component::SafePointer<PdmGadget> closing (&panel);
    panel.onClose();
    EXPECT_FALSE (panel.isVisible());
    ASSERT_TRUE (tsl::test::pumpUntil ([&]
                                       { return closing == nullptr; }));
    EXPECT_EQ (pedalmap().getGadget(), nullptr);

    const auto file = tree.getRoot().getChildFile ("bin/temp/Pedalmap/state.xml");
    ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();

    // The new manager is built before the assignment destroys the old one, so it loads what
    // closing wrote and not what the old one writes at its end.
    products = std::make_unique<products::ProductMgr>();
    EXPECT_EQ (stored ("beams"), "Beams3");
    // The saved pedaling came from D major. A different key shows that the trigger replaces the
    // pedals while the options are restored from the file.
    auto& reopened = trigger (R"({"name":"Eb","isMajor":1})");
    EXPECT_EQ (stored ("pedaling"), "--bb--b") << "the pedals come from the key";
    EXPECT_EQ (stored ("lineType"), "Wavy");
    EXPECT_TRUE (reopened.getPdmDrawer().getBeamsWidget().getButton (1).isOn());
    EXPECT_TRUE (reopened.getPdmDrawer().getLineTypeWidget().getWavyButton().isOn());
    EXPECT_TRUE (reopened.getPdmDrawer().getGlissButton().isOn());
    EXPECT_FALSE (reopened.getPdmBody().getWrittenOutButton().isOn());
}

TEST_F (PedalmapTool, QuittingWithThePanelOpenSavesTheState)
{
    auto& panel = trigger();
    press (panel.getPdmDrawer().getSlurButton());
    // The old manager has to be gone before the next one is built, since its destruction does the
    // saving here. A plain assignment would build the new one first and let it read too early.
    products.reset();

    products = std::make_unique<products::ProductMgr>();
    EXPECT_EQ (stored ("slur"), "0");
}

TEST_F (PedalmapTool, ADamagedStateFileGivesTheDefaults)
{
    const auto file = tree.getRoot().getChildFile ("bin/temp/Pedalmap/state.xml");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    // The first text is cut off but already holds spell 0 and Beams2. The defaults expected below
    // show that nothing is taken from a document that is partly readable.
    for (const auto* text : { "<STATE spell=\"0\" beams=\"Beams2", "not xml at all", "" })
    {
        SCOPED_TRACE (text);
        // Destroying the manager writes its state file, so this has to come before the damaged
        // text is put in place or the text would be overwritten.
        products.reset();
        ASSERT_TRUE (file.replaceWithText (text));
        products = std::make_unique<products::ProductMgr>();
        auto& panel = trigger();
        EXPECT_TRUE (panel.getPdmBody().getWrittenOutButton().isOn());
        EXPECT_TRUE (panel.getPdmDrawer().getBeamsWidget().getButton (2).isOn());
        EXPECT_EQ (stored ("pedaling"), "-------");
    }
}

TEST_F (PedalmapRequests, ApplyAndInsertDiagramSendTheStateThroughTheMailbox)
{
    auto& panel = trigger (R"({"name":"D","isMajor":1})");
    auto& body = panel.getPdmBody();
    ASSERT_FALSE (panel.isDrawerShown());

    press (body.getApplyButton());
    press (body.getInsertDiagramButton());
    // The drawer is still closed, yet its widgets exist with the panel and write to the state, so
    // the next Apply picks up their values.
    press (panel.getPdmDrawer().getGlissButton());
    press (panel.getPdmDrawer().getBeamsWidget().getButton (0));
    press (body.getApplyButton());

    // A request carries the state at the moment of the press: the first Apply has writeGlissWord 0
    // and Beams4, the second 1 and Beams2. Insert Diagram sends the pedaling alone.
    const juce::StringArray expected {
        "PDM.Apply|pedaling:-#--#--|spell:1|writeGlissWord:0|beams:Beams4|slur:1|lineType:Straight|writePlayback:1|noSpellFirstNoteBeams:0",
        "PDM.InsertDiagram|pedaling:-#--#--",
        "PDM.Apply|pedaling:-#--#--|spell:1|writeGlissWord:1|beams:Beams2|slur:1|lineType:Straight|writePlayback:1|noSpellFirstNoteBeams:0",
    };
    EXPECT_EQ (tsl::test::readGuestOutboxTexts(), expected);
    EXPECT_FALSE (body.getApplyButton().isOn()) << "lit only while pressed";
}

TEST_F (PedalmapTool, OptionsOpensTheDrawerAndPaintsAFinishedPanel)
{
    auto& panel = trigger (R"({"name":"D","isMajor":1})");
    press (panel.getPdmBody().getOptionsButton());
    const auto drawerAdded = std::any_of (desktop->added.begin(), desktop->added.end(), [&panel] (const auto& added)
                                          { return added.first == panel.getDrawer(); });
    EXPECT_TRUE (drawerAdded) << "the drawer window goes on the desktop";

    auto& drawer = panel.getPdmDrawer();
    // The 10 extra pixels hold the drawer's left offset of 5 and the gap before the panel, which
    // starts at drawer width + 10 and so ends at the right edge of the canvas.
    auto canvas = tsl::test::makeCanvas (panel.getWidth() + drawer.getWidth() + 10, panel.getHeight());
    {
        juce::Graphics g (canvas);
        g.fillAll (juce::Colour (0xff2b2b2b));
        // setOrigin adds to the current origin. Without saving and restoring, the panel would also
        // be shifted by the drawer's offset of 5 and 25.
        g.saveState();
        g.setOrigin ({ 5, 25 });
        g.setColour (panel.getShadeColour());
        g.fillRect (drawer.getLocalBounds());
        drawer.paintEntireComponent (g, true);
        g.restoreState();
        g.setOrigin ({ drawer.getWidth() + 10, 0 });
        panel.paintEntireComponent (g, true);
    }
    EXPECT_TRUE (tsl::test::saveScreenshotPng (canvas, "Pedalmap.png"));
}
