/*
 * Checks how a pedal state reads loosely stored attributes and how two actions turn it into
 * request texts. Attributes go in through a value tree, getters and setters normalise them, and an
 * action builds one text from the result. The fixture adds a temporary mailbox, a link and an
 * application, so that a test can run an action and read the text it left in the guest outbox. The
 * plain tests need none of these.
 */
#include "support/FakeApplication.h"

#include "comm/Comm.h"
#include "comm/MailboxFiles.h"
#include "support/GuestOutbox.h"
#include "support/TempProgramTree.h"
#include "tools/pedalmap/PdmActions.h"
#include "tools/pedalmap/PdmState.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The link needs a handler for incoming messages; these tests look at outgoing texts only, so this
// one drops what it gets.
struct NoProducts final : IProductMessageHandler
{
    void processHostMessageStr (const juce::String&, const juce::String&, const juce::String&) override { }
};

// A state tree made of the given attributes, as "state.xml" holds them.
PdmState stateWith (std::initializer_list<std::pair<const char*, const char*>> properties)
{
    PdmState state;
    for (const auto& [name, value] : properties)
        state.getTree().setProperty (name, value, nullptr);
    return state;
}

// A running application whose host link writes into a temporary mailbox.
class PedalmapActions : public ::testing::Test
{
protected:
    // Members are built before this body runs, so the temporary tree exists when the mailbox
    // folder is created, and the link exists when its address goes to the application.
    PedalmapActions()
    {
        comm::getMailboxFolder().createDirectory();
        application = tsl::test::FakeApplication::create (&link);
    }

    // Runs the action through begin and perform, then takes the last outbox text, because the
    // texts of earlier cases in the same test are still there.
    static juce::String sendApply (PdmState state)
    {
        PdmActionApply action (std::move (state));
        action.begin();
        action.perform();
        return tsl::test::readGuestOutboxTexts().strings.getLast();
    }

    static juce::String sendInsertDiagram (PdmState state)
    {
        PdmActionInsertDiagram action (std::move (state));
        action.begin();
        action.perform();
        return tsl::test::readGuestOutboxTexts().strings.getLast();
    }

    // The order of declaration matters: the link takes a reference to `products`, and the
    // application, which is given the link's address, comes last and so is destroyed first.
    juce::ScopedJuceInitialiser_GUI juceGui;
    tsl::test::TempProgramTree tree;
    NoProducts products;
    comm::Comm link { juce::ValueTree ("APP_STATE"), products };
    std::unique_ptr<tsl::test::FakeApplication> application;
};
} // namespace

TEST (PedalmapState, PedalTextsReadAndWriteInHarpOrder)
{
    struct Case
    {
        const char* stored;
        const char* normalised;
    };
    // A text that is too short or holds a character other than '-', '#' and 'b' counts as all
    // natural, while a long one is cut. So "-#x#---" loses both sharps to its 'x', but the nine
    // characters "#--------" keep the first seven.
    const Case cases[] = {
        { "", "-------" },
        { "#", "-------" },
        { "-#x#---", "-------" },
        { "#--------", "#------" },
        { "-#--#--", "-#--#--" },
        { "bbbb-bb", "bbbb-bb" },
        { "#######", "#######" },
        { "b#-b#-", "-------" },
        { "B------", "-------" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("stored '") + c.stored + "'");
        EXPECT_EQ (pdm::pedalingToText (pdm::pedalingFromText (c.stored)), c.normalised);
        EXPECT_EQ (pdm::pedalingFromText (c.stored).size(), 7u);
    }

    EXPECT_EQ (pedalLetters(), juce::StringArray ({ "D", "C", "B", "E", "F", "G", "A" }));
    EXPECT_EQ (pdm::pedalingToText ({ { "C", PdmPedalPosition::Sharp }, { "A", PdmPedalPosition::Flat } }), "-#----b")
        << "letters missing from the map are natural";
    // The result has six characters, one short, so reading it back would give seven naturals, as
    // for "b#-b#-" above.
    EXPECT_EQ (pdm::pedalingToText ({ { "D", static_cast<PdmPedalPosition> (7) } }), "------")
        << "a position outside the three writes nothing";
}

TEST (PedalmapState, SettingOnePedalKeepsTheOthers)
{
    struct Case
    {
        const char* before;
        const char* letter;
        PdmPedalPosition position;
        const char* after;
    };
    // The stored text is normalised before the one pedal is set, so "x" first becomes seven
    // naturals and then gets its C sharp. Letters are matched by case: 'H' and 'e' name no pedal
    // and change nothing.
    const Case cases[] = {
        { "-------", "E", PdmPedalPosition::Flat, "---b---" },
        { "-#--#--", "D", PdmPedalPosition::Sharp, "##--#--" },
        { "bbbb-bb", "A", PdmPedalPosition::Natural, "bbbb-b-" },
        { "-#--#--", "H", PdmPedalPosition::Flat, "-#--#--" },
        { "-#--#--", "e", PdmPedalPosition::Flat, "-#--#--" },
        { "x", "C", PdmPedalPosition::Sharp, "-#-----" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.before) + " " + c.letter);
        auto state = stateWith ({ { "pedaling", c.before } });
        state.setPedalPosition (c.letter, c.position);
        EXPECT_EQ (state.getTree()["pedaling"].toString(), c.after);
    }
}

TEST (PedalmapState, EnumerationsReadTheirTextsAndFallBackToTheirDefaults)
{
    EXPECT_EQ (stateWith ({ { "beams", "Beams2" } }).getBeams(), PdmBeams::Beams2);
    EXPECT_EQ (stateWith ({ { "beams", "Beams3" } }).getBeams(), PdmBeams::Beams3);
    for (const auto* text : { "Beams4", "Beams5", "", "beams2" })
    {
        SCOPED_TRACE (text);
        EXPECT_EQ (stateWith ({ { "beams", text } }).getBeams(), PdmBeams::Beams4);
    }
    EXPECT_EQ (PdmState().getBeams(), PdmBeams::Beams4);
    EXPECT_EQ (stateWith ({ { "lineType", "Wavy" } }).getLineType(), PdmLineType::Wavy);
    for (const auto* text : { "Straight", "Dotted", "", "wavy" })
    {
        SCOPED_TRACE (text);
        EXPECT_EQ (stateWith ({ { "lineType", text } }).getLineType(), PdmLineType::Straight);
    }

    PdmState state;
    state.setBeams (static_cast<PdmBeams> (3));
    EXPECT_EQ (state.getTree()["beams"].toString(), "") << "outside 0..2 writes the empty text";
    state.setBeams (PdmBeams::Beams3);
    EXPECT_EQ (state.getTree()["beams"].toString(), "Beams3");
    state.setLineType (static_cast<PdmLineType> (-1));
    // A missing attribute would also read as the empty text, so this shows that the setter really
    // wrote one.
    EXPECT_TRUE (state.getTree().hasProperty ("lineType"));
    EXPECT_EQ (state.getTree()["lineType"].toString(), "");
    state.setLineType (PdmLineType::Wavy);
    EXPECT_EQ (state.getTree()["lineType"].toString(), "Wavy");
}

TEST (PedalmapState, CopiesShareTheTree)
{
    PdmState state;
    // Copying a state copies a handle to one tree, so a change through either is seen by both; a
    // caller who needs an independent state cannot get it this way.
    PdmState copy = state;
    copy.setSpell (false);
    copy.setWriteGlissWord (true);
    EXPECT_FALSE (state.getSpell());
    EXPECT_TRUE (state.getWriteGlissWord());
    EXPECT_EQ (state.getTree().getType().toString(), "STATE");
}

TEST_F (PedalmapActions, ApplySendsEveryOptionOfTheState)
{
    struct Case
    {
        const char* name;
        PdmState state;
        const char* sent;
    };
    // The request carries normalised values, not the stored texts: "Beams5" goes out as Beams4,
    // and an empty state as the full set of defaults. Switches are sent as 0 or 1.
    const Case cases[] = {
        { "empty state", PdmState(),
          "PDM.Apply|pedaling:-------|spell:1|writeGlissWord:0|beams:Beams4|slur:1|lineType:Straight|writePlayback:1|noSpellFirstNoteBeams:0" },
        { "one-character pedaling", stateWith ({ { "pedaling", "#" } }),
          "PDM.Apply|pedaling:-------|spell:1|writeGlissWord:0|beams:Beams4|slur:1|lineType:Straight|writePlayback:1|noSpellFirstNoteBeams:0" },
        { "unknown values", stateWith ({ { "pedaling", "#--------" }, { "beams", "Beams5" }, { "lineType", "Dotted" } }),
          "PDM.Apply|pedaling:#------|spell:1|writeGlissWord:0|beams:Beams4|slur:1|lineType:Straight|writePlayback:1|noSpellFirstNoteBeams:0" },
        { "empty beams", stateWith ({ { "pedaling", "-#x#---" }, { "beams", "" } }),
          "PDM.Apply|pedaling:-------|spell:1|writeGlissWord:0|beams:Beams4|slur:1|lineType:Straight|writePlayback:1|noSpellFirstNoteBeams:0" },
        { "every option turned", stateWith ({ { "pedaling", "-#-b#--" }, { "spell", "0" }, { "writeGlissWord", "1" }, { "beams", "Beams2" }, { "slur", "0" }, { "lineType", "Wavy" }, { "writePlayback", "0" }, { "noSpellFirstNoteBeams", "1" } }),
          "PDM.Apply|pedaling:-#-b#--|spell:0|writeGlissWord:1|beams:Beams2|slur:0|lineType:Wavy|writePlayback:0|noSpellFirstNoteBeams:1" },
        { "thirty-second notes", stateWith ({ { "beams", "Beams3" }, { "spell", "1" } }),
          "PDM.Apply|pedaling:-------|spell:1|writeGlissWord:0|beams:Beams3|slur:1|lineType:Straight|writePlayback:1|noSpellFirstNoteBeams:0" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (sendApply (c.state), c.sent);
    }

    // The raw file should hold one line for each of the six cases sent above.
    juce::StringArray lines;
    lines.addLines (comm::getGuestOutboxFile().loadFileAsString());
    lines.removeEmptyStrings();
    ASSERT_EQ (lines.size(), 6);
    EXPECT_TRUE (lines[0].startsWith ("G")) << lines[0];
    // The message has colons of its own, so only the part up to the first one is cut off as the
    // line's prefix.
    EXPECT_TRUE (lines[0].fromFirstOccurrenceOf (":", false, false).startsWith ("PDM.Apply|")) << lines[0];
}

TEST_F (PedalmapActions, InsertDiagramSendsThePedalingOnly)
{
    struct Case
    {
        const char* stored;
        const char* sent;
    };
    const Case cases[] = {
        { nullptr, "PDM.InsertDiagram|pedaling:-------" },
        { "-#--#--", "PDM.InsertDiagram|pedaling:-#--#--" },
        { "#--------", "PDM.InsertDiagram|pedaling:#------" },
        { "bb", "PDM.InsertDiagram|pedaling:-------" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored == nullptr ? "missing" : c.stored);
        auto state = c.stored == nullptr ? PdmState() : stateWith ({ { "pedaling", c.stored } });
        // Changes an option that the diagram request must not carry; the expected texts hold the
        // pedaling alone.
        state.setSpell (false);
        EXPECT_EQ (sendInsertDiagram (state), c.sent);
    }
}

TEST (PedalmapState, RequestsNeedNoRunningApplication)
{
    // No link or application exists here: the action must still pass through begin and perform and
    // not be left running.
    PdmActionApply apply { PdmState() };
    apply.begin();
    apply.perform();
    EXPECT_FALSE (apply.isRunning());
    EXPECT_EQ (PdmActionInsertDiagram (PdmState()).getMessageText(), "PDM.InsertDiagram|pedaling:-------");
}
