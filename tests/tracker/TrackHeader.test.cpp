/*
 * Checks the helmet at the head of a track row: its mute and solo buttons, its name label, the
 * panel for editing both names, and how it all paints. Input goes in as a press on a component or
 * as a change to the track model; results are read from the model, the components, their pixels
 * and the outbox file that the real host link writes in a temporary mailbox. Most tests call mouse
 * handlers directly and use a fake desktop for presses elsewhere. A second fixture puts the rows
 * in a real window and drives them with xdotool, to cover focus, typing, pasting and clicks that
 * must reach two receivers.
 */
#include "TrackRowsHarness.h"

#include "comm/Comm.h"
#include "comm/MailboxFiles.h"
#include "gui/FakeDesktopAccess.h"
#include "products/DesktopPanelTest.h"
#include "support/FakeApplication.h"
#include "support/GuestOutbox.h"
#include "support/GuiTestSupport.h"
#include "support/TempProgramTree.h"
#include "tracker/tracks/TrackHelmet.h"

#include "support/Screenshots.h"

#include <gtest/gtest.h>

namespace tsl::test
{
namespace
{

// The link needs a handler for product messages; these tests have no use for them, so they are
// dropped.
class NoProducts final : public IProductMessageHandler
{
public:
    void processHostMessageStr (const juce::String&, const juce::String&, const juce::String&) override { }
};

// The lines of the real guest outbox, without their "G<id>:" heads.
juce::StringArray sentTexts()
{
    // Gives all lines written since the outbox file was last deleted, so the expected lists add up
    // over a test unless it deletes the file in between.
    return readGuestOutboxTexts();
}

// A running program's host link writing into a temporary mailbox, and a desktop of its own.
class MailboxFixture
{
protected:
    MailboxFixture()
    {
        // Members are built before this body runs, so the link exists by the time its address is
        // handed to the application.
        comm::getMailboxFolder().createDirectory();
        application = FakeApplication::create (&link);
    }

    // The order of these members matters: the link takes the handler at construction and the
    // application is created with the link's address. Destruction runs in reverse, so the
    // application goes first and the temporary tree last.
    TempProgramTree programTree;
    NoProducts products;
    comm::Comm link { juce::ValueTree ("APP_STATE"), products };
    std::unique_ptr<FakeApplication> application;
};

class TrackHeaderTest : public WidgetTest,
                        protected MailboxFixture
{
protected:
    TrackHeaderTest()
    {
        // The order of the calls gives the staff indices seen in the sent lines, 0 for the flute
        // and 1 for the viola. Both tracks are added before the rows are built from them.
        harness.addTrack (0, "Flute");
        harness.addTrack (1, "Viola", 0xffd52f2f);
        harness.buildRows();
    }

    // There is no range check beyond the vector's own indexing: the index must be 0 or 1 here.
    TrackCon& row (int index) { return *harness.rows[static_cast<size_t> (index)]; }
    // Makes a new wrapper on each call, around the tree the row itself uses, so a change made
    // through it is seen by the row's buttons and editors.
    model::Track track (int index) { return model::Track (row (index).getTrack()); }

    static void press (juce::Component& component)
    {
        // Sends the press alone, with no release: the buttons and the name label act on mouse
        // down.
        component.mouseDown (FakeDesktopAccess::makeEvent (component, { 5.0f, 5.0f }));
    }

    // Declared in the derived class, so the rows are destroyed before the host link and the
    // application in the fixture base.
    TrackRowsHarness harness;
};

// Works out the colour expected where a translucent fill lies on an opaque one. An alpha of 0x33
// is a fifth: black at 0x33 over a grey of 51 leaves about 41.
juce::Colour over (juce::Colour background, juce::Colour paint)
{
    return background.overlaidWith (paint);
}

// Allows a difference of one per channel, because the renderer may round a blend differently from
// the colour arithmetic that gives the expected value. Alpha is not compared.
void expectNear (juce::Colour actual, juce::Colour expected, const char* what)
{
    SCOPED_TRACE (what);
    EXPECT_NEAR (actual.getRed(), expected.getRed(), 1) << actual.toDisplayString (true);
    EXPECT_NEAR (actual.getGreen(), expected.getGreen(), 1) << actual.toDisplayString (true);
    EXPECT_NEAR (actual.getBlue(), expected.getBlue(), 1) << actual.toDisplayString (true);
}

// The brightest and the darkest pixel of an area, by brightness.
std::pair<float, float> brightnessRange (const juce::Image& image, juce::Rectangle<int> area)
{
    // Starting at the opposite ends of the scale lets the first pixel replace both values; an
    // empty area would return 1 and 0. The pair holds the darkest value first and the brightest
    // second.
    auto low = 1.0f, high = 0.0f;
    for (auto y = area.getY(); y < area.getBottom(); ++y)
        for (auto x = area.getX(); x < area.getRight(); ++x)
        {
            const auto b = image.getPixelAt (x, y).getBrightness();
            low = std::min (low, b);
            high = std::max (high, b);
        }
    return { low, high };
}

//==============================================================================
TEST_F (TrackHeaderTest, MuteMutesAHalfMutedTrackThenUnmutesIt)
{
    // Half muted looks the same as not muted on the button, but the first press must lead to
    // muted, not back to not muted. This change goes through the model and adds no line, so the
    // list at the end holds just the two presses.
    track (1).setMute (model::Track::halfMuted);
    auto& mute = row (1).getHelmet().getHeader().getMuteButton();
    EXPECT_EQ (mute.getState(), 0) << "half muted shows off";

    press (mute);
    EXPECT_EQ (track (1).getMute(), model::Track::muted);
    EXPECT_EQ (mute.getState(), 1);

    press (mute);
    EXPECT_EQ (track (1).getMute(), model::Track::notMuted);
    EXPECT_EQ (mute.getState(), 0);

    EXPECT_EQ (sentTexts(), juce::StringArray ({ "STAFF_MUTE|1,M", "STAFF_MUTE|1,N" }));
}

TEST_F (TrackHeaderTest, SoloSendsTheTrackAndEveryTrackOfTheScore)
{
    auto& solo = row (1).getHelmet().getHeader().getSoloButton();
    press (solo);
    EXPECT_TRUE (track (1).getSolo());
    EXPECT_EQ (solo.getState(), 1);
    EXPECT_FALSE (track (0).getSolo());

    press (solo);
    EXPECT_FALSE (track (1).getSolo());
    EXPECT_EQ (solo.getState(), 0);

    // The line carries the pressed track, T or F for its new state, and then the indices of both
    // tracks in the score. The list is the same for switching off, and track 0 stays unsoloed
    // although it is named there.
    EXPECT_EQ (sentTexts(), juce::StringArray ({ "STAFF_SOLO|1;T;0,1", "STAFF_SOLO|1;F;0,1" }));
}

TEST_F (TrackHeaderTest, ButtonsFollowChangesMadeElsewhereWithoutSending)
{
    auto& header = row (0).getHelmet().getHeader();
    // The cases build on each other, so their order matters. "muted and soloed" sets just the
    // mute, because the solo is left over from the case before, and "unsoloed" still expects the
    // mute to be lit.
    const struct
    {
        const char* change;
        std::function<void()> apply;
        int mute, solo;
    } cases[] {
        { "muted", [this]
          { track (0).setMute (model::Track::muted); },
          1, 0 },
        { "half muted", [this]
          { track (0).setMute (model::Track::halfMuted); },
          0, 0 },
        { "soloed", [this]
          { track (0).setSolo (true); },
          0, 1 },
        { "muted and soloed", [this]
          { track (0).setMute (model::Track::muted); },
          1, 1 },
        { "unsoloed", [this]
          { track (0).setSolo (false); },
          1, 0 },
        { "not muted", [this]
          { track (0).setMute (model::Track::notMuted); },
          0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.change);
        c.apply();
        EXPECT_EQ (header.getMuteButton().getState(), c.mute);
        EXPECT_EQ (header.getSoloButton().getState(), c.solo);
    }

    // Six model changes and still no line: sending is tied to the press. If a button also sent
    // when it followed the model, a change that came from the host would be echoed back to it.
    EXPECT_TRUE (sentTexts().isEmpty());

    // Each button reads its state once when built.
    track (1).setMute (model::Track::muted);
    track (1).setSolo (true);
    // These two buttons are built after the changes and outside any row, so their state can't come
    // from a change notification and their size can't come from a parent's layout.
    tracker::header::BtnMute mute (track (1).getTree());
    tracker::header::BtnSolo solo (track (1).getTree());
    EXPECT_EQ (mute.getState(), 1);
    EXPECT_EQ (solo.getState(), 1);
    EXPECT_EQ (mute.getLabel(), "M");
    EXPECT_EQ (solo.getLabel(), "S");
    EXPECT_EQ (mute.getWidth(), 21);
    EXPECT_EQ (mute.getHeight(), 21);
}

TEST_F (TrackHeaderTest, HelmetLayoutForAHundredPixelColumn)
{
    auto& helmet = row (0).getHelmet();
    auto& header = helmet.getHeader();
    auto& panel = helmet.getPropsPanel();

    // Header and panel are both placed in the helmet and overlap; the hidden panel would cover the
    // upper part of the header. Its 90 pixels leave 5 on either side of the column. The solo
    // button ends at 8 + 21 = 29, exactly where the mute button starts. The editors' bounds are
    // relative to the panel.
    EXPECT_EQ (header.getBounds(), juce::Rectangle<int> (0, 0, 100, 120));
    EXPECT_EQ (header.getNameLabel().getBounds(), juce::Rectangle<int> (10, 4, 80, 20));
    EXPECT_EQ (header.getSoloButton().getBounds(), juce::Rectangle<int> (8, 30, 21, 21));
    EXPECT_EQ (header.getMuteButton().getBounds(), juce::Rectangle<int> (29, 30, 21, 21));
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (5, 0, 90, 80));
    EXPECT_EQ (panel.getNameEditor().getBounds(), juce::Rectangle<int> (8, 4, 70, 20));
    EXPECT_EQ (panel.getShortNameEditor().getBounds(), juce::Rectangle<int> (10, 50, 70, 20));
    EXPECT_FALSE (panel.isVisible());
    EXPECT_TRUE (header.isVisible());
}

TEST_F (TrackHeaderTest, ReturnInEitherEditorAppliesSendsAndClosesThePanel)
{
    auto& helmet = row (1).getHelmet();
    auto& panel = helmet.getPropsPanel();
    EXPECT_EQ (panel.getNameEditor().getText(), "Viola") << "filled before the first opening";
    EXPECT_EQ (panel.getShortNameEditor().getText(), "Vio.");

    for (auto* editor : { &panel.getNameEditor(), &panel.getShortNameEditor() })
    {
        SCOPED_TRACE (editor == &panel.getNameEditor() ? "name editor" : "short-name editor");
        // Starts each round with no outbox file, so the check at the end can ask for exactly one
        // line.
        juce::File (comm::getMailboxFolder().getChildFile ("guestOutbox.txt")).deleteFile();

        press (helmet.getHeader().getNameLabel());
        ASSERT_TRUE (panel.isVisible());
        // The last child is painted on top, so this index means the panel lies over the header.
        EXPECT_EQ (helmet.getIndexOfChildComponent (&panel), helmet.getNumChildComponents() - 1) << "in front";

        panel.getNameEditor().setText ("Alto");
        panel.getShortNameEditor().setText ("");
        EXPECT_TRUE (editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
        pump (50); // the editor reports Return asynchronously

        EXPECT_FALSE (panel.isVisible());
        EXPECT_EQ (track (1).getName(), "Alto");
        EXPECT_EQ (track (1).getShortName(), "");
        // Both names go out in one line, whichever editor got Return. In the second round the
        // model already holds these names and the same line is still expected, so applying doesn't
        // depend on a difference.
        EXPECT_EQ (sentTexts(), juce::StringArray ({ "TSL.GM_SetTrackProps|staffIndex:1|name:Alto|shortName:" }));
    }
}

TEST_F (TrackHeaderTest, APressOutsideTheOpenPanelAppliesOnceAndClosesIt)
{
    auto& helmet = row (1).getHelmet();
    auto& panel = helmet.getPropsPanel();
    auto& roll = row (0).getPane().getRollPort();
    // The watcher listens to the whole desktop even while the panel is closed, so it must itself
    // ignore presses at that time, as the next check shows.
    EXPECT_TRUE (desktop->hasGlobalListener (&helmet.getWatcher()));

    desktop->pressAt (roll, { 40.0f, 40.0f });
    EXPECT_TRUE (sentTexts().isEmpty()) << "closed panel: nothing";

    press (helmet.getHeader().getNameLabel());
    panel.getNameEditor().setText ("Viola da gamba");
    // The global listener hears this press too. It has to tell a press inside the panel from one
    // outside, or a click into an editor would close the panel and send a half-finished name.
    desktop->pressAt (panel.getNameEditor(), { 3.0f, 3.0f });
    EXPECT_TRUE (panel.isVisible()) << "a press inside keeps it open";
    EXPECT_TRUE (sentTexts().isEmpty());

    desktop->pressAt (roll, { 40.0f, 40.0f });
    EXPECT_FALSE (panel.isVisible());
    EXPECT_EQ (track (1).getName(), "Viola da gamba");
    // The short name was not touched, yet it goes out with its present text, since the line states
    // both names.
    EXPECT_EQ (sentTexts(), juce::StringArray ({ "TSL.GM_SetTrackProps|staffIndex:1|name:Viola da gamba|shortName:Vio." }));

    desktop->pressAt (roll, { 40.0f, 40.0f });
    EXPECT_EQ (sentTexts().size(), 1) << "hidden again: nothing more";
}

TEST_F (TrackHeaderTest, ThePanelShowsNamesChangedInTheModel)
{
    auto& panel = row (0).getHelmet().getPropsPanel();
    track (0).setName ("Piccolo");
    track (0).setShortName ("Picc.");
    EXPECT_EQ (panel.getNameEditor().getText(), "Piccolo");
    EXPECT_EQ (panel.getShortNameEditor().getText(), "Picc.");

    // The one-line editors show a line break from the host as a space, and send it so.
    track (0).setName ("Pic\r\ncolo");
    // Carriage return and line feed turn into one space each, hence the two spaces.
    EXPECT_EQ (panel.getNameEditor().getText(), "Pic  colo");
    // Applies the editors' text directly, with the panel never opened: the editors follow the
    // model while hidden.
    panel.applyEdits();
    EXPECT_EQ (sentTexts(), juce::StringArray ({ "TSL.GM_SetTrackProps|staffIndex:0|name:Pic  colo|shortName:Picc." }));
}

TEST_F (TrackHeaderTest, TheNameLabelLightsUpUnderTheMouse)
{
    auto& label = row (0).getHelmet().getHeader().getNameLabel();
    // Calling the handlers directly makes the hover state independent of where the real mouse
    // pointer is.
    label.mouseEnter (FakeDesktopAccess::makeEvent (label, { 1.0f, 1.0f }));
    EXPECT_TRUE (label.isHovered());
    auto& header = row (0).getHelmet().getHeader();
    const auto lit = header.createComponentSnapshot (header.getLocalBounds());
    label.mouseExit (FakeDesktopAccess::makeEvent (label, { 1.0f, 1.0f }));
    EXPECT_FALSE (label.isHovered());
    const auto dim = header.createComponentSnapshot (header.getLocalBounds());

    // Right of the name, where only the label's own fill lies over the header.
    const auto background = over (juce::Colour (0xff333333), juce::Colour (0xff2f8fd5).withAlpha (juce::uint8 (0x33)));
    // The expected colour has two layers: the track's tint over the dark header, then the label's
    // own fill. In the red channel 51 becomes about 50 under the tint, then about 61 with the
    // hovered fill or 40 with the other one.
    expectNear (lit.getPixelAt (60, 20), over (background, juce::Colour (0x33666666)), "hovered");
    expectNear (dim.getPixelAt (60, 20), over (background, juce::Colour (0x33000000)), "not hovered");
}

//==============================================================================
// Painting

TEST_F (TrackHeaderTest, TheHeaderPaintsStripBackgroundNameAndBottomLine)
{
    auto& helmet = row (1).getHelmet();
    const auto shot = helmet.createComponentSnapshot (helmet.getLocalBounds());
    const auto colour = juce::Colour (0xffd52f2f);
    const auto background = over (juce::Colour (0xff333333), colour.withAlpha (juce::uint8 (0x33)));

    EXPECT_EQ (pixelText (shot, 2, 60), "ffd52f2f") << "colour strip";
    // The viola's colour at alpha 0x33 lifts the red channel from 51 to about 83, while green and
    // blue stay near 50. The point lies below the buttons and away from the strip.
    expectNear (shot.getPixelAt (40, 90), background, "tinted dark background");
    EXPECT_EQ (pixelText (shot, 40, 119), "ff000000") << "bottom line";
    EXPECT_EQ (pixelText (shot, 85, 60), "ffeeeeee") << "a white key of the keyboard strip";
    EXPECT_GT (brightnessRange (shot, { 10, 4, 60, 20 }).second, 0.8f) << "the name in white";

    // Changes the property in the row's own tree, so the second image also shows that the helmet
    // picks up a new colour after it was built.
    row (1).getTrack().setProperty (ids::color, "", nullptr);
    const auto colourless = helmet.createComponentSnapshot (helmet.getLocalBounds());
    // Comparing two points of the same image shows that the strip is gone without tying this check
    // to the shade of the background.
    EXPECT_EQ (pixelText (colourless, 2, 60), pixelText (colourless, 40, 90)) << "no strip without a colour";
    expectNear (colourless.getPixelAt (40, 90), over (juce::Colour (0xff333333), juce::Colour (0x33000000)), "background");
}

TEST_F (TrackHeaderTest, ButtonFacesShowOnAndOff)
{
    auto& header = row (1).getHelmet().getHeader();
    auto& mute = header.getMuteButton();
    auto& solo = header.getSoloButton();

    const auto face = [] (juce::Component& button)
    { return button.createComponentSnapshot (button.getLocalBounds()); };

    auto offShot = face (mute);
    // Row 3 lies between the lit top edge and the letter area, which starts at row 5, so it shows
    // the plain face colour that the edges are compared with.
    EXPECT_EQ (pixelText (offShot, 10, 3), "ff666666") << "off face";
    EXPECT_GT (offShot.getPixelAt (10, 1).getBrightness(), offShot.getPixelAt (10, 3).getBrightness()) << "lit top edge";
    EXPECT_LT (offShot.getPixelAt (10, 19).getBrightness(), offShot.getPixelAt (10, 3).getBrightness()) << "dark bottom edge";
    EXPECT_GT (brightnessRange (offShot, { 5, 5, 11, 9 }).second, 0.75f) << "light letter";

    track (1).setMute (model::Track::muted);
    track (1).setSolo (true);
    const auto muteOn = face (mute);
    const auto soloOn = face (solo);
    EXPECT_EQ (pixelText (muteOn, 10, 3), "ffffa500") << "mute lit in orange";
    EXPECT_EQ (pixelText (soloOn, 10, 3), "fff5f32f") << "solo lit in yellow";
    // The letter changes from light to dark with the state. The darkest pixel is tested here
    // because the lit face is itself bright, whereas the off face needed the brightest one.
    EXPECT_LT (brightnessRange (muteOn, { 5, 5, 11, 9 }).first, 0.35f) << "dark letter";
}

TEST_F (TrackHeaderTest, ScreenshotOfAMutedAndASoloedHelmet)
{
    track (0).setMute (model::Track::muted);
    track (1).setSolo (true);
    harness.helmetsArea.setSize (100, 260);
    const auto shot = harness.helmetsArea.createComponentSnapshot (harness.helmetsArea.getLocalBounds(), true, 3.0f);
    EXPECT_TRUE (saveScreenshotPng (shot, "track-helmets.png"));

    auto& helmet = row (1).getHelmet();
    press (helmet.getHeader().getNameLabel());
    const auto open = harness.helmetsArea.createComponentSnapshot (harness.helmetsArea.getLocalBounds(), true, 3.0f);
    EXPECT_TRUE (saveScreenshotPng (open, "track-helmet-props-panel.png"));
    // The second helmet starts 120 pixels down, and the image is scaled by 3. Row 35 of the panel
    // lies between the name editor, which ends at 24, and the short name editor, which starts at
    // 50, so the panel's own fill shows there.
    EXPECT_EQ (pixelText (open, 3 * 60, 3 * (120 + 35)), "ff666666") << "the panel's grey";
}

//==============================================================================
// On the X display: real presses through the desktop.

class TrackHeaderOnScreenTest : public DesktopPanelTest,
                                protected MailboxFixture
{
protected:
    void SetUp() override
    {
        DesktopPanelTest::SetUp();
        // A skip in the base SetUp doesn't leave this function, so it has to be checked here.
        // TearDown still runs after a skip and copes with the harness being null.
        if (IsSkipped())
            return;

        harness = std::make_unique<TrackRowsHarness>();
        harness->addTrack (0, "Flute");
        harness->addTrack (1, "Viola");
        harness->buildRows();
        window.addAndMakeVisible (harness->helmetsArea);
        window.addAndMakeVisible (harness->docPane);
        window.setBounds (100, 100, 620, 480);
        window.addToDesktop (0);
        window.setVisible (true);
        // Gives the window time to appear; xdotool clicks at screen positions and needs it to be
        // in place.
        pump (200);
    }

    void TearDown() override
    {
        // The rows go while the window and the base fixture are still there; a JUCE component
        // takes itself out of its parent when destroyed.
        harness.reset();
        window.removeFromDesktop();
        DesktopPanelTest::TearDown();
    }

    static bool clickAt (juce::Point<int> screen)
    {
        // Moves the pointer and clicks the left button in a single command. The point is in screen
        // coordinates, and the result tells whether xdotool ran properly, not whether a component
        // got the click.
        return xdotool ({ "mousemove", juce::String (screen.x), juce::String (screen.y), "click", "1" });
    }

    struct PressCounter final : juce::MouseListener
    {
        void mouseDown (const juce::MouseEvent&) override { ++presses; }
        int presses = 0;
    };

    juce::Component window;
    std::unique_ptr<TrackRowsHarness> harness;
};

TEST_F (TrackHeaderOnScreenTest, AClickIntoTheRollAppliesTheEditsAndStillReachesTheRoll)
{
    auto& helmet = harness->rows[1]->getHelmet();
    auto& panel = helmet.getPropsPanel();
    auto& roll = harness->rows[0]->getPane().getRollPort();
    PressCounter rollPresses;
    // The second argument extends the listener to child components, so a press counts even if it
    // lands on something inside the roll.
    roll.addMouseListener (&rollPresses, true);

    ASSERT_TRUE (clickAt (helmet.getHeader().getNameLabel().getScreenBounds().getCentre()));
    ASSERT_TRUE (pumpUntil ([&]
                            { return panel.isVisible(); }));
    // The watcher also hears the click that opens the panel. The extra wait gives a late reaction
    // to that click time to show itself before the check.
    pump (100);
    EXPECT_TRUE (panel.isVisible()) << "the opening click does not close it";
    EXPECT_TRUE (panel.getNameEditor().hasKeyboardFocus (false)) << "ready for typing";

    panel.getNameEditor().setText ("Alto");
    // One click has two receivers: the watcher, which applies the edits and closes the panel, and
    // the roll, which must get the press as if no panel had been open.
    ASSERT_TRUE (clickAt (roll.getScreenBounds().getCentre()));
    ASSERT_TRUE (pumpUntil ([&]
                            { return !panel.isVisible(); }));

    EXPECT_EQ (rollPresses.presses, 1) << "the click reached the roll";
    EXPECT_EQ (model::Track (harness->rows[1]->getTrack()).getName(), "Alto");
    EXPECT_EQ (sentTexts(), juce::StringArray ({ "TSL.GM_SetTrackProps|staffIndex:1|name:Alto|shortName:Vio." }));
    roll.removeMouseListener (&rollPresses);
}

TEST_F (TrackHeaderOnScreenTest, TypedOrPastedBarsAndLineBreaksNeverReachTheNamedArguments)
{
    auto& helmet = harness->rows[1]->getHelmet();
    auto& panel = helmet.getPropsPanel();

    // The bar separates the arguments of the sent line, so one inside a name would start a new
    // argument. Colons may stay, as in "Bassx:y". One of typed and pasted is set per case, the
    // other is null. The names carry over from case to case: the second one still sends the first
    // one's "Bassx:y".
    struct Case
    {
        const char* what;
        bool shortName;
        const char* typed;
        const char* pasted;
        const char* sent;
    };
    for (const auto& c : { Case { "a bar typed in the name", false, "Bass|x:y", nullptr,
                                  "TSL.GM_SetTrackProps|staffIndex:1|name:Bassx:y|shortName:Vio." },
                           Case { "a bar typed in the short name", true, "V|c.", nullptr,
                                  "TSL.GM_SetTrackProps|staffIndex:1|name:Bassx:y|shortName:Vc." },
                           Case { "line breaks and a bar pasted into the name", false, nullptr, "Bass\r\nline|2\n",
                                  "TSL.GM_SetTrackProps|staffIndex:1|name:Bassline2|shortName:Vc." },
                           Case { "a line break pasted into the short name", true, nullptr, "V\nc:1",
                                  "TSL.GM_SetTrackProps|staffIndex:1|name:Bassline2|shortName:Vc:1" } })
    {
        SCOPED_TRACE (c.what);
        // Leaves just this case's line to be compared at the end.
        juce::File (comm::getMailboxFolder().getChildFile ("guestOutbox.txt")).deleteFile();

        ASSERT_TRUE (clickAt (helmet.getHeader().getNameLabel().getScreenBounds().getCentre()));
        ASSERT_TRUE (pumpUntil ([&]
                                { return panel.isVisible(); }));
        auto& editor = c.shortName ? panel.getShortNameEditor() : panel.getNameEditor();
        ASSERT_TRUE (clickAt (editor.getScreenBounds().getCentre()));
        // Keys go to whatever has the focus, so typing has to wait until the chosen editor has it.
        ASSERT_TRUE (pumpUntil ([&]
                                { return editor.hasKeyboardFocus (false); }));
        // Clears the old name with real keys and then waits for the editor to be empty, so that
        // the new text can't mix with the remains.
        ASSERT_TRUE (xdotool ({ "key", "ctrl+a", "BackSpace" }));
        ASSERT_TRUE (pumpUntil ([&]
                                { return editor.isEmpty(); }));

        if (c.typed != nullptr)
        {
            ASSERT_TRUE (xdotool ({ "type", "--delay", "30", c.typed }));
        }
        else
        {
            // The clipboard is filled from within the program, but the paste itself is a real key
            // press and passes through the editor's own input handling. "Bass\r\nline|2\n" must
            // come out as "Bassline2": typed or pasted line breaks are dropped, unlike those in a
            // name from the model, which show as spaces.
            juce::SystemClipboard::copyTextToClipboard (c.pasted);
            ASSERT_TRUE (xdotool ({ "key", "ctrl+v" }));
        }
        // Lets the typed or pasted text arrive before Return applies whatever the editor holds.
        pump (300);
        ASSERT_TRUE (xdotool ({ "key", "Return" }));
        ASSERT_TRUE (pumpUntil ([&]
                                { return ! panel.isVisible(); }));

        EXPECT_EQ (sentTexts(), juce::StringArray ({ c.sent }));
    }
}

} // namespace
} // namespace tsl::test
