/*
 * Tests a tool that transposes a score by key or by interval, from the host's messages through its
 * stored state to the request lines it sends back. One property tree sits in the middle: host
 * messages, the knob and the buttons write to it, and the knob, the buttons and the requests read
 * from it. The tests therefore set properties or send mouse events at one end and compare
 * properties, outbox texts or pixels at the other. KeyshiftTest runs the real product in a
 * temporary program folder, while the KeyshiftKnob tests mostly drive a bare knob against a
 * counting product.
 */
#include "support/FakeApplication.h"
#include "products/gadget/GadgetTestSupport.h"

#include "comm/Comm.h"
#include "comm/MailboxFiles.h"
#include "products/ProductMgr.h"
#include "support/GuestOutbox.h"
#include "support/Screenshots.h"
#include "support/SibeliusConnectFakes.h"
#include "support/TempProgramTree.h"
#include "tools/keyshift/Keyshift.h"
#include "tools/keyshift/KshActionApply.h"
#include "tools/keyshift/KshKnob.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using tsl::test::readGuestOutboxTexts;

namespace
{

// The state's properties as "name=value" texts in the tree's order, so that failures read
// well and whole states compare in one line.
juce::StringArray propertiesOf (const juce::ValueTree& tree)
{
    // Values are compared as texts, so a stored true and the "1" read back from a file count as
    // equal. The order counts too: two trees with equal values written in a different order give
    // different lists.
    juce::StringArray texts;
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i);
        texts.add (name.toString() + "=" + tree[name].toString());
    }
    return texts;
}

// Builds a state with just the given properties and no undo manager. A ValueTree is a shared
// handle, so a knob or a KshState given this tree works on the same data, and the tests can read
// its writes through their own variable.
juce::ValueTree stateWith (std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    juce::ValueTree tree ("STATE");
    for (const auto& [name, value] : properties)
        tree.setProperty (name, value, nullptr);
    return tree;
}

// The knob's 160 x 160 face: the point 60 pixels from the middle towards a position.
juce::Point<int> pointTowards (int position)
{
    // The face has 15 positions, 360 / 15 = 24 degrees apart, clockwise from 0 at the top.
    // Position 5 lies at 120 degrees: x = 80 + 52 = 132 and y = 80 + 30 = 110, since y grows
    // downwards and the cosine is negative there.
    const auto angle = juce::degreesToRadians (position * 24.0);
    return { 80 + juce::roundToInt (60.0 * std::sin (angle)), 80 - juce::roundToInt (60.0 * std::cos (angle)) };
}

// Stands in for the product behind a bare knob, so that the tests can count transpose calls
// without a mailbox or an application.
struct CountingProduct final : IKeyshift
{
    void transposeMusic() override { ++transpositions; }
    int transpositions = 0;
};

// Drives a knob with the mouse events JUCE gives it: a press and drags on the plate that
// covers it, heard by the knob as the plate's mouse listener, or on the knob itself.
class KnobMouse
{
public:
    // The points passed to the other methods are in the knob's coordinates, whichever component is
    // the target. Only references are kept, so the knob has to outlive this object.
    KnobMouse (KshKnob& knobToDrive, bool throughThePlate)
        : knob (knobToDrive)
        , target (throughThePlate ? static_cast<juce::Component&> (knobToDrive.getPlate()) : knobToDrive)
    {
    }

    void press (juce::Point<int> at)
    {
        // Stored before the event is built, because eventAt reads it. It stays for the drags and
        // the release, whose events also report where the press was.
        downAt = at.toFloat();
        knob.mouseDown (eventAt (at));
    }

    void dragTo (juce::Point<int> at) { knob.mouseDrag (eventAt (at)); }

    void release (juce::Point<int> at) { knob.mouseUp (eventAt (at)); }

    // A press at the top of the face, then drags through the points.
    void drag (std::initializer_list<juce::Point<int>> points)
    {
        // The press takes the first point of the list, and the loop then sends that same point as
        // the first drag event. A list of one point is thus a press, a drag and a release in one
        // place. The list must not be empty, as its first and last elements are read unchecked.
        press (*points.begin());
        for (const auto& point : points)
            dragTo (point);
        release (*(points.end() - 1));
    }

private:
    juce::MouseEvent eventAt (juce::Point<int> at)
    {
        // The event carries positions relative to the component it names. For the plate, both the
        // current point and the press point are converted from the knob's coordinates; for the
        // knob itself they stay as they are. The handlers called are the knob's in both cases, so
        // the knob has to cope with events that name another component.
        const auto local = target.getLocalPoint (&knob, at).toFloat();
        const auto down = target.getLocalPoint (&knob, downAt);
        return tsl::test::mouseEventAt (target, local, down);
    }

    KshKnob& knob;
    juce::Component& target;
    juce::Point<float> downAt;
};

// Runs the product inside a temporary program folder with a fake application around the link. The
// members are built in the order of their declaration: the tree comes first, then the product
// manager, then the link, which takes a reference to that manager. The application needs the
// link's address and is created last, in the constructor's body.
class KeyshiftTest : public tsl::test::GadgetTest
{
protected:
    KeyshiftTest()
    {
        comm::getMailboxFolder().createDirectory();
        application = tsl::test::FakeApplication::create (&link);
    }

    ~KeyshiftTest() override
    {
        // The products go first, while the application, the link and the program folder are still
        // there. Removing a product writes its state file, as the shutdown test shows.
        products.reset();
        application.reset();
    }

    Keyshift& keyshift()
    {
        // Asked for anew at each call, since a test may remove the product and then expect a fresh
        // one under the same code.
        auto* product = dynamic_cast<Keyshift*> (products->getProduct ("KSH"));
        EXPECT_NE (product, nullptr);
        return *product;
    }

    // The reference points into the current product. After removeProduct it has to be fetched
    // again.
    juce::ValueTree& state() { return keyshift().getState().getTree(); }

    // Hands the message straight to the product manager, as if it had been read from the host, so
    // the tests need no incoming mailbox file.
    void send (const juce::String& method, const juce::String& payload)
    {
        products->processHostMessageStr ("KSH", method, payload);
    }

    juce::File stateFile() const { return tree.getProgramFolder().getChildFile ("temp/Keyshift/state.xml"); }

    tsl::test::TempProgramTree tree;
    std::unique_ptr<products::ProductMgr> products = std::make_unique<products::ProductMgr>();
    comm::Comm link { juce::ValueTree ("APP_STATE"), *products };
    std::unique_ptr<tsl::test::FakeApplication> application;
};

using KeyshiftKnob = tsl::test::GuiTest;

} // namespace

//==============================================================================
TEST (KeyshiftKey, NamesAndTextsReadAsTheHostAndTheStateWriteThem)
{
    struct Case
    {
        const char* text;
        const char* name;
        bool minor;
    };
    // The type counts as minor only when the text after the underscore is exactly "Minor":
    // "Eb_minor" is major, and so is a text with a second "_Minor" behind the first. Without an
    // underscore the whole text is dropped and the name falls back to C, whereas "_Minor" keeps
    // its empty name.
    const Case fromTexts[] = {
        { "F#_Minor", "F#", true },
        { "Bb_Major", "Bb", false },
        { "C_Minor", "C", true },
        { "Eb_minor", "Eb", false },
        { "Eb", "C", false },
        { "", "C", false },
        { "_Minor", "", true },
        { "F#x_Minor_Minor", "F#", false },
        { "Gb_Minor", "Gb", true },
    };
    for (const auto& c : fromTexts)
    {
        SCOPED_TRACE (juce::String ("text '") + c.text + "'");
        const auto key = KshKey::fromText (c.text);
        EXPECT_EQ (key.getName(), c.name);
        EXPECT_EQ (key.isMinor, c.minor);
    }

    // A name is cut to its letter and at most one sign after it: "F#x" and "F#" both give "F#",
    // "Bx" gives "B", "Ebb" gives "Eb". An empty name stays empty and is written as "_Minor", a
    // text that later requests have to cope with.
    const std::pair<const char*, const char*> fromNames[] = { { "F#", "F#" }, { "F#x", "F#" }, { "Bb", "Bb" }, { "B", "B" }, { "Bx", "B" }, { "Db7", "Db" }, { "", "" }, { "Ebb", "Eb" } };
    for (const auto& [name, expected] : fromNames)
    {
        SCOPED_TRACE (juce::String ("name '") + name + "'");
        EXPECT_EQ (KshKey::fromName (name, false).getName(), expected);
        EXPECT_EQ (KshKey::fromName (name, true).toString(), juce::String (expected) + "_Minor");
    }
}

TEST (KeyshiftState, UnknownTextsReadAsTheFirstValueAndTheSettersWriteOnlyTheTwo)
{
    struct Case
    {
        const char* text;
        int keyType, mode;
    };
    const Case cases[] = { { "Minor", KshState::minorKeys, KshState::keyMode }, { "Interval", KshState::majorKeys, KshState::intervalMode }, { "minor", KshState::majorKeys, KshState::keyMode }, { "interval", KshState::majorKeys, KshState::keyMode }, { "", KshState::majorKeys, KshState::keyMode }, { "1", KshState::majorKeys, KshState::keyMode } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("text '") + c.text + "'");
        // Both properties get the same text, so each row also checks that the word known to one of
        // them means nothing to the other: "Minor" leaves the mode at key, and "Interval" leaves
        // the key type at major.
        KshState state (stateWith ({ { "knobKeyType", c.text }, { "transposingMode", c.text } }));
        EXPECT_EQ (state.getKnobKeyType(), c.keyType);
        EXPECT_EQ (state.getTransposingMode(), c.mode);
    }

    // An empty state answers with defaults instead of failing. The getters must not store those
    // defaults, or the property count of 0 checked below would be off.
    KshState state;
    EXPECT_EQ (state.getKnobKeyType(), KshState::majorKeys);
    EXPECT_EQ (state.getTransposingMode(), KshState::keyMode);
    EXPECT_EQ (state.getSelectedKey().toString(), "C_Major");
    EXPECT_FALSE (state.getSourceKey().has_value());
    EXPECT_FALSE (state.getSelectedInterval().has_value());

    // Numbers outside the two known values are dropped without a write; they don't fall back to
    // the first value.
    state.setKnobKeyType (2);
    state.setTransposingMode (-1);
    EXPECT_EQ (state.getTree().getNumProperties(), 0);
    state.setKnobKeyType (KshState::minorKeys);
    state.setTransposingMode (KshState::intervalMode);
    EXPECT_EQ (propertiesOf (state.getTree()), juce::StringArray ("knobKeyType=Minor", "transposingMode=Interval"));

    state.getTree().setProperty ("selectedInterval", "Maj99999999999", nullptr);
    EXPECT_FALSE (state.getSelectedInterval().has_value()) << "an interval too large to read counts as none";
}

//==============================================================================
TEST_F (KeyshiftTest, IsRegisteredUnderItsCodeWithAnEmptyStateAndNoPanel)
{
    // Creating the product alone must neither fill the state nor open a window. Both wait for the
    // first USER_TRIGGER.
    auto& product = keyshift();
    EXPECT_EQ (product.getCode(), "KSH");
    EXPECT_EQ (product.getId(), "Keyshift");
    EXPECT_EQ (product.getName(), "Keyshift");
    EXPECT_EQ (product.getState().getTree().getType().toString(), "STATE");
    EXPECT_EQ (product.getState().getTree().getNumProperties(), 0);
    EXPECT_EQ (product.getGadget(), nullptr);
    EXPECT_TRUE (desktop->added.empty());
}

TEST_F (KeyshiftTest, UserTriggerTakesTheSourceKeyAndOpensOnePanel)
{
    struct Case
    {
        const char* payload;
        const char* key;
        const char* keyType;
    };
    // The key name and its type are read leniently. A trailing comma is accepted, "1" as a text
    // counts as major, a type left out counts as minor, and a name that isn't a text becomes
    // empty. A payload that can't be read as an object is handled like one with neither field, so
    // it still gives "_Minor" and opens the panel.
    const Case cases[] = {
        { R"({"srcKeyName":"Eb","srcKeyIsMajor":0})", "Eb_Minor", "Minor" },
        { R"({"srcKeyName":"D","srcKeyIsMajor":1,})", "D_Major", "Major" },
        { R"({"srcKeyName":"F#x","srcKeyIsMajor":1,})", "F#_Major", "Major" },
        { R"({"srcKeyName":"Bb"})", "Bb_Minor", "Minor" },
        { R"({"srcKeyIsMajor":1})", "_Major", "Major" },
        { R"({"srcKeyName":5,"srcKeyIsMajor":1})", "_Major", "Major" },
        { R"({"srcKeyName":"G","srcKeyIsMajor":"1"})", "G_Major", "Major" },
        { "", "_Minor", "Minor" },
        { "not json", "_Minor", "Minor" },
        { "[1,2]", "_Minor", "Minor" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("payload ") + c.payload);
        // Set again before each row, because the trigger has to remove the old interval yet leave
        // the mode alone. Values left from the row before would prove neither.
        state().setProperty ("selectedInterval", "Maj3", nullptr);
        state().setProperty ("transposingMode", "Interval", nullptr);

        send ("USER_TRIGGER", c.payload);

        EXPECT_EQ (state()["sourceKey"].toString(), c.key);
        EXPECT_EQ (state()["selectedKey"].toString(), c.key);
        EXPECT_EQ (state()["knobKeyType"].toString(), c.keyType);
        EXPECT_FALSE (state().hasProperty ("selectedInterval"));
        EXPECT_EQ (state()["transposingMode"].toString(), "Interval") << "the mode stays";

        auto* panel = keyshift().getGadget();
        ASSERT_NE (panel, nullptr);
        EXPECT_TRUE (panel->isVisible());
        EXPECT_TRUE (panel->isAlwaysOnTop());
        // The panel opened by the first row stays open for the rest, so the count must stay at 1
        // through all the rows.
        EXPECT_EQ (desktop->added.size(), 1u) << "one panel for every trigger";
    }
}

TEST_F (KeyshiftTest, ThePanelOpensCentredAt250By336AndKeepsItsPlace)
{
    send ("USER_TRIGGER", R"({"srcKeyName":"D","srcKeyIsMajor":1,})");

    auto* panel = keyshift().getGadget();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getName(), "Keyshift");
    EXPECT_EQ (panel->getWidth(), 250);
    EXPECT_EQ (panel->getHeight(), 336);
    EXPECT_EQ (panel->getBounds().getCentre(), displays->userArea.getCentre());
    // The body leaves 30 pixels free at the top of the panel and 10 at the right and at the
    // bottom: 250 - 240 = 10 and 336 - 30 - 296 = 10.
    EXPECT_EQ (panel->getBody().getBounds(), juce::Rectangle<int> (0, 30, 240, 296));
    EXPECT_EQ (panel->getBody().getKnob().getBounds(), juce::Rectangle<int> (10, 56, 160, 160));
    EXPECT_EQ (panel->getAccentColour(), juce::Colour (0xfff7931e));
    EXPECT_EQ (panel->getShadeColour(), juce::Colour (0xfff15a24));
    ASSERT_EQ (desktop->added.size(), 1u);
    EXPECT_EQ (desktop->added[0].first, panel);
    EXPECT_EQ (desktop->added[0].second, 0) << "no title bar, no task-bar entry";

    // Moving the panel writes x and y into the state at once. The panel opened at the end of this
    // test takes its place from them instead of being centred.
    panel->setTopLeftPosition (140, 90);
    EXPECT_EQ (static_cast<int> (state()["x"]), 140);
    EXPECT_EQ (static_cast<int> (state()["y"]), 90);

    // The close button hides the panel at once and lets it go afterwards.
    juce::Component::SafePointer<KshGadget> closing (panel);
    // The click handler belongs to a button inside the panel, so the panel is only hidden during
    // the call and deleted later from the message loop. The safe pointer turns null at that
    // moment, which is what the pumping waits for.
    panel->getCloseButton().onClick();
    EXPECT_FALSE (closing->isVisible());
    ASSERT_TRUE (tsl::test::pumpUntil ([&]
                                       { return closing == nullptr; }));
    EXPECT_EQ (keyshift().getGadget(), nullptr);

    send ("USER_TRIGGER", R"({"srcKeyName":"D","srcKeyIsMajor":1,})");
    ASSERT_NE (keyshift().getGadget(), nullptr);
    EXPECT_EQ (keyshift().getGadget()->getPosition(), juce::Point<int> (140, 90));
}

TEST_F (KeyshiftTest, ASecondTriggerChangesTheStateAndTheKnobButOpensNoSecondPanel)
{
    send ("USER_TRIGGER", R"({"srcKeyName":"Eb","srcKeyIsMajor":0})");
    auto* panel = keyshift().getGadget();
    ASSERT_NE (panel, nullptr);
    // Eb is the label at position 12 and D the one at position 2. The knob must move by itself
    // when the second message changes the state, with no panel being reopened.
    EXPECT_EQ (panel->getBody().getKnob().getPosition(), 12);

    send ("USER_TRIGGER", R"({"srcKeyName":"D","srcKeyIsMajor":1,})");
    EXPECT_EQ (keyshift().getGadget(), panel);
    EXPECT_EQ (desktop->added.size(), 1u);
    EXPECT_EQ (state()["sourceKey"].toString(), "D_Major");
    EXPECT_EQ (state()["selectedKey"].toString(), "D_Major");
    EXPECT_EQ (state()["knobKeyType"].toString(), "Major");
    EXPECT_EQ (panel->getBody().getKnob().getPosition(), 2) << "the knob follows the state";

    // A trigger while the closing panel waits to go opens a new one.
    panel->getCloseButton().onClick();
    send ("USER_TRIGGER", R"({"srcKeyName":"A","srcKeyIsMajor":1,})");
    // Gives the delayed removal of the old panel time to run. It must take away only the panel
    // that was closed, not the one the trigger has just opened.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    ASSERT_NE (keyshift().getGadget(), nullptr);
    EXPECT_TRUE (keyshift().getGadget()->isVisible());
}

TEST_F (KeyshiftTest, UpdateSourceKeyWritesOnlyTheSourceKeyAndItsType)
{
    // Values a USER_TRIGGER would replace or remove. This message has to leave them as they are,
    // which the comparison of whole states below checks.
    state().setProperty ("selectedKey", "A_Major", nullptr);
    state().setProperty ("selectedInterval", "Maj3", nullptr);
    state().setProperty ("transposingMode", "Interval", nullptr);

    struct Case
    {
        const char* payload;
        const char* sourceKey; // null: nothing changes
        const char* keyType;
    };
    // Unlike USER_TRIGGER, a payload that can't be parsed changes nothing here; the third such row
    // lacks its closing brace. An empty object does parse and so gives "_Minor". In the last row
    // two escapes form one character beyond 16 bits, which must survive the cut of the name as a
    // whole.
    const Case cases[] = {
        { R"({"srcKeyName":"Bb","srcKeyIsMajor":1,})", "Bb_Major", "Major" },
        { R"({"srcKeyName":"C#","srcKeyIsMajor":0,})", "C#_Minor", "Minor" },
        { R"({"srcKeyName":"F#x","srcKeyIsMajor":1})", "F#_Major", "Major" },
        { "{}", "_Minor", "Minor" },
        { "", nullptr, nullptr },
        { "Bb", nullptr, nullptr },
        { R"({"srcKeyName":"Bb")", nullptr, nullptr },
        { R"({"srcKeyName":"\uD834\uDD1E","srcKeyIsMajor":1})", "\xf0\x9d\x84\x9e_Major", "Major" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("payload ") + c.payload);
        // The expectation starts from the state as the rows before have left it, so a row without
        // a source key simply demands no change. The two new properties are appended in this
        // order, and since propertiesOf keeps the order, the product has to write sourceKey before
        // knobKeyType.
        auto expected = state().createCopy();
        if (c.sourceKey != nullptr)
        {
            expected.setProperty ("sourceKey", juce::String::fromUTF8 (c.sourceKey), nullptr);
            expected.setProperty ("knobKeyType", c.keyType, nullptr);
        }

        send ("UPDATE_SOURCE_KEY", c.payload);
        EXPECT_EQ (propertiesOf (state()), propertiesOf (expected));
    }

    EXPECT_EQ (keyshift().getGadget(), nullptr) << "no panel opens";
    EXPECT_TRUE (desktop->added.empty());
}

TEST_F (KeyshiftTest, OtherMethodsChangeNothing)
{
    // Method names are matched exactly. Another case or a trailing space is enough for the message
    // to be ignored.
    for (const auto* method : { "user_trigger", "USER_TRIGGER ", "update_source_key", "Apply", "" })
    {
        SCOPED_TRACE (juce::String ("method '") + method + "'");
        send (method, R"({"srcKeyName":"D","srcKeyIsMajor":1,})");
        EXPECT_EQ (state().getNumProperties(), 0);
        EXPECT_EQ (keyshift().getGadget(), nullptr);
    }
}

//==============================================================================
TEST_F (KeyshiftTest, ApplyRequestsCarryTheExactTexts)
{
    using Sub = KshActionApply::SubAction;
    struct Case
    {
        const char* name;
        juce::ValueTree state;
        Sub subAction;
        const char* text;
    };
    // In key mode the destination is the selected key's name, with its type taken from
    // knobKeyType. In interval mode itvDegree is the interval's number less one with the sign in
    // front: Maj3 gives 2, -Min2 gives -1, and Per1 and -Per1 both give 0. A destination name is
    // added there only for InsertSignature, and only if an interval is stored. Without one, both
    // interval fields are sent empty.
    const Case cases[] = {
        { "key mode, A major, Transpose", stateWith ({ { "selectedKey", "A_Major" }, { "knobKeyType", "Major" } }), KshActionApply::transposeMusic,
          "KSH.Apply|subAction:TransposeMusic|trWrittenSig:0|autoPlay:0|mode:K|destKeyName:A|destKeyType:Major" },
        { "interval mode, source D, Maj3, Set Signature",
          stateWith ({ { "transposingMode", "Interval" }, { "sourceKey", "D_Major" }, { "selectedInterval", "Maj3" } }),
          KshActionApply::insertSignature,
          "KSH.Apply|subAction:InsertSignature|trWrittenSig:0|autoPlay:0|mode:I|itvType:5|itvDegree:2|destKeyName:F#" },
        { "interval mode, Maj3, Transpose has no destination",
          stateWith ({ { "transposingMode", "Interval" }, { "sourceKey", "D_Major" }, { "selectedInterval", "Maj3" } }),
          KshActionApply::transposeMusic, "KSH.Apply|subAction:TransposeMusic|trWrittenSig:0|autoPlay:0|mode:I|itvType:5|itvDegree:2" },
        { "interval mode, Maj3, Play has no destination",
          stateWith ({ { "transposingMode", "Interval" }, { "sourceKey", "D_Major" }, { "selectedInterval", "Maj3" } }),
          KshActionApply::play, "KSH.Apply|subAction:Play|trWrittenSig:0|autoPlay:0|mode:I|itvType:5|itvDegree:2" },
        { "interval mode without an interval", stateWith ({ { "transposingMode", "Interval" }, { "sourceKey", "D_Major" } }),
          KshActionApply::insertSignature, "KSH.Apply|subAction:InsertSignature|trWrittenSig:0|autoPlay:0|mode:I|itvType:|itvDegree:" },
        { "Per1", stateWith ({ { "transposingMode", "Interval" }, { "selectedInterval", "Per1" } }), KshActionApply::transposeMusic,
          "KSH.Apply|subAction:TransposeMusic|trWrittenSig:0|autoPlay:0|mode:I|itvType:5|itvDegree:0" },
        { "-Per1", stateWith ({ { "transposingMode", "Interval" }, { "selectedInterval", "-Per1" } }), KshActionApply::transposeMusic,
          "KSH.Apply|subAction:TransposeMusic|trWrittenSig:0|autoPlay:0|mode:I|itvType:5|itvDegree:0" },
        { "-Min2", stateWith ({ { "transposingMode", "Interval" }, { "selectedInterval", "-Min2" } }), KshActionApply::transposeMusic,
          "KSH.Apply|subAction:TransposeMusic|trWrittenSig:0|autoPlay:0|mode:I|itvType:4|itvDegree:-1" },
        { "Aug4", stateWith ({ { "transposingMode", "Interval" }, { "selectedInterval", "Aug4" } }), KshActionApply::play,
          "KSH.Apply|subAction:Play|trWrittenSig:0|autoPlay:0|mode:I|itvType:6|itvDegree:3" },
        { "-Dim5, no source key: from C",
          stateWith ({ { "transposingMode", "Interval" }, { "selectedInterval", "-Dim5" } }), KshActionApply::insertSignature,
          "KSH.Apply|subAction:InsertSignature|trWrittenSig:0|autoPlay:0|mode:I|itvType:4|itvDegree:-4|destKeyName:F#" },
        { "key mode, Cb minor", stateWith ({ { "selectedKey", "Cb_Minor" }, { "knobKeyType", "Minor" } }), KshActionApply::insertSignature,
          "KSH.Apply|subAction:InsertSignature|trWrittenSig:0|autoPlay:0|mode:K|destKeyName:Cb|destKeyType:Minor" },
        { "key mode, the type comes from knobKeyType alone", stateWith ({ { "selectedKey", "Cb_Minor" }, { "knobKeyType", "Major" } }),
          KshActionApply::insertSignature, "KSH.Apply|subAction:InsertSignature|trWrittenSig:0|autoPlay:0|mode:K|destKeyName:Cb|destKeyType:Major" },
        { "key mode with nothing stored", stateWith ({}), KshActionApply::play,
          "KSH.Apply|subAction:Play|trWrittenSig:0|autoPlay:0|mode:K|destKeyName:C|destKeyType:Major" },
        { "key mode with the host's empty name", stateWith ({ { "selectedKey", "_Minor" }, { "knobKeyType", "Minor" } }),
          KshActionApply::transposeMusic, "KSH.Apply|subAction:TransposeMusic|trWrittenSig:0|autoPlay:0|mode:K|destKeyName:|destKeyType:Minor" },
        { "unknown texts read as key mode and major",
          stateWith ({ { "selectedKey", "E_Minor" }, { "knobKeyType", "minor" }, { "transposingMode", "interval" } }),
          KshActionApply::transposeMusic, "KSH.Apply|subAction:TransposeMusic|trWrittenSig:0|autoPlay:0|mode:K|destKeyName:E|destKeyType:Major" },
        { "autoPlay and written signatures stored true",
          stateWith ({ { "selectedKey", "A_Major" }, { "autoPlay", true }, { "transposeWrittenSignatures", true } }), KshActionApply::transposeMusic,
          "KSH.Apply|subAction:TransposeMusic|trWrittenSig:1|autoPlay:1|mode:K|destKeyName:A|destKeyType:Major" },
        { "autoPlay as read back from the state file", stateWith ({ { "selectedKey", "A_Major" }, { "autoPlay", "1" } }),
          KshActionApply::transposeMusic, "KSH.Apply|subAction:TransposeMusic|trWrittenSig:0|autoPlay:1|mode:K|destKeyName:A|destKeyType:Major" },
    };

    // Grows along with the outbox, which isn't emptied between the rows. Each perform must append
    // exactly one text and leave the earlier ones alone.
    juce::StringArray expected;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KshActionApply request (KshState (c.state), c.subAction);
        EXPECT_EQ (request.getMessageText(), c.text);

        // The request's KshState shares its data with c.state, so a write made while sending would
        // show up against this deep copy.
        const auto before = c.state.createCopy();
        request.perform();
        expected.add (c.text);
        EXPECT_EQ (readGuestOutboxTexts(), expected);
        EXPECT_TRUE (c.state.isEquivalentTo (before)) << "sending changes no state";
    }

    // The product's own "Transpose" goes out the same way, as one mailbox line.
    state().setProperty ("selectedKey", "A_Major", nullptr);
    keyshift().transposeMusic();
    // The raw lines carry a running number after a "G". The 17 rows above sent one line each, so
    // this one is the 18th and must start with "G18:".
    const auto lines = juce::StringArray::fromLines (comm::getGuestOutboxFile().loadFileAsString().trim());
    EXPECT_EQ (lines[lines.size() - 1],
               "G" + juce::String (lines.size())
                   + ":KSH.Apply|subAction:TransposeMusic|trWrittenSig:0|autoPlay:0|mode:K|destKeyName:A|destKeyType:Major");
}

TEST (KeyshiftDestination, NamesAreSpelledFromTheLetterTheIntervalReaches)
{
    struct Case
    {
        const char *source, *interval, *expected;
    };
    // The letter is counted first and the signs then make up the semitones. For Db with Dim5, D
    // and four letters on is A; Db is semitone 1, plus 6 gives 7, and A is 9, so two flats make
    // Abb. For F# with Aug4, F leads to B; 6 + 6 = 12 against B's 11 gives B#. The name may have
    // two signs, so it isn't cut as a KshKey name is.
    const Case cases[] = {
        { "D_Major", "Maj3", "F#" },
        { "D_Major", "-Maj3", "Bb" },
        { "Bb_Major", "Per5", "F" },
        { "B_Major", "Maj3", "D#" },
        { "C_Major", "Per1", "C" },
        { "Eb_Minor", "Min3", "Gb" },
        { "F#_Major", "Aug4", "B#" },
        { "Db_Major", "Dim5", "Abb" },
        { "G_Major", "-Per5", "C" },
        { "A_Minor", "-Min2", "G#" },
        { "E_Major", "Maj7", "D#" },
        { "F_Major", "-Maj7", "Gb" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.source) + " + " + c.interval);
        EXPECT_EQ (KshActionApply::getDestinationKeyName (KshKey::fromText (c.source), music::Interval::fromText (c.interval)), c.expected);
    }
}

//==============================================================================
TEST_F (KeyshiftKnob, KeyModeDragsSelectTheKeyUnderThePointer)
{
    struct Case
    {
        juce::Point<int> to;
        const char* keyType;
        const char* selected; // null: the drag is ignored
        int position;
    };
    // The angle is divided by 24 degrees and rounded to the nearest position. Straight right is 90
    // / 24 = 3.75, so 4 and E; straight left is 270 / 24 = 11.25, so 11 and Ab; straight down is
    // exactly 7.5 and goes up to 8, Cb. Points up to 10 pixels from the middle are ignored: (90,
    // 80) still is, (91, 80) no longer.
    const Case cases[] = {
        { { 80, 20 }, "Major", "C_Major", 0 },
        { { 140, 80 }, "Major", "E_Major", 4 },
        { { 20, 80 }, "Major", "Ab_Major", 11 },
        { { 80, 140 }, "Major", "Cb_Major", 8 },
        { { 140, 80 }, "Minor", "E_Minor", 4 },
        { { 80, 75 }, "Major", nullptr, 2 },
        { { 90, 80 }, "Major", nullptr, 2 },
        { { 91, 80 }, "Major", "E_Major", 4 },
        { { 20, 79 }, "Minor", "Ab_Minor", 11 },
    };

    // The knob must give the same result whether it hears an event as the plate's listener or gets
    // it directly, so the whole table runs twice.
    for (const auto throughThePlate : { true, false })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (throughThePlate ? "on the plate" : "on the knob") + " to " + c.to.toString() + ", " + c.keyType);
            CountingProduct product;
            // The selection starts on D, position 2, so that an ignored drag can be told from one
            // that selects C. The type of the new key comes from knobKeyType, not from the old
            // selection.
            auto tree = stateWith ({ { "selectedKey", "D_Major" }, { "knobKeyType", c.keyType } });
            KshKnob knob (product, tree);
            knob.setSize (160, 160);

            KnobMouse mouse (knob, throughThePlate);
            mouse.drag ({ c.to });

            EXPECT_EQ (tree["selectedKey"].toString(), c.selected != nullptr ? c.selected : "D_Major");
            EXPECT_EQ (knob.getPosition(), c.position);
            EXPECT_EQ (product.transpositions, 0);
        }
    }
}

TEST_F (KeyshiftKnob, IntervalModeDragsSelectTheDegreeWithAFittingQuality)
{
    struct Case
    {
        int position;
        const char* lastPressed; // null: none stored
        const char* selected;    // null: removed
    };
    // Positions 1 to 7 are the degrees upwards, 8 to 14 the degrees downwards as position - 15: 11
    // gives -4 and 14 gives -1. The quality comes from the last pressed interval if it fits the
    // degree. Min becomes Per on a fourth or fifth, and Dim becomes Min on a sixth. Aug is kept on
    // the degrees tried here. With nothing usable stored it is Per or Maj, whichever the degree
    // takes. The sign follows the position alone, so Min3 gives -Min2 at 13.
    const Case cases[] = {
        { 0, nullptr, nullptr },
        { 4, nullptr, "Per4" },
        { 11, nullptr, "-Per4" },
        { 1, nullptr, "Per1" },
        { 14, nullptr, "-Per1" },
        { 3, nullptr, "Maj3" },
        { 8, nullptr, "-Maj7" },
        { 5, "Min3", "Per5" },
        { 6, "Min3", "Min6" },
        { 13, "Min3", "-Min2" },
        { 0, "Min3", nullptr },
        { 4, "Maj6", "Per4" },
        { 2, "Per5", "Maj2" },
        { 5, "Aug3", "Aug5" },
        { 4, "Dim5", "Dim4" },
        { 6, "Dim4", "Min6" },
        { 10, "-Aug2", "-Aug5" },
        { 3, "Und3", "Maj3" },
        { 5, "Maj99999999999", "Per5" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("position " + juce::String (c.position) + ", last pressed " + (c.lastPressed != nullptr ? c.lastPressed : "none"));
        CountingProduct product;
        // An interval is stored beforehand, so the rows for position 0 show that it is really
        // removed and wasn't just never written.
        auto tree = stateWith ({ { "transposingMode", "Interval" }, { "selectedInterval", "Maj2" } });
        if (c.lastPressed != nullptr)
            tree.setProperty ("lastPressedInterval", c.lastPressed, nullptr);
        KshKnob knob (product, tree);
        knob.setSize (160, 160);

        KnobMouse (knob, true).drag ({ pointTowards (c.position) });

        if (c.selected != nullptr)
            EXPECT_EQ (tree["selectedInterval"].toString(), c.selected);
        else
            EXPECT_FALSE (tree.hasProperty ("selectedInterval"));
        EXPECT_EQ (knob.getPosition(), c.position);
    }

    // The two drags of the acceptance list by their points.
    for (const auto& [to, selected] : { std::pair { juce::Point<int> (140, 80), "Per4" }, std::pair { juce::Point<int> (20, 80), "-Per4" } })
    {
        SCOPED_TRACE (to.toString());
        CountingProduct product;
        auto tree = stateWith ({ { "transposingMode", "Interval" } });
        KshKnob knob (product, tree);
        knob.setSize (160, 160);
        KnobMouse (knob, true).drag ({ to });
        EXPECT_EQ (tree["selectedInterval"].toString(), selected);
    }
}

TEST_F (KeyshiftKnob, ADragThroughTheTopReachesPositionZero)
{
    CountingProduct product;
    auto tree = stateWith ({ { "selectedKey", "D_Major" } });
    KshKnob knob (product, tree);
    knob.setSize (160, 160);

    // The point (79, 20) lies about one degree before the top, at roughly 359. Divided by 24 that
    // rounds to 15, which has to wrap to 0 and not run past the last label.
    KnobMouse (knob, true).drag ({ pointTowards (13), pointTowards (14), { 79, 20 } });
    EXPECT_EQ (tree["selectedKey"].toString(), "C_Major");

    tree.setProperty ("transposingMode", "Interval", nullptr);
    // The first point stores "-Per1", so the check below sees the property taken away again. (81,
    // 20) comes to the top from the other side, just past 0 degrees, and needs no wrapping.
    KnobMouse (knob, true).drag ({ pointTowards (14), { 81, 20 } });
    EXPECT_FALSE (tree.hasProperty ("selectedInterval"));
    EXPECT_EQ (knob.getPosition(), 0);
}

TEST_F (KeyshiftKnob, ThePointerFollowsTheStateAndStaysForPositionsOffTheKnob)
{
    CountingProduct product;
    auto tree = stateWith ({ { "selectedKey", "A_Minor" } });
    KshKnob knob (product, tree);
    knob.setSize (160, 160);
    ASSERT_NE (knob.getPointer(), nullptr);

    // The pointer's tip, (11.35, 0) of its picture, lies 49.55 pixels from the middle
    // towards the position.
    const auto tip = [&knob]
    { return juce::Point<float> (11.35f, 0.0f).transformedBy (knob.getPointer()->getTransform()); };
    const auto expectTipAt = [&tip] (int position)
    {
        // For position 3 the angle is 72 degrees, which puts the tip near (127.1, 64.7). Half a
        // pixel of play allows for rounding in the transform.
        const auto angle = juce::degreesToRadians (position * 24.0f);
        const auto expected = juce::Point<float> (80.0f + 49.55f * std::sin (angle), 80.0f - 49.55f * std::cos (angle));
        EXPECT_LT (tip().getDistanceFrom (expected), 0.5f) << "tip at " << tip().toString() << ", not " << expected.toString();
    };

    struct Step
    {
        const char* property;
        const char* value;
        int position;
    };
    // The steps build on each other. A key or interval with no label leaves the pointer where it
    // was: Fb stays at Gb's 9, and Maj8 and -Min9 stay at 3. An interval too large to read counts
    // as none and goes to 0, unlike "garbage", which moves nothing. Back in key mode the knob
    // finds F, still stored from before, at 14.
    const Step steps[] = {
        { "selectedKey", "A_Minor", 3 },
        { "selectedKey", "Gb_Major", 9 },
        { "selectedKey", "Fb_Major", 9 },
        { "selectedKey", "F_Major", 14 },
        { "transposingMode", "Interval", 0 },
        { "selectedInterval", "Maj3", 3 },
        { "selectedInterval", "Maj8", 3 },
        { "selectedInterval", "-Min9", 3 },
        { "selectedInterval", "-Min6", 9 },
        { "selectedInterval", "garbage", 9 },
        { "selectedInterval", "Maj99999999999", 0 },
        { "transposingMode", "Key", 14 },
    };
    // Checked before the first step, as the knob has to take its position from the state it is
    // created with and not only from later changes.
    expectTipAt (3);
    for (const auto& step : steps)
    {
        SCOPED_TRACE (juce::String (step.property) + " " + step.value);
        tree.setProperty (step.property, step.value, nullptr);
        EXPECT_EQ (knob.getPosition(), step.position);
        expectTipAt (step.position);
    }

    tree.setProperty ("transposingMode", "Interval", nullptr);
    tree.removeProperty ("selectedInterval", nullptr);
    EXPECT_EQ (knob.getPosition(), 0) << "no interval: position 0";
}

TEST_F (KeyshiftKnob, WithAutoPlayEachNewPositionAfterTheFirstDragEventTransposes)
{
    CountingProduct product;
    // With autoPlay on, the knob itself asks the product to transpose while it is being dragged.
    // The knob remembers the last position it handled, and only a different one counts.
    auto tree = stateWith ({ { "selectedKey", "C_Major" }, { "autoPlay", true } });
    KshKnob knob (product, tree);
    knob.setSize (160, 160);
    KnobMouse mouse (knob, true);

    // A press and a release without movement select nothing.
    mouse.press (pointTowards (5));
    mouse.release (pointTowards (5));
    EXPECT_EQ (product.transpositions, 0);
    EXPECT_EQ (tree["selectedKey"].toString(), "C_Major");

    mouse.press (pointTowards (1));
    mouse.dragTo (pointTowards (1));
    EXPECT_EQ (product.transpositions, 0) << "the first drag event of the knob's life only selects";
    EXPECT_EQ (tree["selectedKey"].toString(), "G_Major");

    // The row for 1 repeats the position already selected and adds nothing. 2 counts once although
    // it comes twice, and 3 and 4 add one each, giving 3 in all. The drag near the middle between
    // the rows must not make the knob forget its position, or the second 2 would count again.
    for (const auto& [position, transpositions] : { std::pair { 1, 0 }, std::pair { 2, 1 }, std::pair { 2, 1 }, std::pair { 3, 2 }, std::pair { 4, 3 } })
    {
        SCOPED_TRACE ("position " + juce::String (position));
        mouse.dragTo (pointTowards (position));
        mouse.dragTo ({ 80, 78 }); // near the middle: ignored
        EXPECT_EQ (product.transpositions, transpositions);
    }
    mouse.release (pointTowards (4));

    // The last position outlives the gesture: the next drag to another position transposes.
    mouse.press (pointTowards (4));
    mouse.dragTo (pointTowards (5));
    EXPECT_EQ (product.transpositions, 4);

    // The setting is read at each drag event, so switching it off works in the middle of a
    // gesture. The next position is still selected but no longer transposes.
    tree.setProperty ("autoPlay", false, nullptr);
    mouse.dragTo (pointTowards (6));
    EXPECT_EQ (product.transpositions, 4);
    EXPECT_EQ (tree["selectedKey"].toString(), "F#_Major");
}

TEST_F (KeyshiftKnob, AutoPlayInTheProductSendsOneTransposeLinePerStep)
{
    // The same rule as above, but with the real product, so the calls end up as lines in the
    // outbox. The program folder is set up before the product manager and the link, as in
    // KeyshiftTest.
    tsl::test::TempProgramTree programTree;
    products::ProductMgr products;
    comm::Comm link (juce::ValueTree ("APP_STATE"), products);
    comm::getMailboxFolder().createDirectory();
    auto application = tsl::test::FakeApplication::create (&link);

    auto* keyshift = dynamic_cast<Keyshift*> (products.getProduct ("KSH"));
    ASSERT_NE (keyshift, nullptr);
    keyshift->getState().setAutoPlay (true);
    KshKnob knob (*keyshift, keyshift->getState().getTree());
    knob.setSize (160, 160);

    // Four drag events give three lines, because the first one only selects. Each line names the
    // key just reached, G, D, then A, so the knob has to store the new key before it calls
    // transposeMusic. The other way round, each line would carry the key before.
    KnobMouse (knob, true).drag ({ pointTowards (0), pointTowards (1), pointTowards (2), pointTowards (3) });

    EXPECT_EQ (readGuestOutboxTexts(),
               juce::StringArray ("KSH.Apply|subAction:TransposeMusic|trWrittenSig:0|autoPlay:1|mode:K|destKeyName:G|destKeyType:Major",
                                  "KSH.Apply|subAction:TransposeMusic|trWrittenSig:0|autoPlay:1|mode:K|destKeyName:D|destKeyType:Major",
                                  "KSH.Apply|subAction:TransposeMusic|trWrittenSig:0|autoPlay:1|mode:K|destKeyName:A|destKeyType:Major"));
    application.reset();
}

TEST_F (KeyshiftKnob, LabelsShowKeysOrDegrees)
{
    CountingProduct product;
    auto tree = stateWith ({});
    KshKnob knob (product, tree);
    EXPECT_EQ (knob.getPositionCount(), 15);
    EXPECT_EQ (knob.getPosition(), 0) << "with no key stored the knob shows C, the key a request then sends";

    juce::StringArray keys, degrees;
    // Labels are read twice from the same knob. They depend on the mode stored at the time of the
    // call, so changing the property is enough.
    for (int i = 0; i < knob.getPositionCount(); ++i)
        keys.add (knob.getLabel (i));
    tree.setProperty ("transposingMode", "Interval", nullptr);
    for (int i = 0; i < knob.getPositionCount(); ++i)
        degrees.add (knob.getLabel (i));

    // The keys run in fifths from C up to C#, jump to Cb and go on in fifths to F. The index in
    // this list is the position used throughout the tests: Eb is 12, F is 14. The degrees go up to
    // 7 and return from -7, with a dot for no interval at 0.
    EXPECT_EQ (keys.joinIntoString (" "), "C G D A E B F# C# Cb Gb Db Ab Eb Bb F");
    EXPECT_EQ (degrees.joinIntoString (" "), ". 1 2 3 4 5 6 7 -7 -6 -5 -4 -3 -2 -1");
}

TEST_F (KeyshiftKnob, ThePlateMarksTheSourceKeyInKeyModeOnlyAndTheRingShowsTheMode)
{
    CountingProduct product;
    // The pointer stands upright, clear of the ring's left side.
    auto tree = stateWith ({ { "sourceKey", "C_Minor" }, { "selectedKey", "C_Major" } });
    KshKnob knob (product, tree);
    knob.setSize (160, 160);

    const auto render = [&knob]
    {
        // Each picture starts on a new canvas. A disc drawn for an earlier source key would
        // otherwise still be there when the next case expects bare background.
        auto canvas = tsl::test::makeCanvas (160, 160);
        juce::Graphics g (canvas);
        knob.paintEntireComponent (g, true);
        return canvas;
    };

    struct Case
    {
        const char* sourceKey; // null: none
        const char* mode;
        const char* discAtC; // the pixel above C's label
        const char* discAtD; // the pixel above D's label
        const char* ring;
    };
    // The disc appears only in key mode and only for a source key that has a label, so Fb marks
    // nothing. The ring depends on the mode alone. The value 00000000 means that nothing at all
    // was drawn at that pixel.
    const Case cases[] = {
        { "C_Minor", "Key", "fffbb03b", "00000000", "ff666666" },
        { "D_Major", "Key", "00000000", "fffbb03b", "ff666666" },
        { "D_Major", "Interval", "00000000", "00000000", "ff00aeef" },
        { nullptr, "Key", "00000000", "00000000", "ff666666" },
        { "Fb_Major", "Key", "00000000", "00000000", "ff666666" },
    };

    // The same distance that leads from C's label centre (80, 12.5) to the pixel (80, 4) tested
    // below. D's centre is asked from the plate, as it lies off the vertical axis.
    const auto aboveD = (knob.getPlate().getLabelCentre (2) + juce::Point<float> (0.0f, -8.0f)).toInt();
    EXPECT_EQ (knob.getPlate().getLabelCentre (0), juce::Point<float> (80.0f, 12.5f));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.sourceKey != nullptr ? c.sourceKey : "no source key") + ", " + c.mode);
        if (c.sourceKey != nullptr)
            tree.setProperty ("sourceKey", c.sourceKey, nullptr);
        else
            tree.removeProperty ("sourceKey", nullptr);
        tree.setProperty ("transposingMode", c.mode, nullptr);

        const auto image = render();
        EXPECT_EQ (tsl::test::pixelText (image, 80, 4), c.discAtC);
        // Nine pixels to the left of C's label centre: the mark has to be a disc around the label
        // and not just a dot above it.
        EXPECT_EQ (tsl::test::pixelText (image, 71, 12), c.discAtC);
        EXPECT_EQ (tsl::test::pixelText (image, aboveD.x, aboveD.y), c.discAtD);
        // The coloured ring inside the black one.
        EXPECT_EQ (tsl::test::pixelText (image, 57, 80), c.ring);
        // The rings are probed left of the middle, the coloured one 23 pixels out and the black
        // one 25. The pointer stays at 0 in each case here, on C or on no interval, so it covers
        // neither pixel.
        EXPECT_EQ (tsl::test::pixelText (image, 80 - 25, 80), "ff000000");
    }
}

//==============================================================================
TEST_F (KeyshiftTest, TheStateFileHoldsTheStateAfterShutdownAndIsReadAtTheNextStart)
{
    send ("USER_TRIGGER", R"({"srcKeyName":"Eb","srcKeyIsMajor":0})");
    // This reference reaches into the product that is removed below and isn't used after that. The
    // list taken in "before" holds plain texts and outlives the product.
    auto& kept = keyshift().getState();
    kept.setSelectedInterval (music::Interval (-3, music::Interval::minor));
    kept.setLastPressedInterval (music::Interval (3, music::Interval::minor));
    kept.setTransposingMode (KshState::intervalMode);
    kept.setAutoPlay (true);
    keyshift().getGadget()->setTopLeftPosition (300, 200);
    const auto before = propertiesOf (state());

    // Removing the product writes its state file. The next call of keyshift() makes a new product,
    // which has to read that file.
    products->removeProduct ("KSH");
    ASSERT_TRUE (stateFile().existsAsFile());
    EXPECT_TRUE (stateFile().loadFileAsString().contains ("\r\n")) << "CR LF line ends";

    // A property read from the file is a text where the original may have been a number or a truth
    // value. The comparison still holds because propertiesOf turns both into texts, and
    // getAutoPlay below checks that "1" reads as true.
    const auto read = propertiesOf (keyshift().getState().getTree());
    EXPECT_EQ (read, before);
    EXPECT_EQ (keyshift().getState().getTree().getType().toString(), "STATE");
    EXPECT_TRUE (keyshift().getState().getAutoPlay());
    EXPECT_EQ (keyshift().getState().getSelectedInterval()->toString(), "-Min3");
    EXPECT_EQ (keyshift().getGadget(), nullptr) << "the panel waits for the next trigger";

    // The panel comes back at the place it was moved to before the shutdown, as x and y were
    // stored with the rest of the state.
    send ("USER_TRIGGER", R"({"srcKeyName":"Eb","srcKeyIsMajor":0})");
    EXPECT_EQ (keyshift().getGadget()->getPosition(), juce::Point<int> (300, 200));
}

TEST_F (KeyshiftTest, ADamagedStateFileStartsEmpty)
{
    // The file has to be in place before the first call of keyshift(), because the state is read
    // when the product is created. Its text breaks off inside an attribute, so it isn't valid XML.
    ASSERT_TRUE (stateFile().getParentDirectory().createDirectory());
    ASSERT_TRUE (stateFile().replaceWithText ("<STATE sourceKey=\"D_Ma"));

    EXPECT_EQ (keyshift().getState().getTree().getNumProperties(), 0);
    // Besides starting empty, the product must go on taking messages normally.
    send ("USER_TRIGGER", R"({"srcKeyName":"D","srcKeyIsMajor":1,})");
    EXPECT_EQ (state()["sourceKey"].toString(), "D_Major");
}

TEST_F (KeyshiftTest, ScreenshotOfThePanelInBothModes)
{
    send ("USER_TRIGGER", R"({"srcKeyName":"D","srcKeyIsMajor":1,})");
    auto* panel = keyshift().getGadget();
    ASSERT_NE (panel, nullptr);
    // A is at position 3, and so is the Maj3 set later for the second picture. This keeps the
    // pointer to the right, off the pixels tested straight above the middle.
    state().setProperty ("selectedKey", "A_Major", nullptr);

    const auto shoot = [panel] (const juce::String& name)
    {
        auto canvas = tsl::test::makeCanvas (panel->getWidth(), panel->getHeight());
        {
            // The graphics object lives only in this inner block, so that drawing is finished
            // before the canvas is saved and read.
            juce::Graphics g (canvas);
            panel->paintEntireComponent (g, true);
        }
        EXPECT_TRUE (tsl::test::saveScreenshotPng (canvas, name));
        return canvas;
    };

    const auto keyMode = shoot ("KeyshiftPanelKeyMode.png");
    // The knob's middle lies at (90, 166) in the panel; above it the rings.
    EXPECT_EQ (tsl::test::pixelText (keyMode, 90, 166 - 25), "ff000000");
    EXPECT_EQ (tsl::test::pixelText (keyMode, 90, 166 - 23), "ff666666");

    state().setProperty ("transposingMode", "Interval", nullptr);
    state().setProperty ("selectedInterval", "Maj3", nullptr);
    const auto intervalMode = shoot ("KeyshiftPanelIntervalMode.png");
    EXPECT_EQ (tsl::test::pixelText (intervalMode, 90, 166 - 23), "ff00aeef");
}

//==============================================================================
namespace
{
// Calls the handlers directly at a point near the top left, which lies inside even the 15 pixel
// high quality buttons. A disabled button gets both events as well and has to ignore them by
// itself, which several tests count on.
void press (products::GadgetButton& button)
{
    const juce::Point<float> centre { 5.0f, 5.0f };
    button.mouseDown (tsl::test::mouseEventAt (button, centre, centre));
    button.mouseUp (tsl::test::mouseEventAt (button, centre, centre));
}

// The quality buttons from the top as "<text><state>" texts: "+" on, "-" off, "x" disabled.
juce::String qualityStates (KshIntervalTypeWidget& widget)
{
    juce::StringArray states;
    for (int i = 0; i < KshIntervalTypeWidget::buttonCount; ++i)
    {
        auto& button = widget.getButtonAt (i);
        // Disabled wins over on, so "x" hides whether the button is still lit. A test that cares
        // about this asks isOn as well.
        states.add (button.getText() + (!button.isEnabled() ? "x" : button.isOn() ? "+"
                                                                                  : "-"));
    }
    return states.joinIntoString (" ");
}
} // namespace

TEST_F (KeyshiftTest, ThePanelLaysOutItsControlsAndKeepsKeySigAndAutoOffIt)
{
    send ("USER_TRIGGER", R"({"srcKeyName":"D","srcKeyIsMajor":1,})");
    auto& body = keyshift().getGadget()->getBody();
    EXPECT_EQ (body.getBounds(), juce::Rectangle<int> (0, 30, 240, 296));

    struct Placed
    {
        juce::Component& control;
        const char* text;
        juce::Rectangle<int> bounds;
        bool shown;
    };
    // The last two controls exist and have bounds but aren't children of the body, so they are
    // neither drawn nor clickable. The parent check below tells them from the rest.
    const Placed controls[] = {
        { body.getKnob(), "", { 10, 56, 160, 160 }, true },
        { body.getMinorButton(), "m", { 10, 56, 30, 20 }, true },
        { body.getSetSignatureButton(), "Set Signature", { 10, 246, 90, 40 }, true },
        { body.getTransposeButton(), "Transpose", { 140, 246, 90, 40 }, true },
        { body.getByIntervalButton(), "By Int.", { 180, 60, 50, 20 }, true },
        { body.getIntervalTypes(), "", { 180, 100, 50, 75 }, true },
        { body.getPlayButton(), "Play", { 180, 190, 50, 20 }, true },
        { body.getWrittenSignaturesToggle(), "", { 180, 176, 50, 20 }, false },
        { body.getAutoButton(), "Auto", { 180, 216, 50, 20 }, false },
    };
    for (const auto& placed : controls)
    {
        SCOPED_TRACE (placed.bounds.toString());
        EXPECT_EQ (placed.control.getBounds(), placed.bounds);
        EXPECT_EQ (placed.control.getParentComponent() == &body, placed.shown);
        // Controls that aren't GadgetButtons, such as the knob, have no text to compare and are
        // skipped here.
        if (auto* button = dynamic_cast<products::GadgetButton*> (&placed.control))
        {
            EXPECT_EQ (button->getText(), placed.text);
        }
    }
    // Both controls start at (10, 56), so the knob covers the button's area. A child with a higher
    // index lies in front, and only there does "m" get the clicks.
    EXPECT_GT (body.getIndexOfChildComponent (&body.getMinorButton()), body.getIndexOfChildComponent (&body.getKnob()))
        << "\"m\" lies over the knob";

    auto& qualities = body.getIntervalTypes();
    const char* texts[] = { "Aug", "Maj", "Perfect", "min", "Dim" };
    for (int i = 0; i < KshIntervalTypeWidget::buttonCount; ++i)
    {
        SCOPED_TRACE (texts[i]);
        EXPECT_EQ (qualities.getButtonAt (i).getText(), texts[i]);
        // Five buttons of 15 pixels fill the widget's height of 75 exactly. getButtonAt counts
        // them from the top, whereas getButton, used in later tests, looks one up by its interval
        // quality.
        EXPECT_EQ (qualities.getButtonAt (i).getBounds(), juce::Rectangle<int> (0, i * 15, 50, 15));
        EXPECT_EQ (qualities.getButtonAt (i).getOnColour(), juce::Colour (i == 2 ? 0xff8cc63f : 0xff00aeef));
    }
    EXPECT_EQ (body.getMinorButton().getOnColour(), juce::Colour (0xfffbb03b));
    EXPECT_EQ (body.getByIntervalButton().getOnColour(), juce::Colour (0xff00aeef));
    EXPECT_EQ (KshGadgetBody::getTitleImage().getBounds(), juce::Rectangle<int> (0, 0, 167, 35));
}

TEST_F (KeyshiftTest, ByIntervalClearsTheIntervalAndTheQualitiesFollowTheKnob)
{
    send ("USER_TRIGGER", R"({"srcKeyName":"D","srcKeyIsMajor":1,})");
    auto& body = keyshift().getGadget()->getBody();
    auto& qualities = body.getIntervalTypes();
    // Stored while key mode is still on: the qualities stay disabled all the same, and the button
    // pressed next has something to clear.
    state().setProperty ("selectedInterval", "Maj3", nullptr);
    EXPECT_EQ (qualityStates (qualities), "Augx Majx Perfectx minx Dimx") << "key mode";

    // Switching interval mode on drops the old interval. The knob then goes to 0, and no quality
    // can be chosen until a degree has been picked.
    press (body.getByIntervalButton());
    EXPECT_EQ (state()["transposingMode"].toString(), "Interval");
    EXPECT_FALSE (state().hasProperty ("selectedInterval"));
    EXPECT_TRUE (body.getByIntervalButton().isOn());
    EXPECT_EQ (body.getKnob().getPosition(), 0);
    EXPECT_EQ (qualityStates (qualities), "Augx Majx Perfectx minx Dimx") << "no interval yet";

    KnobMouse (body.getKnob(), true).drag ({ pointTowards (3) });
    EXPECT_EQ (state()["selectedInterval"].toString(), "Maj3");

    struct Step
    {
        int pressedQuality; // 0: the knob's choice as it stands
        const char* selected;
        const char* states;
    };
    // A third can be augmented, major or minor, so Perfect and Dim are disabled. Pressing them
    // leaves both the interval and the lit button alone.
    const Step steps[] = {
        { 0, "Maj3", "Aug- Maj+ Perfectx min- Dimx" },
        { music::Interval::minor, "Min3", "Aug- Maj- Perfectx min+ Dimx" },
        { music::Interval::augmented, "Aug3", "Aug+ Maj- Perfectx min- Dimx" },
        { music::Interval::diminished, "Aug3", "Aug+ Maj- Perfectx min- Dimx" }, // disabled: nothing
        { music::Interval::perfect, "Aug3", "Aug+ Maj- Perfectx min- Dimx" },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.selected);
        if (step.pressedQuality != 0)
            press (*qualities.getButton (step.pressedQuality));
        EXPECT_EQ (state()["selectedInterval"].toString(), step.selected);
        EXPECT_EQ (qualityStates (qualities), step.states);
    }
    // The presses on the two disabled buttons must not count as last pressed, or the next drag
    // would start from another quality.
    EXPECT_EQ (state()["lastPressedInterval"].toString(), "Aug3");

    // A perfect degree: the last pressed Aug carries over; Maj and min are disabled.
    KnobMouse (body.getKnob(), true).drag ({ pointTowards (4) });
    EXPECT_EQ (state()["selectedInterval"].toString(), "Aug4");
    EXPECT_EQ (qualityStates (qualities), "Aug+ Majx Perfect- minx Dim-");
    press (*qualities.getButton (music::Interval::major));
    EXPECT_EQ (state()["selectedInterval"].toString(), "Aug4");
    // A quality press changes only the quality and keeps the degree, Aug4 to Dim4, and it writes
    // lastPressedInterval along with the selection.
    press (*qualities.getButton (music::Interval::diminished));
    EXPECT_EQ (state()["selectedInterval"].toString(), "Dim4");
    EXPECT_EQ (state()["lastPressedInterval"].toString(), "Dim4");
    press (*qualities.getButton (music::Interval::perfect));
    EXPECT_EQ (state()["selectedInterval"].toString(), "Per4");
    EXPECT_EQ (qualityStates (qualities), "Aug- Majx Perfect+ minx Dim-");

    // Off again: key mode, the qualities disabled with their look kept.
    press (body.getByIntervalButton());
    EXPECT_EQ (state()["transposingMode"].toString(), "Key");
    EXPECT_EQ (state()["selectedInterval"].toString(), "Per4");
    EXPECT_EQ (qualityStates (qualities), "Augx Majx Perfectx minx Dimx");
    EXPECT_TRUE (qualities.getButton (music::Interval::perfect)->isOn());
}

TEST_F (KeyshiftTest, TheMinorToggleWritesTheKeyTypeOnlyInKeyMode)
{
    send ("USER_TRIGGER", R"({"srcKeyName":"D","srcKeyIsMajor":1,})");
    auto& body = keyshift().getGadget()->getBody();
    auto& minor = body.getMinorButton();
    EXPECT_TRUE (minor.isEnabled());
    EXPECT_FALSE (minor.isOn());

    press (minor);
    EXPECT_EQ (state()["knobKeyType"].toString(), "Minor");
    EXPECT_TRUE (minor.isOn());

    // Interval mode disables "m" but leaves its look and the property as they are, so the press
    // that follows must not turn Minor back to Major.
    press (body.getByIntervalButton());
    EXPECT_FALSE (minor.isEnabled());
    EXPECT_TRUE (minor.isOn()) << "keeps its on state";
    press (minor);
    EXPECT_EQ (state()["knobKeyType"].toString(), "Minor");

    // The host reports a major passage while interval mode is on: "m" shows it afterwards.
    send ("UPDATE_SOURCE_KEY", R"({"srcKeyName":"G","srcKeyIsMajor":1,})");
    press (body.getByIntervalButton());
    EXPECT_TRUE (minor.isEnabled());
    EXPECT_FALSE (minor.isOn());
    // Two presses go to Minor and back to Major, so the toggle has to work both ways after being
    // disabled and enabled again.
    press (minor);
    press (minor);
    EXPECT_EQ (state()["knobKeyType"].toString(), "Major");
}

TEST_F (KeyshiftTest, EachRequestButtonSendsOneApplyLinePerPress)
{
    // Set before the trigger, which must leave this property alone. Otherwise the lines below
    // would carry trWrittenSig:0.
    state().setProperty ("transposeWrittenSignatures", true, nullptr);
    send ("USER_TRIGGER", R"({"srcKeyName":"A","srcKeyIsMajor":1,})");
    auto& body = keyshift().getGadget()->getBody();

    press (body.getSetSignatureButton());
    press (body.getTransposeButton());
    press (body.getPlayButton());
    // Pressed a second time with nothing changed in between: equal requests aren't merged, and the
    // outbox gets a line for each press.
    press (body.getPlayButton());
    EXPECT_FALSE (body.getPlayButton().isOn()) << "a push button is lit only while held";

    const juce::String tail = "|trWrittenSig:1|autoPlay:0|mode:K|destKeyName:A|destKeyType:Major";
    EXPECT_EQ (readGuestOutboxTexts(), juce::StringArray ("KSH.Apply|subAction:InsertSignature" + tail, "KSH.Apply|subAction:TransposeMusic" + tail,
                                                          "KSH.Apply|subAction:Play" + tail, "KSH.Apply|subAction:Play" + tail));

    // Without any key: the defaults go out.
    state().removeAllProperties (nullptr);
    press (body.getPlayButton());
    EXPECT_EQ (readGuestOutboxTexts()[4], "KSH.Apply|subAction:Play|trWrittenSig:0|autoPlay:0|mode:K|destKeyName:C|destKeyType:Major");
    state().setProperty ("transposingMode", "Interval", nullptr);
    state().setProperty ("selectedInterval", "Maj3", nullptr);
    press (body.getSetSignatureButton());
    // No source key is stored any more, so the interval is counted from C: a major third up gives
    // E. Index 5 is the sixth text, after the four above and the one with the defaults.
    EXPECT_EQ (readGuestOutboxTexts()[5],
               "KSH.Apply|subAction:InsertSignature|trWrittenSig:0|autoPlay:0|mode:I|itvType:5|itvDegree:2|destKeyName:E");
}

TEST_F (KeyshiftTest, OddIntervalsFromTheStateFileLeaveTheQualitiesQuiet)
{
    // Written before the panel exists, so the widget has to handle an unknown last pressed quality
    // when it is built as well as on later changes.
    state().setProperty ("transposingMode", "Interval", nullptr);
    state().setProperty ("lastPressedInterval", "Xyz5", nullptr);
    send ("USER_TRIGGER", R"({"srcKeyName":"D","srcKeyIsMajor":1,})");
    auto& qualities = keyshift().getGadget()->getBody().getIntervalTypes();

    // Which buttons are enabled depends on the degree, which one is lit on the quality. Maj8 is
    // treated like an imperfect degree and lights Maj. An unknown quality on a third enables the
    // same buttons but lights none. The number too large to read counts as no interval, so all
    // five are disabled.
    const std::pair<const char*, const char*> cases[] = {
        { "Maj8", "Aug- Maj+ Perfectx min- Dimx" },
        { "Und3", "Aug- Maj- Perfectx min- Dimx" },
        { "Zzz", "Aug- Maj- Perfectx min- Dimx" }, // read as degree 0 of no quality
        { "Maj99999999999", "Augx Majx Perfectx minx Dimx" },
    };
    for (const auto& [text, states] : cases)
    {
        SCOPED_TRACE (text);
        state().setProperty ("selectedInterval", text, nullptr);
        EXPECT_EQ (qualityStates (qualities), states);
        // Every button is pressed in each of these odd states, enabled or not. No result is
        // compared; the presses only have to get through, and the next row overwrites the interval
        // they may have changed.
        for (int i = 0; i < KshIntervalTypeWidget::buttonCount; ++i)
            press (qualities.getButtonAt (i));
    }
}

TEST_F (KeyshiftTest, TheHiddenKeySigToggleFlipsItsProperty)
{
    // The toggle isn't shown in the panel, so the test builds one of its own directly on the
    // state.
    KshBtnTransposeWrittenSignatures toggle (state());
    toggle.setSize (50, 20);
    const juce::Point<float> centre { 5.0f, 5.0f };
    // It acts on the press alone, without waiting for a release. The property doesn't exist yet
    // and reads as false, so the first press stores true and the second goes back to false.
    toggle.mouseDown (tsl::test::mouseEventAt (toggle, centre, centre));
    EXPECT_TRUE (static_cast<bool> (state()["transposeWrittenSignatures"]));
    toggle.mouseDown (tsl::test::mouseEventAt (toggle, centre, centre));
    EXPECT_FALSE (static_cast<bool> (state()["transposeWrittenSignatures"]));
}
