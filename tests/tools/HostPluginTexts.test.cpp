#include "model/utils/TextFiles.h"
#include "products/ProductMgr.h"
#include "support/PluginLint.h"
#include "support/TempProgramTree.h"

#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
const juce::String validPlugin = "{\n"
                                 "\tInitialize \"() {\nAddToPluginsMenu('Sample 2025.01.01', 'Run');\n}\"\n"
                                 "\tRun \"() {\nTSE.UserTriggerProduct('SMP', '');\nhelper(1, 'a(b');\n}\"\n"
                                 "\thelper \"(count, text) {\nif (count > 0) { return text; }\nreturn '';\n}\"\n"
                                 "}\n";

juce::StringArray carriedPluginCodes()
{
    juce::StringArray codes;
    for (const auto& entry : products::getProductRegistry())
        codes.addIfNotAlreadyThere (entry.code);
    return codes;
}
} // namespace

using HostPluginFiles = tsl::test::GuiTest;

TEST_F (HostPluginFiles, EveryCarriedTextPassesTheLintAndIsWrittenWithCrLf)
{
    tsl::test::TempProgramTree tree;
    products::ProductMgr products;
    auto checked = 0;

    for (const auto& code : carriedPluginCodes())
    {
        SCOPED_TRACE (code);
        auto* product = products.getProduct (code);
        ASSERT_NE (product, nullptr);
        const auto text = product->getHostPluginSource();
        if (text.isEmpty())
            continue;
        ++checked;

        EXPECT_EQ (tsl::test::lintHostPlugin (text).joinIntoString ("\n"), "");

        ASSERT_TRUE (products.installHostPlugin (code));
        const auto file = product->getHostPluginFile();
        EXPECT_EQ (file.getFileName(), code == "TSL" ? juce::String ("TSL.plg") : "TSL_" + product->getId() + ".plg");
        juce::MemoryBlock written;
        ASSERT_TRUE (file.loadFileAsData (written));
        const auto content = written.toString();
        EXPECT_EQ (content, utils::withCrlfLineEnds (text));
        EXPECT_FALSE (content.replace ("\r\n", "").containsChar ('\n')) << "a lone LF in " << file.getFileName();
    }

    EXPECT_GE (checked, 1) << "no product carries a host plug-in text";
}

TEST_F (HostPluginFiles, StickwiseTextHoldsItsContract)
{
    tsl::test::TempProgramTree tree;
    products::ProductMgr products;
    const auto text = products.getProduct ("STW")->getHostPluginSource();
    ASSERT_TRUE (text.startsWith ("{\n"));

    juce::StringArray names;
    for (const auto& method : tsl::test::parseHostPluginMethods (text))
        names.add (method.name);
    for (const auto* name : { "Initialize", "Run", "applyStickings", "applyNoteheads", "stk_getTextForNoteRest",
                              "stk_toUpperCase", "stk_clearStickingTextObjectsAtPosition", "nh_findStickingAtPosition",
                              "nh_applyNoteheadsForNoteRest", "utils_noteRestInBassDrumPart", "constants_kAccentArtic" })
        EXPECT_TRUE (names.contains (name)) << "method " << name;

    for (const auto* contract : { "AddToPluginsMenu('Stickwise Tool 2025.11.18', 'Run');",
                                  "TSE.UserTriggerProduct('STW', '');",
                                  "'text.staff.space.percussion.stickings'",
                                  "'instrument.unpitched.drums.bass'" })
        EXPECT_TRUE (text.contains (contract)) << contract;
}

TEST_F (HostPluginFiles, PedalmapTextHoldsItsContract)
{
    tsl::test::TempProgramTree tree;
    products::ProductMgr products;
    const auto text = products.getProduct ("PDM")->getHostPluginSource();
    ASSERT_TRUE (text.startsWith ("{\n"));
    EXPECT_EQ (tsl::test::lintHostPlugin (text).joinIntoString ("\n"), "");

    juce::StringArray names;
    for (const auto& method : tsl::test::parseHostPluginMethods (text))
        names.add (method.name);
    for (const auto* name : { "Initialize", "Run", "Apply", "InsertDiagram", "utils_EncodeKeySignature", "utils_GetPedalNames",
                              "utils_GetAccidentalFromPedaling", "utils_DiatonicToSoundPitch", "utils_GetNoteNameFromDiat",
                              "utils_objectIsWithinObjectsExcl", "DiagramWriter", "DiagramWriter_write", "GlissWriter",
                              "GlissWriter_write", "PerformanceWriter", "CommandNote" })
        EXPECT_TRUE (names.contains (name)) << "method " << name;

    for (const auto* contract : { "AddToPluginsMenu('Pedalmap 2026.01.12', 'Run');",
                                  "TSE.UserTriggerProduct('PDM', utils_EncodeKeySignature());",
                                  "'Welcome! In order to use the Pedalmap, please select a passage with at least two notes first.'",
                                  "Opus Text Std", "'text.staff.technique'", "'line.staff.gliss.wavy'", "'line.staff.plain'",
                                  "'line.staff.slur.up'", "'gliss.'", "'text.staff.expression'", "TSE.utils_PayloadToDictionary(payload)",
                                  "TSE.selection_findTopStartLocation(selection)", "TSE.utils_GetTicksDistanceForObjects(",
                                  "TSE.utils_GetNoteDy(", "TSE.utils_FindRealBarAndPos(note.bar, note.position + note.duration)",
                                  "text.Dy = -256;", "'end_beam'", "'flip'", "'reset_note_spacing'", "'start_sub_beam'" })
        EXPECT_TRUE (text.contains (contract)) << contract;

    // The TSE calls are the six of the fixed plug-in's table and no others.
    juce::StringArray calls;
    for (auto at = text.indexOf ("TSE."); at >= 0; at = text.indexOf (at + 1, "TSE."))
        calls.addIfNotAlreadyThere (text.substring (at + 4).upToFirstOccurrenceOf ("(", false, false));
    calls.sort (false);
    EXPECT_EQ (calls.joinIntoString (" "), "UserTriggerProduct selection_findTopStartLocation utils_FindRealBarAndPos "
                                           "utils_GetNoteDy utils_GetTicksDistanceForObjects utils_PayloadToDictionary");
}

TEST (HostPluginTexts, LintPassesAWellFormedSample)
{
    EXPECT_EQ (tsl::test::lintHostPlugin (validPlugin).joinIntoString ("\n"), "");
    const auto methods = tsl::test::parseHostPluginMethods (validPlugin);
    ASSERT_EQ (methods.size(), 3);
    EXPECT_EQ (methods[2].parameters, juce::StringArray ({ "count", "text" }));
}

TEST (HostPluginTexts, LintRejectsBrokenSamples)
{
    struct Case
    {
        const char* what;
        juce::String text;
        const char* problem;
    };
    const Case cases[] = {
        { "unbalanced brace", validPlugin.replace ("{ return text; }", "{ return text; "), "unbalanced '{'" },
        { "unbalanced parenthesis", validPlugin.replace ("helper(1, 'a(b');", "helper(1, 'a(b';"), "unbalanced '('" },
        { "extra closing parenthesis", validPlugin.replace ("return '';", "return '');"), "unbalanced ')'" },
        { "unclosed string", validPlugin.replace ("'a(b'", "'a(b"), "unclosed string" },
        { "raw double quote in a body", validPlugin.replace ("'Sample 2025.01.01'", "\"Sample 2025.01.01\""),
          "double quote inside the body" },
        { "unknown TSE call", validPlugin.replace ("TSE.UserTriggerProduct", "TSE.UserTriggerTool"),
          "unknown call TSE.UserTriggerTool" },
        { "undefined local method", validPlugin.replace ("helper(1,", "helpr(1,"), "calls helpr, which is not defined" },
        { "no opening brace", validPlugin.fromFirstOccurrenceOf ("{\n", false, false), "does not open with '{'" },
        { "no closing brace", validPlugin.trimEnd().dropLastCharacters (1), "does not close with '}'" },
        { "method without parameter list", validPlugin.replace ("helper \"(count, text) {", "helper \"{"),
          "no parameter list" },
        { "method without quotes", validPlugin.replace ("Run \"()", "Run ()"), "no double-quoted method" },
        { "empty container", "{\n}\n", "no methods" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto problems = tsl::test::lintHostPlugin (c.text).joinIntoString ("\n");
        EXPECT_TRUE (problems.contains (c.problem)) << "problems: " << problems;
    }
}
