/*
 * Checks that identifier constants declared in separate headers for the app, the gadget product
 * and the tools work as one vocabulary for JUCE value trees. The tests compare constants from
 * different namespaces, write a tree with one constant and look it up with another, and compare
 * generated XML and constant texts with literal strings. One tree is built during static
 * initialisation and read later by the first test; the other tests make their own trees, so they
 * can run in any order.
 */
#include "model/Identifiers.h"

#include "app/AppIdentifiers.h"
#include "products/gadget/GadgetIdentifiers.h"
#include "tools/bowchart/BwcIdentifiers.h"
#include "tools/cedarwind/CdwIdentifiers.h"
#include "tools/keyshift/KshIdentifiers.h"
#include "tools/keyshift/KshKeyKnobIdentifiers.h"
#include "tools/loopsmith/LsmIdentifiers.h"
#include "tools/oskerbar/OkbIdentifiers.h"
#include "tools/ovrelle/OvlIdentifiers.h"
#include "tools/pagewright/PgwIdentifiers.h"
#include "tools/pedalmap/PdmIdentifiers.h"
#include "tools/powerbar/PowerBarIdentifiers.h"
#include "tools/reelcast/RclIdentifiers.h"
#include "tools/splitwave/SpwIdentifiers.h"
#include "tools/stickwise/StwIdentifiers.h"
#include "tools/strideline/SdlIdentifiers.h"
#include "tools/vennick/VntIdentifiers.h"

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

namespace
{

// Built during static initialisation, after the constants it uses: the vocabulary must
// already be initialised here.
const juce::ValueTree staticallyBuiltTrackBar { ids::TRACKBAR, { { ids::barId, 5 } } };

// One row of a comparison between two constants that have the same text but come from different
// namespaces. The label in what is only shown when a check fails, since the two texts alone would
// not tell which headers are involved.
struct SameText
{
    const char* what;
    juce::Identifier first;
    juce::Identifier second;
};

} // namespace

// The tree already exists when the test body runs, so the test can only look at the result. If
// TRACKBAR or barId had been constructed too late, the type text or the value 5 would not come
// back.
TEST (Identifiers, ConstantsAreReadyForStaticInitialisersOfTheIncludingFile)
{
    EXPECT_EQ (staticallyBuiltTrackBar.getType().toString(), "TRACKBAR");
    EXPECT_EQ (static_cast<int> (staticallyBuiltTrackBar.getProperty (ids::barId)), 5);
}

TEST (Identifiers, EqualTextsFromDifferentHeadersAreTheSameIdentifier)
{
    const SameText cases[] = {
        { "STATE pdm/ksh", pdm::ids::STATE, ksh::ids::STATE },
        { "STATE bwc/pgw", bwc::ids::STATE, pgw::ids::STATE },
        { "STATE rcl/sdl", rcl::ids::STATE, sdl::ids::STATE },
        { "STATE powerbar/pdm", powerbar::ids::STATE, pdm::ids::STATE },
        { "SCORE", ids::SCORE, rcl::ids::SCORE },
        { "NOTE", ids::NOTE, rcl::ids::NOTE },
        { "PREFERENCES", ids::PREFERENCES, cdw::ids::PREFERENCES },
        { "fingering", cdw::ids::fingering, bwc::ids::fingering },
        { "x", products::gadget::ids::x, sdl::ids::x },
        { "y", ksh::ids::y, powerbar::ids::y },
        { "color", ids::color, rcl::ids::color },
        { "horizontalZoom", ids::horizontalZoom, rcl::ids::horizontalZoom },
        { "scrollTicks", ids::scrollTicks, rcl::ids::scrollTicks },
        { "name", ids::name, spw::ids::name },
        { "index", ids::index, pgw::ids::index },
        { "selected", ids::selected, spw::ids::selected },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (c.first, c.second);
        // juce::Identifier compares the address of its pooled text rather than the characters. The
        // explicit address check states that dependence: two constants with the text STATE must
        // end up with the same pointer.
        EXPECT_EQ (c.first.getCharPointer().getAddress(), c.second.getCharPointer().getAddress())
            << "equal texts must share one pooled text";

        // A tree written under one header's constant is found with the other's.
        juce::ValueTree root ("ROOT");
        root.appendChild (juce::ValueTree (c.first), nullptr);
        root.setProperty (c.first, 7, nullptr);
        EXPECT_TRUE (root.getChildWithName (c.second).isValid());
        EXPECT_EQ (static_cast<int> (root.getProperty (c.second)), 7);
    }
}

// Goes through XML text to cover a state that is saved under one namespace and loaded under
// another. After parsing, the type is an identifier made from the text STATE, and it still has to
// match the constants of ksh and powerbar.
TEST (Identifiers, StateTreeWrittenWithOneToolsConstantIsReadWithAnothers)
{
    juce::ValueTree state (pdm::ids::STATE);
    state.setProperty (pdm::ids::spell, true, nullptr);

    const auto xml = state.createXml();
    ASSERT_NE (xml, nullptr);
    const auto reread = juce::ValueTree::fromXml (xml->toString());

    EXPECT_TRUE (reread.hasType (ksh::ids::STATE));
    EXPECT_TRUE (reread.hasType (powerbar::ids::STATE));
    EXPECT_TRUE (static_cast<bool> (reread.getProperty (pdm::ids::spell)));
}

TEST (Identifiers, NamesDifferingOnlyInCaseAreDistinct)
{
    juce::ValueTree score (ids::SCORE);
    // The node gets a property soundSet and a child SOUNDSET at once. A lookup with the other
    // spelling has to fail in both directions, which shows that neither the property set nor the
    // child list ignores case.
    score.setProperty (rcl::ids::soundSet, "NotePerformer", nullptr);
    score.appendChild (juce::ValueTree (ids::SOUNDSET), nullptr);

    EXPECT_NE (rcl::ids::soundSet, ids::SOUNDSET);
    EXPECT_FALSE (score.hasProperty (ids::SOUNDSET));
    EXPECT_TRUE (score.getProperty (ids::SOUNDSET).isVoid());
    EXPECT_FALSE (score.getChildWithName (rcl::ids::soundSet).isValid());
    EXPECT_TRUE (score.getChildWithName (ids::SOUNDSET).isValid());

    juce::ValueTree chordFrame (ids::CHORDFRAME);
    chordFrame.setProperty (ids::pitchList, "60,64,67", nullptr);

    EXPECT_NE (ids::pitchList, ids::PITCHLIST);
    EXPECT_FALSE (chordFrame.hasProperty (ids::PITCHLIST));
    EXPECT_EQ (chordFrame.getProperty (ids::pitchList).toString(), "60,64,67");
}

TEST (Identifiers, WrittenTreeKeepsElementAndAttributeNamesExactly)
{
    juce::ValueTree score (ids::SCORE);
    // Properties and children are added in the order in which the expected XML lists them, because
    // the texts are compared as a whole. Adding dist before controlNum, for example, would change
    // the NODE element and fail the comparison.
    score.setProperty (ids::activeRegion, "1,0|2,0", nullptr);
    juce::ValueTree track (ids::TRACK);
    track.setProperty (ids::instrumentType, "instrument.wind.flute", nullptr);
    juce::ValueTree leftWings (ids::LEFTWINGNODELIST);
    leftWings.appendChild (juce::ValueTree (ids::NODE, { { ids::controlNum, 7 }, { ids::dist, 12 } }), nullptr);
    track.appendChild (leftWings, nullptr);
    score.appendChild (track, nullptr);
    score.appendChild (juce::ValueTree (ids::SOUNDSET, { { ids::playLineDelayMillis, 1000 } }), nullptr);

    juce::ValueTree uiState (ids::UISTATE);
    uiState.appendChild (juce::ValueTree (ids::TEMPO, { { ids::bpmViewRange, "0,200" }, { ids::nodeReachShape, "J" } }), nullptr);
    uiState.setProperty (ids::timeScrollX_, 3, nullptr);

    // Constants from three namespaces meet in this one node. The bool true is written to XML as 1,
    // so the expected text has maximized="1".
    juce::ValueTree appState (app::ids::APP_STATE, { { ::ids::hostVersion, 3 }, { products::gadget::ids::maximized, true } });
    juce::ValueTree stems (spw::ids::STEM_LIST);
    stems.appendChild (juce::ValueTree (spw::ids::STEM, { { spw::ids::exportStatus, 1 }, { spw::ids::stemIdAutoIncr, 2 } }), nullptr);

    const struct
    {
        juce::ValueTree tree;
        juce::String expectedXml;
    } cases[] = {
        { score,
          "<SCORE activeRegion=\"1,0|2,0\"><TRACK instrumentType=\"instrument.wind.flute\">"
          "<LEFTWINGNODELIST><NODE controlNum=\"7\" dist=\"12\"/></LEFTWINGNODELIST></TRACK>"
          "<SOUNDSET playLineDelayMillis=\"1000\"/></SCORE>" },
        { uiState, "<UISTATE timeScrollX_=\"3\"><TEMPO bpmViewRange=\"0,200\" nodeReachShape=\"J\"/></UISTATE>" },
        { appState, "<APP_STATE hostVersion=\"3\" maximized=\"1\"/>" },
        { stems, "<STEM_LIST><STEM exportStatus=\"1\" stemIdAutoIncr=\"2\"/></STEM_LIST>" },
    };

    const auto compact = juce::XmlElement::TextFormat().withoutHeader().singleLine();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expectedXml.toStdString());
        const auto xml = c.tree.createXml();
        ASSERT_NE (xml, nullptr);
        const auto text = xml->toString (compact);
        EXPECT_EQ (text, c.expectedXml);

        // Parsed values are text, while the original trees hold integers such as 7. The
        // equivalence check still holds because juce::var compares 7 and "7" as equal.
        const auto reread = juce::ValueTree::fromXml (text);
        EXPECT_TRUE (reread.isEquivalentTo (c.tree));
    }
}

TEST (Identifiers, TrickySpellingsAreKept)
{
    // Literal text is needed here, since comparing two constants with each other would not notice
    // a misspelling they share. Details such as the trailing underscore of timeScrollX_ are part
    // of the name in stored trees, so changing one would leave stored properties unread.
    const std::pair<juce::Identifier, const char*> cases[] = {
        { ids::LEFTWINGNODELIST, "LEFTWINGNODELIST" },
        { ids::playLineDelayMillis, "playLineDelayMillis" },
        { ids::currentPlayStartedFrom, "currentPlayStartedFrom" },
        { ids::TOGGLESIZEKNOB, "TOGGLESIZEKNOB" },
        { ids::timeScrollX_, "timeScrollX_" },
        { ids::TSL_STATE, "TSL_STATE" },
        { ids::SNAPPING, "SNAPPING" },
        { app::ids::APP_STATE, "APP_STATE" },
        { cdw::ids::userPresetFile, "userPresetFile" },
        { pdm::ids::noSpellFirstNoteBeams, "noSpellFirstNoteBeams" },
        { bwc::ids::ITEM_LIST, "ITEM_LIST" },
        { ovl::ids::OVL_STATE, "OVL_STATE" },
        { rcl::ids::LYRIC_ITEM_LIST, "LYRIC_ITEM_LIST" },
        { stw::ids::STW_STATE, "STW_STATE" },
        { lsm::ids::dashedLines, "dashedLines" },
        { sdl::ids::jumpToClosestWeight, "jumpToClosestWeight" },
        { ksh::ids::transposeWrittenSignatures, "transposeWrittenSignatures" },
        { ksh::ids::knobKeyType, "knobKeyType" },
        { spw::ids::SCORE_STATE, "SCORE_STATE" },
        { pgw::ids::layoutScript, "layoutScript" },
        { vnt::ids::applyToAll, "applyToAll" },
        { powerbar::ids::POSITION_STATE, "POSITION_STATE" },
        { okb::ids::OKB_STATE, "OKB_STATE" },
    };

    for (const auto& [identifier, text] : cases)
    {
        SCOPED_TRACE (text);
        EXPECT_EQ (identifier.toString(), juce::String (text));
    }
}
