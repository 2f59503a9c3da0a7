/*
 * Tests a tool that talks to the host through messages and an outbox file. USER_TRIGGER opens the
 * panel, its main button writes "SDL.Fetch|", the host answers with RE_FETCH and a passage as
 * JSON, and the tool replies with "SDL.Apply|" and the generated line. The panel comes with a
 * trigger and goes when closed, while its place and the three knob weights stay in the product's
 * state tree. That tree is saved at shutdown and read by the next product manager, which the tests
 * imitate by replacing the manager.
 */
#include "StridelineTestSupport.h"
#include "support/FakeApplication.h"
#include "products/gadget/GadgetTestSupport.h"

#include "comm/Comm.h"
#include "comm/MailboxFiles.h"
#include "model/Identifiers.h"
#include "products/ProductMgr.h"
#include "support/GuestOutbox.h"
#include "support/TempProgramTree.h"
#include "tools/strideline/Strideline.h"

#include <gtest/gtest.h>

#include <functional>

using tsl::test::mouseEventAt;
using tsl::test::QueuedRandomSource;
using tsl::test::readGuestOutboxTexts;
using tsl::test::workedExampleLine;
using tsl::test::workedExamplePassage;

namespace
{
// Runs the message loop in slices of 10 ms until the condition holds, and returns false once the
// time is up. The awaited callbacks run on this same thread, so merely sleeping would never let
// them happen. The condition is tested first, so one that already holds returns without
// dispatching anything.
bool pumpUntil (const std::function<bool()>& done, int timeoutMs = 3000)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    while (!done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
    return true;
}

// The position is in the component's own coordinates, and the handlers are called directly, so a
// component lying on top would not intercept the click.
void click (juce::Component& component, juce::Point<float> at)
{
    component.mouseDown (mouseEventAt (component, at, at));
    component.mouseUp (mouseEventAt (component, at, at));
}

// The pitches of a "SDL.Apply" text, in order.
std::vector<int> pitchesOf (const juce::String& applyText)
{
    // Takes the text after "#", splits it into items at "|", takes what follows ":" in each and
    // splits that into notes at ";". The third comma field of a note is its pitch:
    // "1#1:0,256,40;256,256,43;" gives 40 and 43. An item without ":" gives no notes, and the
    // empty piece after a last ";" is skipped.
    std::vector<int> pitches;
    for (const auto& item : juce::StringArray::fromTokens (applyText.fromFirstOccurrenceOf ("#", false, false), "|", ""))
        for (const auto& note : juce::StringArray::fromTokens (item.fromFirstOccurrenceOf (":", false, false), ";", ""))
            if (note.isNotEmpty())
                pitches.push_back (juce::StringArray::fromTokens (note, ",", "")[2].getIntValue());
    return pitches;
}

class StridelineTool : public tsl::test::GadgetTest
{
protected:
    // The body runs after the members are set up. It makes the mailbox folder, so the outbox file
    // has a place to go.
    StridelineTool() { comm::getMailboxFolder().createDirectory(); }

    // Resetting twice does no harm, which matters because the shutdown test has already let the
    // application go.
    ~StridelineTool() override { application.reset(); }

    // The product belongs to the current manager. A reference kept across products.reset() is
    // dead, so the tests that replace the manager call this again.
    Strideline& strideline()
    {
        auto* product = dynamic_cast<Strideline*> (products->getProduct ("SDL"));
        EXPECT_NE (product, nullptr);
        return *product;
    }

    // Writes straight to the tree, as a knob does in the end. The local state is another handle to
    // the same data, so the product sees the changes; the null argument means no undo record.
    void setWeights (double closest, double fifth, double octave)
    {
        auto state = strideline().getState();
        state.setProperty ("jumpToClosestWeight", closest, nullptr);
        state.setProperty ("jumpToFifthWeight", fifth, nullptr);
        state.setProperty ("jumpToOctaveWeight", octave, nullptr);
    }

    // Lies under the temporary program folder, so a test starts without a saved state unless it
    // writes one.
    juce::File stateFile() const { return tree.getProgramFolder().getChildFile ("temp/Strideline/state.xml"); }

    // The order of these members counts: the manager needs the program folder, the link refers to
    // the manager, and the application takes the link. Destruction runs the other way round.
    tsl::test::TempProgramTree tree;
    // Held by pointer so that a test can end the manager and make a second one on the same folder,
    // as a later run of the program would.
    std::unique_ptr<products::ProductMgr> products = std::make_unique<products::ProductMgr>();
    comm::Comm link { juce::ValueTree ("APP_STATE"), *products };
    std::unique_ptr<tsl::test::FakeApplication> application = tsl::test::FakeApplication::create (&link);
};
} // namespace

TEST_F (StridelineTool, IsRegisteredWithItsNamesAndStartsWithoutAPanel)
{
    auto& product = strideline();
    EXPECT_EQ (product.getCode(), "SDL");
    EXPECT_EQ (product.getId(), "Strideline");
    EXPECT_EQ (product.getName(), "Strideline");
    EXPECT_EQ (product.getHostPluginFile().getFileName(), "TSL_Strideline.plg");
    EXPECT_EQ (product.getState().getType().toString(), "STATE");
    EXPECT_EQ (product.getState().getNumProperties(), 0);
    EXPECT_EQ (product.getScore().getTree().getType().toString(), "SCORE");
    // The register of the generated line. The test with bad numbers checks the pitches it gets
    // against the same limits, 28 and 55.
    EXPECT_EQ (product.getGenerator().getLow(), 28);
    EXPECT_EQ (product.getGenerator().getHigh(), 55);
    EXPECT_EQ (product.getGadget(), nullptr);
    EXPECT_TRUE (desktop->added.empty());
}

TEST_F (StridelineTool, TwoTriggersOpenOnePanelLaidOutAndCentred)
{
    products->processHostMessageStr ("SDL", "USER_TRIGGER", "");
    // The panel is open already, so this must reuse it: the desktop still counts one window. The
    // payload changes nothing.
    products->processHostMessageStr ("SDL", "USER_TRIGGER", R"({"bars":[]})");

    ASSERT_EQ (desktop->added.size(), 1u);
    EXPECT_EQ (desktop->added[0].second, 0) << "no window style flags";
    auto* panel = strideline().getGadget();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (desktop->added[0].first, panel);
    EXPECT_TRUE (panel->isVisible());
    EXPECT_TRUE (panel->isAlwaysOnTop());
    EXPECT_EQ (panel->getName(), "Strideline");
    // (1280 - 210) / 2 = 535 and (1000 - 316) / 2 = 342.
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (535, 342, 210, 316)) << "centred in 1280 x 1000";
    EXPECT_EQ (static_cast<int> (strideline().getState()["x"]), 535) << "placing stores the place";
    EXPECT_EQ (static_cast<int> (strideline().getState()["y"]), 342);

    // Bounds are relative to each part's parent, so the knobs count from the head and the main
    // button from the body. The knobs are 35 wide and 45 apart, at 8, 53 and 98, which leaves 10
    // between them.
    const struct
    {
        const char* name;
        juce::Component& component;
        juce::Rectangle<int> bounds;
    } parts[] = {
        { "head", panel->getHead(), { 7, 30, 186, 70 } },
        { "body", panel->getBody(), { 0, 100, 200, 206 } },
        { "close button", panel->getCloseButton(), { 165, 35, 20, 20 } },
        { "THIRD", panel->getHead().getClosestKnob(), { 8, 10, 35, 35 } },
        { "FIFTH", panel->getHead().getFifthKnob(), { 53, 10, 35, 35 } },
        { "OCTAVE", panel->getHead().getOctaveKnob(), { 98, 10, 35, 35 } },
        { "main button", panel->getBody().getMainButton(), { 40, 58, 200, 206 } },
    };
    for (const auto& part : parts)
    {
        SCOPED_TRACE (part.name);
        EXPECT_EQ (part.component.getBounds(), part.bounds);
        EXPECT_TRUE (part.component.isVisible());
    }

    EXPECT_EQ (panel->getAccentColour(), juce::Colour (0xff137745));
    EXPECT_EQ (panel->getShadeColour(), juce::Colour (0xff006837));

    // A fresh state: THIRD shows the 0.5 the generator uses, the others 1.0.
    EXPECT_FLOAT_EQ (panel->getHead().getClosestKnob().getValue(), 0.5f);
    EXPECT_FLOAT_EQ (panel->getHead().getFifthKnob().getValue(), 1.0f);
    EXPECT_FLOAT_EQ (panel->getHead().getOctaveKnob().getValue(), 1.0f);
    EXPECT_FALSE (strideline().getState().hasProperty ("jumpToClosestWeight")) << "showing writes nothing";
}

TEST_F (StridelineTool, DraggingTheHeadStoresThePlaceAndDraggingAKnobOnlyItsWeight)
{
    products->processHostMessageStr ("SDL", "USER_TRIGGER", "");
    auto* panel = strideline().getGadget();
    ASSERT_NE (panel, nullptr);
    auto& head = panel->getHead();

    // The events name the head as their component but are handed to the panel, which does the
    // moving. The pointer travels by -35, 20, so the panel goes from 535, 342 to 500, 362.
    const juce::Point<float> down { 150.0f, 40.0f };
    panel->mouseDown (mouseEventAt (head, down, down));
    panel->mouseDrag (mouseEventAt (head, down + juce::Point<float> (-35.0f, 20.0f), down));
    EXPECT_EQ (panel->getPosition(), juce::Point<int> (500, 362));
    EXPECT_EQ (static_cast<int> (strideline().getState()["x"]), 500);
    EXPECT_EQ (static_cast<int> (strideline().getState()["y"]), 362);

    // Straight left of the FIFTH knob's centre is the value 1/6.
    auto& fifth = head.getFifthKnob();
    // The pointer does not move between press and drag, so the value comes from where it stands
    // around the knob's centre and not from a distance travelled.
    fifth.mouseDown (mouseEventAt (fifth, { 2.0f, 17.0f }, { 2.0f, 17.0f }));
    fifth.mouseDrag (mouseEventAt (fifth, { 2.0f, 17.0f }, { 2.0f, 17.0f }));
    EXPECT_NEAR (static_cast<double> (strideline().getState()["jumpToFifthWeight"]), 1.0 / 6.0, 1e-6);
    EXPECT_NEAR (fifth.getValue(), 1.0f / 6.0f, 1e-6f);
    EXPECT_EQ (panel->getPosition(), juce::Point<int> (500, 362)) << "a knob drag leaves the panel";

    // The knobs follow the tree.
    strideline().getState().setProperty ("jumpToClosestWeight", 0.75, nullptr);
    EXPECT_FLOAT_EQ (head.getClosestKnob().getValue(), 0.75f);
}

TEST_F (StridelineTool, TheCloseButtonClosesThePanelAndTheNextTriggerReopensItWhereItWas)
{
    products->processHostMessageStr ("SDL", "USER_TRIGGER", "");
    // Needed to watch the deletion, since the product forgets the panel before the panel is gone.
    juce::Component::SafePointer<SdlGadget> panel (strideline().getGadget());
    panel->setTopLeftPosition (40, 60);

    click (panel->getCloseButton(), { 10.0f, 10.0f });
    // The product lets go at once, so a trigger from now on makes a new panel. The old component
    // has to live until the message loop runs, because the click was still being handled inside
    // one of its children.
    EXPECT_EQ (strideline().getGadget(), nullptr);
    ASSERT_NE (panel, nullptr) << "deleted only after the click";
    EXPECT_FALSE (panel->isVisible());
    ASSERT_TRUE (pumpUntil ([&]
                            { return panel == nullptr; }));

    // There is no panel left to close, and the call has to cope with that.
    strideline().closeGadget();
    products->processHostMessageStr ("SDL", "USER_TRIGGER", "");
    ASSERT_NE (strideline().getGadget(), nullptr);
    EXPECT_EQ (strideline().getGadget()->getPosition(), juce::Point<int> (40, 60));
}

TEST_F (StridelineTool, TheMainButtonSendsFetchAndWaitsForTheAnswer)
{
    products->processHostMessageStr ("SDL", "USER_TRIGGER", "");
    auto& button = strideline().getGadget()->getBody().getMainButton();

    // The button acts on the press itself, and no release is sent.
    button.mouseDown (mouseEventAt (button, { 60.0f, 60.0f }, { 60.0f, 60.0f }));
    EXPECT_EQ (readGuestOutboxTexts(), juce::StringArray ({ "SDL.Fetch|" }));
    EXPECT_TRUE (link.isWaitingForHostMessage());
    // No answer comes in this test, so the wait has to end by itself; otherwise the link would go
    // on waiting for a host that never replies.
    EXPECT_TRUE (pumpUntil ([&]
                            { return !link.isWaitingForHostMessage(); },
                            3000))
        << "the wait ends after about a second";

    // Works again once the wait is over. The outbox is added to and nothing here empties it, so
    // the first request is still in front.
    button.mouseDown (mouseEventAt (button, { 60.0f, 60.0f }, { 60.0f, 60.0f }));
    EXPECT_EQ (readGuestOutboxTexts(), juce::StringArray ({ "SDL.Fetch|", "SDL.Fetch|" }));
}

TEST_F (StridelineTool, AnAnswerSendsTheLineOfTheFirstStaff)
{
    // Puts the given staves into a passage of three bars of 1024, so these cases differ in their
    // staves alone.
    const auto withStaves = [] (const juce::String& staves)
    {
        return R"({"bars":[{ "n":1, "length":1024},{ "n":2, "length":1024},{ "n":3, "length":1024}],"staves":)" + staves + "}";
    };
    // In the second case the first staff, number 2, has no chords. Its three bars become three
    // empty items, which two separators divide, hence "2#||", and the chords of staff 3 are not
    // used in its place. Cases with an empty list must send nothing, not even an empty line.
    const struct
    {
        const char* name;
        const char* method;
        juce::String payload;
        juce::StringArray sent;
    } cases[] = {
        { "the worked example", "RE_FETCH", workedExamplePassage, { "SDL.Apply|" + workedExampleLine } },
        { "a first staff without chord symbols", "RE_FETCH", withStaves (R"([{"n":2,"bars":[{"n":1,"chordSymbols":[]}]},)"
                                                                         R"({"n":3,"bars":[{"n":1,"chordSymbols":[{"pos":0,"chromBass":36,"pitches":[48,52,55]}]}]}])"),
          { "SDL.Apply|2#||" } },
        { "an empty payload", "RE_FETCH", "", {} },
        { "not JSON", "RE_FETCH", "{\"bars\":[{\"n\":1,", {} },
        { "no staves", "RE_FETCH", R"({"bars":[{"n":1,"length":1024}]})", {} },
        { "another letter case", "re_fetch", workedExamplePassage, {} },
        { "another method", "FETCH", workedExamplePassage, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The outbox keeps what earlier cases sent, so it is removed to compare this case alone.
        comm::getGuestOutboxFile().deleteFile();
        // With the three weights at zero the line is found without a random number, as the count
        // of draws below confirms. That is why an exact text can be expected. The state is copied
        // after this, so the setup does not look like a change.
        setWeights (0, 0, 0);
        const auto stateBefore = strideline().getState().createCopy();
        QueuedRandomSource random;

        products->processHostMessageStr ("SDL", c.method, c.payload);

        EXPECT_EQ (readGuestOutboxTexts(), c.sent);
        EXPECT_EQ (random.getDraws(), 0);
        EXPECT_TRUE (strideline().getState().isEquivalentTo (stateBefore)) << "the state is kept";
    }
}

TEST_F (StridelineTool, BadNumbersInTheAnswerStillGiveALineInTheRegister)
{
    // Builds 3000 bars with unusable values mixed in. Lengths go by n % 5: bar 5 gets 0, bar 6
    // gets -512 and bar 7 a normal 1024. Each third chord stands at the largest 32-bit position,
    // and the bass is 1e300 in even bars and a text in odd ones. The pitches hold the smallest
    // 32-bit number, a text and numbers beyond 32 bits.
    juce::StringArray bars, staffBars;
    for (auto n = 1; n <= 3000; ++n)
    {
        bars.add ("{\"n\":" + juce::String (n) + ",\"length\":" + juce::String (n % 5 == 0 ? 0 : (n % 5 == 1 ? -512 : 1024)) + "}");
        staffBars.add ("{\"n\":" + juce::String (n) + ",\"chordSymbols\":[{\"pos\":" + juce::String (n % 3 == 0 ? 2147483647 : 0)
                       + ",\"chromBass\":" + (n % 2 == 0 ? juce::String ("1e300") : juce::String ("\"x\"")) + ",\"pitches\":[-2147483648,\"y\","
                       + juce::String (static_cast<juce::int64> (n) * 1000003) + ",99999999999]}]}");
    }
    const auto passage = "{\"bars\":[" + bars.joinIntoString (",") + "],\"staves\":[{\"n\":1,\"bars\":[" + staffBars.joinIntoString (",") + "]}]}";

    products->processHostMessageStr ("SDL", "RE_FETCH", passage);

    const auto sent = readGuestOutboxTexts();
    ASSERT_EQ (sent.size(), 1);
    EXPECT_TRUE (sent[0].startsWith ("SDL.Apply|1#"));
    // 3000 items have 2999 separators between them. Counting starts after "#" because the
    // "SDL.Apply|" in front has a bar of its own.
    EXPECT_EQ (sent[0].fromFirstOccurrenceOf ("#", false, false).retainCharacters ("|").length(), 2999) << "one item per bar";
    const auto pitches = pitchesOf (sent[0]);
    // Without this check an answer with no notes would pass, as the loop below would have nothing
    // to test.
    EXPECT_FALSE (pitches.empty());
    for (const auto pitch : pitches)
    {
        EXPECT_GE (pitch, 28);
        EXPECT_LE (pitch, 55);
    }
}

TEST_F (StridelineTool, TheStateIsWrittenAtShutdownAndReadByTheNextRun)
{
    products->processHostMessageStr ("SDL", "USER_TRIGGER", "");
    strideline().getGadget()->setTopLeftPosition (300, 200);
    strideline().getState().setProperty ("jumpToFifthWeight", 0.25, nullptr);
    EXPECT_FALSE (stateFile().exists()) << "nothing is written before shutdown";

    // Plays the shutdown. The application goes first, since the link it was given still refers to
    // the manager. The state file is expected once both are gone.
    application.reset();
    products.reset();

    const auto saved = juce::parseXML (stateFile());
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getTagName(), "STATE");
    EXPECT_EQ (saved->getIntAttribute ("x"), 300);
    EXPECT_EQ (saved->getIntAttribute ("y"), 200);
    EXPECT_DOUBLE_EQ (saved->getDoubleAttribute ("jumpToFifthWeight"), 0.25);
    // A weight that was never set is not saved, so the next run falls back to its default, 0.5, as
    // checked at the end.
    EXPECT_FALSE (saved->hasAttribute ("jumpToClosestWeight"));

    desktop->added.clear();
    // A new manager on the same program folder stands for the next run and has to find the saved
    // file.
    products = std::make_unique<products::ProductMgr>();
    products->processHostMessageStr ("SDL", "USER_TRIGGER", "");
    auto* panel = strideline().getGadget();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getPosition(), juce::Point<int> (300, 200));
    EXPECT_FLOAT_EQ (panel->getHead().getFifthKnob().getValue(), 0.25f);
    EXPECT_FLOAT_EQ (panel->getHead().getClosestKnob().getValue(), 0.5f);
    products.reset();
}

TEST_F (StridelineTool, AnUnreadableStateFileLeavesTheDefaults)
{
    // Ends the first manager before the broken file is put in place, so that nothing it writes
    // while closing can replace the text.
    products.reset();
    ASSERT_TRUE (stateFile().getParentDirectory().createDirectory());
    // Cut off inside an attribute, so it cannot be parsed as XML. The x of 12 that is still
    // readable must not be taken over: the panel opens centred, as with no file.
    ASSERT_TRUE (stateFile().replaceWithText ("<STATE x=\"12\" y="));

    products = std::make_unique<products::ProductMgr>();
    products->processHostMessageStr ("SDL", "USER_TRIGGER", "");
    EXPECT_EQ (strideline().getGadget()->getBounds().getCentre(), displays->userArea.getCentre());
    products.reset();
}

TEST_F (StridelineTool, TheTitleIsTheEmbeddedArtworkOnATransparentGround)
{
    const auto title = SdlGadgetBody::getTitleImage();
    EXPECT_EQ (title.getWidth(), 174);
    EXPECT_EQ (title.getHeight(), 45);
    EXPECT_TRUE (title.hasAlphaChannel());
    EXPECT_EQ (title.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (SdlGadgetBody::getTitleImage().getPixelData(), title.getPixelData()) << "decoded once";

    // Counts fully opaque light pixels, which leaves out the blended edges of the letters. The
    // limit of 300 is low against the 174 x 45 = 7830 pixels of the image.
    auto cream = 0;
    for (auto y = 0; y < title.getHeight(); ++y)
        for (auto x = 0; x < title.getWidth(); ++x)
            if (const auto pixel = title.getPixelAt (x, y); pixel.getAlpha() == 255 && pixel.getRed() > 240 && pixel.getBlue() > 150)
                ++cream;
    EXPECT_GT (cream, 300) << "cream letters";
}

TEST_F (StridelineTool, PaintsTheTitleAndTheKnobLabelsInCream)
{
    products->processHostMessageStr ("SDL", "USER_TRIGGER", "");
    auto* panel = strideline().getGadget();
    ASSERT_NE (panel, nullptr);
    auto canvas = tsl::test::makeCanvas (panel->getWidth(), panel->getHeight());
    {
        juce::Graphics g (canvas);
        panel->paintEntireComponent (g, true);
    }

    // Right and bottom are exclusive, as in juce::Rectangle. No alpha test is needed, because a
    // transparent pixel reads as black and fails the colour limits.
    const auto creamIn = [&canvas] (juce::Rectangle<int> area)
    {
        auto count = 0;
        for (auto y = area.getY(); y < area.getBottom(); ++y)
            for (auto x = area.getX(); x < area.getRight(); ++x)
                if (const auto pixel = canvas.getPixelAt (x, y); pixel.getRed() > 230 && pixel.getGreen() > 220 && pixel.getBlue() > 150)
                    ++count;
        return count;
    };

    // The title at (13, 19) of the body, which stands at (0, 100); the labels under the knobs
    // of the head, which stands at (7, 30).
    EXPECT_GT (creamIn ({ 13, 119, 174, 45 }), 300) << "title";
    // This strip ends where the title begins, so a title placed too far up or left would show
    // here.
    EXPECT_EQ (creamIn ({ 0, 100, 13, 19 }), 0) << "left of and above the title";
    // These are the x positions of the knobs in the head. A knob ends at 10 + 35 = 45, so the
    // first label is looked for from x 7 + 8 = 15 and y 30 + 45 = 75, over 35 x 20 pixels.
    for (const auto labelX : { 8, 53, 98 })
    {
        SCOPED_TRACE (labelX);
        EXPECT_GT (creamIn ({ 7 + labelX, 30 + 45, 35, 20 }), 20) << "label";
    }
}
