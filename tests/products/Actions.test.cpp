/*
 * Checks what product actions send to the host and in which order their steps run. Edits go from
 * begin to perform, or are given up by cancel, while transport and track actions use applyAndSend,
 * which changes the model and then sends. Both ways produce a text of method id, bar and
 * arguments, which a real Comm writes as a line into the guest outbox file. Most of the tests read
 * that file back from a temporary folder. Actions reach the link through the running application,
 * so without one only their local effect is left.
 */
#include "support/FakeApplication.h"

#include "comm/Comm.h"
#include "comm/MailboxFiles.h"
#include "model/Identifiers.h"
#include "products/Actions.h"
#include "support/GuestOutbox.h"
#include "support/TempProgramTree.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace
{
// Comm needs a receiver for messages from the host. This one drops them, because the tests look
// only at the outgoing direction.
struct NoProducts final : IProductMessageHandler
{
    void processHostMessageStr (const juce::String&, const juce::String&, const juce::String&) override {}
};

// A score whose tracks have the given ids, in that order.
model::Score makeScore (std::initializer_list<int> trackIds)
{
    model::Score score { juce::ValueTree (ids::SCORE) };
    for (const auto id : trackIds)
        score.getOrCreateTrack (id);
    return score;
}

// Records the order in which the protocols call the hooks.
class ProbeAction final : public products::Action
{
public:
    juce::StringArray calls;
    // Both may stay empty. They are given the action itself, so a test can cancel it in the middle
    // of a step.
    std::function<void (ProbeAction&)> onExecute, onGetArgs;

    juce::String getMethodId() const override { return "PROBE"; }
    void prepare() override { calls.add ("prepare"); }
    void execute() override
    {
        calls.add ("execute");
        if (onExecute)
            onExecute (*this);
    }
    void onAfterCommit() override { calls.add ("onAfterCommit"); }
    void onCancelled() override { calls.add ("onCancelled"); }
    // Returns its text even when the hook has cancelled the action, so the caller has to look for
    // a cancellation after this call and before sending.
    juce::String getArgs() override
    {
        calls.add ("getArgs");
        if (onGetArgs)
            onGetArgs (*this);
        return "a";
    }
    void applyLocally() override { calls.add ("applyLocally"); }
    void afterSend() override { calls.add ("afterSend"); }
};

// A running application whose host link writes into a temporary mailbox.
class ActionsTest : public ::testing::Test
{
protected:
    // The members are already built when this body runs, so the temporary program tree is in place
    // before the mailbox folder is created.
    ActionsTest()
    {
        comm::getMailboxFolder().createDirectory();
        application = tsl::test::FakeApplication::create (&link);
    }

    // The guest outbox's message texts, without their "G<id>:" heads.
    static juce::StringArray sentTexts() { return tsl::test::readGuestOutboxTexts(); }

    // The order of these members matters, because they are destroyed in reverse. The link is given
    // products, and the application holds a pointer to the link, so the application comes last and
    // goes first.
    juce::ScopedJuceInitialiser_GUI juceGui;
    tsl::test::TempProgramTree tree;
    NoProducts products;
    comm::Comm link { juce::ValueTree ("APP_STATE"), products };
    std::unique_ptr<tsl::test::FakeApplication> application;
};
} // namespace

//==============================================================================
TEST_F (ActionsTest, MessageTexts)
{
    model::Transport transport;
    auto score = makeScore ({ 0, 1, 2 });
    score.setActiveRegion (model::Region::fromString ("3,0|6,960"));
    // The score is a temporary, yet the track stays usable, because a juce::ValueTree shares its
    // data by reference count.
    auto flute = model::Track (makeScore ({ 5 }).findTrack (5));
    flute.setName ("Flute");
    flute.setShortName ("Fl.");
    juce::ValueTree splitwaveState ("SPLITWAVE", { { "a", 1 } }, { juce::ValueTree ("X") });

    std::vector<std::pair<std::unique_ptr<products::Action>, juce::String>> cases;
    cases.emplace_back (std::make_unique<products::A_Play> (transport), "PLAY|");
    cases.emplace_back (std::make_unique<products::A_PlayFrom> (transport, model::Poser (4, 512)), "PLAY_FROM|4,512");
    // A null position leaves PLAY_FROM without arguments, while SET_PLAY_LINE_POS below sends an
    // empty position as -1,-1.
    cases.emplace_back (std::make_unique<products::A_PlayFrom> (transport, model::Poser::null()), "PLAY_FROM|");
    cases.emplace_back (std::make_unique<products::A_SetPlayLinePos> (transport, model::Poser (2, 0)), "SET_PLAY_LINE_POS|2,0");
    cases.emplace_back (std::make_unique<products::A_SetPlayLinePos> (transport, model::Poser::fromString ("")), "SET_PLAY_LINE_POS|-1,-1");
    cases.emplace_back (std::make_unique<products::A_SkipToStart>(), "SKIP_TO_START|");
    cases.emplace_back (std::make_unique<products::A_Stop> (transport), "STOP|");
    cases.emplace_back (std::make_unique<products::A_TrackMute> (model::Track (score.findTrack (1)), 0), "STAFF_MUTE|1,M");
    cases.emplace_back (std::make_unique<products::A_TrackMute> (model::Track (score.findTrack (1)), 2), "STAFF_MUTE|1,N");
    // State 0 gives M and 2 gives N. A state outside the known ones, such as 7, leaves out the
    // letter but keeps the comma.
    cases.emplace_back (std::make_unique<products::A_TrackMute> (model::Track (score.findTrack (1)), 7), "STAFF_MUTE|1,");
    // The score is passed along because the message also lists the ids of its tracks, after the T
    // or F.
    cases.emplace_back (std::make_unique<products::A_TrackSolo> (model::Track (score.findTrack (2)), false, score), "STAFF_SOLO|2;F;0,1,2");
    // The active region runs from bar 3 to bar 6. A direction of 1 names the bar after it, 7, and
    // the widened range 3-7. Both 0 and -1 name the bar before it, 2, and the range 2-6. Track 0
    // does not appear in the list of ids.
    cases.emplace_back (std::make_unique<products::ActionExpandRegion> (1, score), "EXPAND_REGION|1,2|7|3-7");
    cases.emplace_back (std::make_unique<products::ActionExpandRegion> (0, score), "EXPAND_REGION|1,2|2|2-6");
    cases.emplace_back (std::make_unique<products::ActionExpandRegion> (-1, score), "EXPAND_REGION|1,2|2|2-6");
    // The action has not begun, so the text carries the names that the track has now.
    cases.emplace_back (std::make_unique<products::ActionSetTrackProps> (flute), "TSL.GM_SetTrackProps|staffIndex:5|name:Flute|shortName:Fl.");
    cases.emplace_back (std::make_unique<products::ActionTestPluginKey>(), "TEST_PLUGIN_KEY|");
    cases.emplace_back (std::make_unique<products::ActionUndo>(), "UNDO|");
    cases.emplace_back (std::make_unique<products::ActionRedo>(), "REDO|");
    // The XML header and the root are separated by a space and not by a line break, which would
    // end the line in the mailbox.
    cases.emplace_back (std::make_unique<products::ActionStoreScoreState> ("Splitwave", splitwaveState), "TSE.StoreScoreState|Splitwave|<?xml version=\"1.0\" encoding=\"UTF-8\"?> <SPLITWAVE a=\"1\"><X/></SPLITWAVE>");
    // With no hit point set, these three give only the method id and the bar.
    cases.emplace_back (std::make_unique<products::ActionAddHitPoint>(), "ADD_HIT_POINT|");
    cases.emplace_back (std::make_unique<products::ActionEditHitPoint>(), "EDIT_HIT_POINT|");
    cases.emplace_back (std::make_unique<products::ActionDeleteHitPoint>(), "DELETE_HIT_POINT|");

    for (const auto& [action, text] : cases)
    {
        SCOPED_TRACE (text);
        EXPECT_EQ (action->getMessageText(), text);
    }
}

// A hit point has to be set after begin, because prepare drops the one held: the last case sets it
// too early and sends a delete without arguments. A hit point that is held but has no host id is
// different, as edit and delete then send nothing at all.
TEST_F (ActionsTest, HitPointActionsSendTheHeldHitPoint)
{
    // The id is optional because 0 is a valid id, as the "first hit point" case shows, and so
    // cannot stand for a missing one.
    const auto makeHitPoint = [] (std::optional<int> id, const juce::String& label)
    {
        model::HitPoint hitPoint { juce::ValueTree (ids::HITPOINT) };
        if (id)
            hitPoint.setId (*id);
        hitPoint.setBarId (3);
        hitPoint.setPos (700);
        hitPoint.setLabel (label);
        return hitPoint;
    };

    struct Case
    {
        const char* name;
        std::function<void()> perform;
        const char* sent; // nullptr: nothing
    };
    // An edit sends a position only after setNewPosition: the rename gives "7;Verse;" with an
    // empty last field although the hit point itself is at 3,700. Semicolons separate the
    // arguments, so one inside a label is dropped, and CR and LF become a space each: "a;b\r\nc"
    // is sent as "ab  c".
    const Case cases[] = {
        { "add", [&] { products::ActionAddHitPoint a; a.setHitPoint (makeHitPoint ({}, "New hit point")); a.perform(); }, "ADD_HIT_POINT|New hit point;3,700" },
        { "rename", [&] { products::ActionEditHitPoint a; a.setHitPoint (makeHitPoint (7, "Verse")); a.perform(); }, "EDIT_HIT_POINT|7;Verse;" },
        { "move", [&] { products::ActionEditHitPoint a; a.setHitPoint (makeHitPoint (7, "Intro")); a.setNewPosition ({ 3, 700 }); a.perform(); }, "EDIT_HIT_POINT|7;Intro;3,700" },
        { "first hit point", [&] { products::ActionEditHitPoint a; a.setHitPoint (makeHitPoint (0, "A")); a.perform(); }, "EDIT_HIT_POINT|0;A;" },
        { "delete", [&] { products::ActionDeleteHitPoint a; a.setHitPoint (makeHitPoint (7, "Intro")); a.perform(); }, "DELETE_HIT_POINT|7" },
        { "a label from the host never splits the arguments", [&] { products::ActionEditHitPoint a; a.setHitPoint (makeHitPoint (2, "a;b\r\nc")); a.setNewPosition ({ 3, 700 }); a.perform(); }, "EDIT_HIT_POINT|2;ab  c;3,700" },
        { "edit without a host id", [&] { products::ActionEditHitPoint a; a.setHitPoint (makeHitPoint ({}, "X")); a.perform(); }, nullptr },
        { "delete without a host id", [&] { products::ActionDeleteHitPoint a; a.setHitPoint (makeHitPoint ({}, "X")); a.perform(); }, nullptr },
        { "prepare lets go of the hit point", [&] { products::ActionDeleteHitPoint a; a.setHitPoint (makeHitPoint (7, "X")); a.begin(); a.perform(); }, "DELETE_HIT_POINT|" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Messages are added to the end of the outbox, so what an earlier case sent has to go
        // first.
        comm::getGuestOutboxFile().deleteFile();
        c.perform();
        EXPECT_EQ (sentTexts(), c.sent == nullptr ? juce::StringArray() : juce::StringArray (c.sent));
    }
}

TEST_F (ActionsTest, StoreScoreStateKeepsTheTreeOfItsConstruction)
{
    juce::ValueTree state ("SPLITWAVE");
    products::ActionStoreScoreState action ("Splitwave", state);
    // Copies of a juce::ValueTree share their data. If the action kept only such a copy, this
    // property would turn up in its arguments.
    state.setProperty ("late", 1, nullptr);

    EXPECT_EQ (action.getArgs(), "Splitwave|<?xml version=\"1.0\" encoding=\"UTF-8\"?> <SPLITWAVE/>");
}

//==============================================================================
TEST_F (ActionsTest, TransportActionsApplyLocallyThenSend)
{
    model::Transport transport;

    // The local change is made at once, so the transport can be checked without any answer from
    // the host.
    products::A_PlayFrom (transport, { 4, 512 }).applyAndSend();
    EXPECT_TRUE (transport.isPlaying());
    EXPECT_EQ (transport.getPlayLinePoser(), model::Poser (4, 512));

    products::A_Stop (transport).applyAndSend();
    EXPECT_FALSE (transport.isPlaying());

    products::A_SetPlayLinePos (transport, { 7, 96 }).applyAndSend();
    EXPECT_EQ (transport.getPlayLinePoser(), model::Poser (7, 96));
    // Moving the play line leaves the transport stopped; only the play actions start it.
    EXPECT_FALSE (transport.isPlaying());

    products::A_Play (transport).applyAndSend();
    EXPECT_TRUE (transport.isPlaying());

    EXPECT_EQ (sentTexts(), juce::StringArray ({ "PLAY_FROM|4,512", "STOP|", "SET_PLAY_LINE_POS|7,96", "PLAY|" }));
    // Shows the raw lines that sentTexts strips: a running number after G, a colon, the text, then
    // CR LF.
    EXPECT_TRUE (comm::getGuestOutboxFile().loadFileAsString().startsWith ("G1:PLAY_FROM|4,512\r\nG2:STOP|\r\n"));
}

TEST_F (ActionsTest, TrackActionsChangeTheTrackAndSend)
{
    auto score = makeScore ({ 1, 2, 3 });

    const std::pair<int, const char*> muteStates[] = { { 0, "muted" }, { 1, "halfMuted" }, { 2, "notMuted" } };
    for (const auto& [state, text] : muteStates)
    {
        SCOPED_TRACE (text);
        products::A_TrackMute (model::Track (score.findTrack (3)), state).applyAndSend();
        // Read from the score and not from the Track used above, which shows that the action
        // changed the shared tree.
        EXPECT_EQ (score.findTrack (3)[ids::mute].toString(), text);
    }

    products::A_TrackSolo (model::Track (score.findTrack (2)), true, score).applyAndSend();
    EXPECT_TRUE (model::Track (score.findTrack (2)).getSolo());

    EXPECT_EQ (sentTexts(), juce::StringArray ({ "STAFF_MUTE|3,M", "STAFF_MUTE|3,H", "STAFF_MUTE|3,N", "STAFF_SOLO|2;T;1,2,3" }));
}

//==============================================================================
TEST_F (ActionsTest, RenamingATrack)
{
    model::Track track (makeScore ({ 5 }).findTrack (5));
    track.setName ("Piccolo");
    track.setShortName ("Picc.");

    // begin loads the present names of the track into the action, the setters replace them there,
    // and perform writes them to the track and sends them.
    products::ActionSetTrackProps action (track);
    EXPECT_FALSE (action.isRunning());
    action.begin();
    EXPECT_TRUE (action.isRunning());
    EXPECT_EQ (action.getName(), "Piccolo") << "the old names are kept for an abandoned edit";
    EXPECT_EQ (action.getShortName(), "Picc.");

    action.setName ("Flute");
    action.setShortName ("Fl.");
    action.perform();

    EXPECT_FALSE (action.isRunning());
    EXPECT_EQ (track.getName(), "Flute");
    EXPECT_EQ (track.getShortName(), "Fl.");
    EXPECT_EQ (sentTexts(), juce::StringArray ({ "TSL.GM_SetTrackProps|staffIndex:5|name:Flute|shortName:Fl." }));
}

TEST_F (ActionsTest, LineBreaksInNamesNeverMakeASecondMailboxLine)
{
    model::Track track (makeScore ({ 2 }).findTrack (2));
    products::ActionSetTrackProps action (track);
    action.begin();
    // One line in the mailbox is one message, so the text after this line break would otherwise
    // count as a second one. CR and LF become a space each, which gives the two spaces before
    // "G2:" in the expected line. Of the two bars in a row there, the first belongs to the name
    // and the second separates the arguments.
    action.setName ("Flute\r\nG2:UNDO|");
    action.setShortName ("F\nl.");
    action.perform();

    EXPECT_EQ (comm::getGuestOutboxFile().loadFileAsString(),
               "G1:TSL.GM_SetTrackProps|staffIndex:2|name:Flute  G2:UNDO||shortName:F l.\r\n");
}

TEST_F (ActionsTest, ACancelledActionWritesNothing)
{
    model::Track track (makeScore ({ 5 }).findTrack (5));
    track.setName ("Oboe");
    products::ActionSetTrackProps action (track);

    action.begin();
    action.setName ("Flute");
    action.cancel();
    EXPECT_FALSE (action.isRunning());
    EXPECT_TRUE (action.isCancelled());
    // After cancel, perform must neither change the track nor send. The outbox file is not even
    // created.
    action.perform();

    EXPECT_EQ (track.getName(), "Oboe") << "a cancelled edit is not executed";
    EXPECT_FALSE (comm::getGuestOutboxFile().exists());

    // The action can be used again.
    action.begin();
    // begin has to clear the cancelled state, or the perform below would again do nothing.
    EXPECT_FALSE (action.isCancelled());
    action.setName ("Flute");
    action.perform();
    // The track has no short name, so that argument is sent with an empty value and not left out.
    EXPECT_EQ (sentTexts(), juce::StringArray ({ "TSL.GM_SetTrackProps|staffIndex:5|name:Flute|shortName:" }));
}

TEST_F (ActionsTest, ProtocolsCallTheirStepsInOrder)
{
    // The cancelled state is looked at twice. After a cancel in execute, getArgs is not called at
    // all; after a cancel in getArgs, the finished arguments are thrown away. In both cases
    // onCancelled takes the place of onAfterCommit.
    const struct
    {
        const char* name;
        std::function<void (ProbeAction&)> onExecute, onGetArgs;
        juce::StringArray calls;
        bool sent;
    } cases[] = {
        { "perform", {}, {}, { "prepare", "execute", "getArgs", "onAfterCommit" }, true },
        { "cancelled by execute", [] (ProbeAction& a)
          { a.cancel(); },
          {},
          { "prepare", "execute", "onCancelled" },
          false },
        { "cancelled while the arguments are made", {}, [] (ProbeAction& a)
          { a.cancel(); },
          { "prepare", "execute", "getArgs", "onCancelled" },
          false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        comm::getGuestOutboxFile().deleteFile();
        ProbeAction action;
        action.onExecute = c.onExecute;
        action.onGetArgs = c.onGetArgs;

        action.begin();
        action.perform();

        EXPECT_EQ (action.calls, c.calls);
        EXPECT_FALSE (action.isRunning());
        EXPECT_EQ (sentTexts(), c.sent ? juce::StringArray ({ "PROBE|a" }) : juce::StringArray());
    }

    // applyAndSend needs no begin and calls neither prepare nor execute; it has hooks of its own
    // before and after the sending.
    ProbeAction transportAction;
    transportAction.applyAndSend();
    EXPECT_EQ (transportAction.calls, juce::StringArray ({ "applyLocally", "getArgs", "afterSend" }));
    // This relies on the last case above, which deleted the outbox and sent nothing. A case added
    // at the end that does send would leave its message here too.
    EXPECT_EQ (sentTexts(), juce::StringArray ({ "PROBE|a" }));
}

TEST_F (ActionsTest, WithoutAnApplicationOnlyTheLocalEffectHappens)
{
    // The link itself still exists, but getComm finds it through the application and gives null
    // from here on.
    application.reset();
    ASSERT_EQ (products::getComm(), nullptr);

    model::Transport transport;
    products::A_Play (transport).applyAndSend();
    products::ActionUndo undo;
    undo.begin();
    undo.perform();

    EXPECT_TRUE (transport.isPlaying());
    // The undo still runs to its end, although there is nothing to send through.
    EXPECT_FALSE (undo.isRunning());
    EXPECT_FALSE (comm::getGuestOutboxFile().exists());
}

//==============================================================================
TEST (FormatNamedArgs, PropertiesInTheirOrder)
{
    // The properties keep the order in which they were set, and the text follows it. A true is
    // written as 1, an empty value keeps its name and colon, and bars stand only between entries,
    // so no properties give an empty text.
    juce::DynamicObject object;
    EXPECT_EQ (products::formatNamedArgs (object), "");

    object.setProperty ("staffIndex", 5);
    object.setProperty ("name", "Flute");
    object.setProperty ("ratio", 0.5);
    object.setProperty ("on", true);
    object.setProperty ("empty", "");
    EXPECT_EQ (products::formatNamedArgs (object), "staffIndex:5|name:Flute|ratio:0.5|on:1|empty:");
    EXPECT_EQ (object.getProperties().size(), 5) << "the object is taken by value";
}
