/*
 * Checks the plug-in texts that the products carry for the host program, as text and without
 * running them. The fixture tests take a product's source from a ProductMgr set up beside a
 * temporary program tree, pass it to lintHostPlugin, which returns a list of problems, and split
 * it with parseHostPluginMethods to look at names, parameters and bodies. One test also installs
 * the carried texts and reads the files back. The per-product tests pin method names and exact
 * fragments, so a change to a plug-in text usually needs a change here. The plain tests check the
 * lint itself, on a good sample and on broken copies of it.
 */
#include "model/utils/TextFiles.h"
#include "products/ProductMgr.h"
#include "support/PluginLint.h"
#include "support/TempProgramTree.h"

#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// A minimal container with three methods, each a name followed by a double-quoted parameter list
// and body. The parenthesis in 'a(b' stands inside a string and must not count as unbalanced. The
// broken samples below are made by replacing pieces of this text, so those pieces must stay as
// spelled: a replace that finds nothing leaves the sample valid, and its case then fails.
const juce::String validPlugin = "{\n"
                                 "\tInitialize \"() {\nAddToPluginsMenu('Sample 2025.01.01', 'Run');\n}\"\n"
                                 "\tRun \"() {\nTSE.UserTriggerProduct('SMP', '');\nhelper(1, 'a(b');\n}\"\n"
                                 "\thelper \"(count, text) {\nif (count > 0) { return text; }\nreturn '';\n}\"\n"
                                 "}\n";

// Returns the registry's codes in registry order. Entries that share a code give it once, so a
// product is not checked and installed twice.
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
    // Declared before products, so the temporary tree is destroyed after the manager that works in
    // it.
    tsl::test::TempProgramTree tree;
    products::ProductMgr products;
    // Counts the products that really had a text. Products without one are skipped, so without
    // this count the test would pass even if no text were carried at all.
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

        // Joining the problems and comparing with an empty text makes a failure print the problems
        // themselves instead of a mere count.
        EXPECT_EQ (tsl::test::lintHostPlugin (text).joinIntoString ("\n"), "");

        ASSERT_TRUE (products.installHostPlugin (code));
        const auto file = product->getHostPluginFile();
        // The file name is built from the product's id, not from its code: KSH has the id Keyshift
        // and is written as "TSL_Keyshift.plg". The code TSL is the exception and gets the bare
        // name.
        EXPECT_EQ (file.getFileName(), code == "TSL" ? juce::String ("TSL.plg") : "TSL_" + product->getId() + ".plg");
        juce::MemoryBlock written;
        // The file is read back as raw data, so the comparison sees the line ends that were really
        // written.
        ASSERT_TRUE (file.loadFileAsData (written));
        const auto content = written.toString();
        // The carried text uses LF alone, as the "{\n" checks in the tests below show, and the
        // conversion to CR LF belongs to installing.
        EXPECT_EQ (content, utils::withCrlfLineEnds (text));
        // With the CR LF pairs removed, a remaining '\n' had no CR before it: "a\r\nb\nc" becomes
        // "ab\nc" and fails.
        EXPECT_FALSE (content.replace ("\r\n", "").containsChar ('\n')) << "a lone LF in " << file.getFileName();
    }

    EXPECT_GE (checked, 1) << "no product carries a host plug-in text";
}

// Checks that the named methods and fragments are present. Further methods or text do not make it
// fail, so it guards against loss and renaming rather than against additions.
TEST_F (HostPluginFiles, StickwiseTextHoldsItsContract)
{
    tsl::test::TempProgramTree tree;
    products::ProductMgr products;
    const auto text = products.getProduct ("STW")->getHostPluginSource();
    ASSERT_TRUE (text.startsWith ("{\n"));

    juce::StringArray names;
    for (const auto& method : tsl::test::parseHostPluginMethods (text))
        names.add (method.name);
    // Names are compared case-sensitively and as a whole, so a renamed method shows up here even
    // when its body is unchanged.
    for (const auto* name : { "Initialize", "Run", "applyStickings", "applyNoteheads", "stk_getTextForNoteRest",
                              "stk_toUpperCase", "stk_clearStickingTextObjectsAtPosition", "nh_findStickingAtPosition",
                              "nh_applyNoteheadsForNoteRest", "utils_noteRestInBassDrumPart", "constants_kAccentArtic" })
        EXPECT_TRUE (names.contains (name)) << "method " << name;

    // Fragments must match to the character, quotes and blanks included. The menu line holds the
    // tool's dated title, so a new date in the plug-in has to be entered here as well.
    for (const auto* contract : { "AddToPluginsMenu('Stickwise Tool 2025.11.18', 'Run');",
                                  "TSE.UserTriggerProduct('STW', '');",
                                  "'text.staff.space.percussion.stickings'",
                                  "'instrument.unpitched.drums.bass'" })
        EXPECT_TRUE (text.contains (contract)) << contract;
}

TEST_F (HostPluginFiles, LoopsmithTextHoldsItsContract)
{
    tsl::test::TempProgramTree tree;
    products::ProductMgr products;
    const auto text = products.getProduct ("LSM")->getHostPluginSource();
    ASSERT_TRUE (text.startsWith ("{\n"));
    EXPECT_EQ (tsl::test::lintHostPlugin (text).joinIntoString ("\n"), "");

    juce::StringArray names;
    for (const auto& method : tsl::test::parseHostPluginMethods (text))
        names.add (method.name);
    for (const auto* name : { "Initialize", "Run", "addRepeatPoint", "generateRepeats", "Constants_kRepMarkText",
                              "Location_fromTicksClamped", "Location_getScoreEndOutLoc", "Writer_generate" })
        EXPECT_TRUE (names.contains (name)) << "method " << name;

    // These are searched in the whole text, not in one method. A short fragment such as "return
    // 64;" therefore shows that the statement occurs somewhere, not which method returns it.
    for (const auto* contract : { "AddToPluginsMenu('Loopsmith Tool 2025.12.18', 'Run');",
                                  "TSE.UserTriggerProduct('LSM', '');",
                                  "'[RP]'",
                                  "'text.staff.plain'",
                                  "'line.staff.dashed.vertical'",
                                  "'optimize_staff_spacing'",
                                  "'SuppressDodge'",
                                  "return 64;",
                                  "TSE.math_round(",
                                  "TSE.safeArg(args, 'numRepeats')",
                                  "TSE.safeArg(args, 'dashedLines')",
                                  "TSE.selection_findTopStartLocation(" })
        EXPECT_TRUE (text.contains (contract)) << contract;
}

TEST_F (HostPluginFiles, VennickTextHoldsItsContract)
{
    tsl::test::TempProgramTree tree;
    products::ProductMgr products;
    const auto text = products.getProduct ("VNT")->getHostPluginSource();
    ASSERT_TRUE (text.startsWith ("{\n"));
    EXPECT_EQ (tsl::test::lintHostPlugin (text).joinIntoString ("\n"), "");

    juce::StringArray names;
    for (const auto& method : tsl::test::parseHostPluginMethods (text))
        names.add (method.name);
    for (const auto* name : { "Initialize", "Run", "apply", "boxedTextsRight_forScore", "boxedTextsUp_forScore",
                              "optimizeScore", "resetSpaces_forScore", "resetSpaces_forPart", "utils_moveToDy",
                              "utils_findRehearsalMark", "utils_getFirstBoxedSystemText" })
        EXPECT_TRUE (names.contains (name)) << "method " << name;

    // The quoted words are found only with their single quotes: 'Optimize' does not match inside
    // 'optimize_staff_spacing' or a method name such as optimizeScore.
    for (const auto* contract : { "AddToPluginsMenu('Vennick Tool 2025.9', 'Run');",
                                  "TSE.UserTriggerProduct('VNT', '');",
                                  "TSE.utils_PayloadToDictionary(payload)",
                                  "args['applyToAll'] = '1'",
                                  "'ResetSpaces'", "'Optimize'", "'BoxedTextsRight'", "'BoxedTextsUp'",
                                  "'text.system.boxed'", "'RehearsalMark'", "'SystemTextItem'",
                                  "'align_horizontally'", "'align_vertically'", "'select_all'",
                                  "'optimize_staff_spacing'", "'move_object_up'", "'move_object_down'",
                                  "TSE.math_truncDiv(" })
        EXPECT_TRUE (text.contains (contract)) << contract;
}

TEST (HostPluginTexts, LintPassesAWellFormedSample)
{
    EXPECT_EQ (tsl::test::lintHostPlugin (validPlugin).joinIntoString ("\n"), "");
    const auto methods = tsl::test::parseHostPluginMethods (validPlugin);
    // An ASSERT, because the next line indexes the third method and must not run on a shorter
    // list.
    ASSERT_EQ (methods.size(), 3);
    // Methods come in the order of the text, so index 2 is helper. Its list "(count, text)" is
    // split at the comma, and the blank after it is not part of the second name.
    EXPECT_EQ (methods[2].parameters, juce::StringArray ({ "count", "text" }));
}

TEST (HostPluginTexts, LintRejectsBrokenSamples)
{
    // Pairs a broken text with a fragment of the message it must cause. Other problems may be
    // reported beside it, since one fault can lead to several.
    struct Case
    {
        const char* what;
        juce::String text;
        const char* problem;
    };
    // Most cases change one spot. "helpr(1," touches the call alone, as the definition is spelled
    // with a quote after the name. Removing the ')' after 'a(b' leaves one '(' open, because the
    // one inside the string does not count. For the closing brace the final line end is trimmed
    // first; otherwise dropping the last character would remove that line end and leave the brace.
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
        // The problems are joined into one text, so a fragment is found in whichever entry holds
        // it, and a failure prints the full list.
        const auto problems = tsl::test::lintHostPlugin (c.text).joinIntoString ("\n");
        EXPECT_TRUE (problems.contains (c.problem)) << "problems: " << problems;
    }
}

TEST_F (HostPluginFiles, KeyshiftTextHoldsItsContract)
{
    tsl::test::TempProgramTree tree;
    products::ProductMgr products;
    auto* keyshift = products.getProduct ("KSH");
    // Stops here if the product is not known, because the pointer is used on the next line.
    ASSERT_NE (keyshift, nullptr);
    const auto text = keyshift->getHostPluginSource();
    ASSERT_TRUE (text.startsWith ("{\n"));
    EXPECT_EQ (keyshift->getHostPluginFile().getFileName(), "TSL_Keyshift.plg");

    // Maps a method's name to its body, so a clause can be tied to the method it belongs in.
    // StringPairArray ignores case in its keys by default: two methods differing only in case
    // would share an entry, and the later body would replace the earlier.
    juce::StringPairArray bodies;
    for (const auto& method : tsl::test::parseHostPluginMethods (text))
        bodies.set (method.name, method.body);

    // A fragment and the method whose body must contain it. The same fragment elsewhere in the
    // plug-in does not satisfy the clause.
    struct Clause
    {
        const char* method;
        const char* text;
    };
    // Clauses that span lines match only if the body keeps LF line ends and has no indentation.
    // The payload is put together with Chr(34), the double quote, because a raw one inside a body
    // is something the lint rejects. With srcKeyName "D" and a true flag it reads
    // {"srcKeyName":"D","srcKeyIsMajor":1,}.
    const Clause clauses[] = {
        { "Initialize", "AddToPluginsMenu('Keyshift 2025.6', 'Run');" },
        { "Run", "if (score.Selection.IsPassage = false) {\nreturn null;\n}" },
        { "Run", "ksh_storeWorkingMusic(score);\nTSE.UserTriggerProduct('KSH', ksh_sourceKeyPayload());" },
        // {"srcKeyName":"<key>","srcKeyIsMajor":<1|0>,} with the comma before the brace.
        { "ksh_sourceKeyPayload", "return '{' & Chr(34) & 'srcKeyName' & Chr(34) & ':' & Chr(34) & working.srcKeyName & Chr(34) & ',' & "
                                  "Chr(34) & 'srcKeyIsMajor' & Chr(34) & ':' & isMajor & ',}';" },
        { "ksh_sourceKeyPayload", "isMajor = 0;\nif (working.srcKeyIsMajor) {\nisMajor = 1;\n}" },
        { "ksh_storeWorkingMusic", "TSE.SendMessage('KSH.UPDATE_SOURCE_KEY', ksh_sourceKeyPayload());" },
        { "ksh_storeWorkingMusic", "ksh_isPercussionStaff(noteRest.ParentBar.ParentStaff) = false" },
        { "ksh_isPercussionStaff", "return staff.InitialInstrumentType.Category = 1;" },
        { "Apply", "request = TSE.utils_PayloadToDictionary(args);" },
        { "Apply", "if (subAction = 'InsertSignature') {" },
        { "Apply", "if (subAction = 'TransposeMusic') {" },
        { "Apply", "if (subAction = 'Play') {" },
        { "Apply", "MessageBox('Error: destKey not found');" },
        { "Apply", "if (ksh_selectionChanged(score) or mode = 'I') {\nksh_storeWorkingMusic(score);\n}" },
        { "ksh_insertSignature", "bar.AddKeySignatureFromText(0, keyName, isMajor);" },
    };
    for (const auto& clause : clauses)
    {
        SCOPED_TRACE (clause.method);
        // Looking up an unknown key gives an empty text, and the next check would then fail
        // without saying why. This ASSERT names the method that is absent and ends the test, so
        // later clauses are not tried.
        ASSERT_TRUE (bodies.containsKey (clause.method));
        EXPECT_TRUE (bodies[clause.method].contains (clause.text)) << clause.text;
    }
    // Searched in the whole text, so the name may not turn up in a string or a comment either.
    EXPECT_FALSE (text.contains ("trWrittenSig")) << "no method reads it";
    EXPECT_FALSE (text.contains ("autoPlay"));
}

TEST_F (HostPluginFiles, StridelineTextHoldsItsContract)
{
    tsl::test::TempProgramTree tree;
    products::ProductMgr products;
    auto* product = products.getProduct ("SDL");
    ASSERT_NE (product, nullptr);
    const auto text = product->getHostPluginSource();
    ASSERT_TRUE (text.startsWith ("{\n"));
    EXPECT_EQ (tsl::test::lintHostPlugin (text).joinIntoString ("\n"), "");

    // Keeps whole methods, since the checks below need parameters as well as bodies. A later
    // method of the same name would replace an earlier one.
    std::map<juce::String, tsl::test::PluginMethod> methods;
    for (const auto& method : tsl::test::parseHostPluginMethods (text))
        methods[method.name] = method;
    // These counts have to come before the lookups with operator[], which inserts an empty method
    // for an unknown name. If Boot were absent, its parameter check below would pass on such an
    // empty entry; the count is what reports it.
    for (const auto* name : { "Initialize", "Run", "Fetch", "Apply", "Boot", "Strideline_encodeSelection",
                              "JSON_encodeSelectionScore", "JSON_encodeSelectionBars", "JSON_encodeSelectionStaves",
                              "JSON_encodeSelectionStaffBars", "JSON_encodeBarChords", "JSON_encodeChordPitches",
                              "JSON_getPitchesForChord", "PayloadProt_writeNotes", "PayloadProt_removeBarNotes" })
        EXPECT_EQ (methods.count (name), 1u) << "method " << name;

    EXPECT_TRUE (methods["Initialize"].body.contains ("AddToPluginsMenu('Strideline 2025.2', 'Run');"));
    EXPECT_TRUE (methods["Run"].body.contains ("TSE.UserTriggerProduct('SDL', Strideline_encodeSelection());"));
    EXPECT_TRUE (methods["Boot"].parameters.isEmpty());
    EXPECT_EQ (methods["Apply"].parameters, juce::StringArray ({ "args" }));

    // Fetch answers with the passage, then lets Tessarel's wait take it.
    const auto& fetch = methods["Fetch"].body;
    // indexOf gives -1 when nothing is found, so the position is checked against 0 first. Without
    // that, an absent SendMessage would leave -1 here, and the order check would pass for an
    // AutoConsumeNextMessage found at any position.
    const auto sent = fetch.indexOf ("TSE.SendMessage('SDL.RE_FETCH', ");
    EXPECT_GE (sent, 0);
    EXPECT_GT (fetch.indexOf ("TSE.AutoConsumeNextMessage();"), sent);

    EXPECT_TRUE (methods["Strideline_encodeSelection"].body.contains ("Sibelius.MessageBox('Please select a passage first');"));
    // Pins the fixed offsets of one chord: with a root of 60 the pitches pushed are 60, 64, 68,
    // 70, 73 and 78. The check after it requires that the host's own chord pitches are used in the
    // method too.
    EXPECT_TRUE (methods["JSON_getPitchesForChord"].body.contains (
        "pitches.Push(root + 0, root + 4, root + 8, root + 10, root + 13, root + 18);"));
    EXPECT_TRUE (methods["JSON_getPitchesForChord"].body.contains ("GetChromaticPitchesOfChordInClosePosition(true)"));

    // The chord name goes through the escaping of quote (Chr(34)) and backslash (Chr(92)).
    EXPECT_TRUE (methods["JSON_encodeBarChords"].body.contains ("JSON_quote(JSON_escapeString(chord.ChordNameAsPlainText))"));
    const auto& escape = methods["JSON_escapeString"].body;
    EXPECT_TRUE (escape.contains ("quote = Chr(34);") && escape.contains ("backslash = Chr(92);"));
    EXPECT_TRUE (escape.contains ("if (c = quote or c = backslash) {\nescaped = escaped & backslash;\n}"));

    // The passage's keys in the order Tessarel reads them.
    for (const auto* key : { "JSON_quote('bars')", "JSON_quote('length')", "JSON_quote('staves')", "JSON_quote('chordSymbols')",
                             "JSON_quote('pos')", "JSON_quote('name')", "JSON_quote('chromBass')", "JSON_quote('diatBass')",
                             "JSON_quote('pitches')" })
        EXPECT_TRUE (text.contains (key)) << key;
}

TEST_F (HostPluginFiles, SplitwaveTextHoldsItsContract)
{
    tsl::test::TempProgramTree tree;
    products::ProductMgr products;
    auto* product = products.getProduct ("SPW");
    ASSERT_NE (product, nullptr);
    const auto text = product->getHostPluginSource();
    ASSERT_TRUE (text.startsWith ("{\n"));
    EXPECT_EQ (tsl::test::lintHostPlugin (text).joinIntoString ("\n"), "");

    juce::StringArray names;
    for (const auto& method : tsl::test::parseHostPluginMethods (text))
        names.add (method.name);
    // Names in three styles occur side by side, and the list follows the plug-in's spelling
    // exactly: GetScoreFolder and removeStem are not interchangeable with other capitalisations.
    for (const auto* name : { "Initialize", "Run", "addStemFromSelection", "removeStem", "exportStems", "GetScoreFolder",
                              "core_setStaffStemId", "core_removeStemIdTagFromScore", "core_removeStemIdTagFromStaff",
                              "IsStaffInStem", "SelectStavesWithStemId", "utils_audioExtension" })
        EXPECT_TRUE (names.contains (name)) << "method " << name;

    // The trigger sends the score folder and the stored state as one text with '|' between them.
    // The stem tag is built around the id, so an id of 3 gives ~[stem_id:3]; a changed prefix or
    // bracket would no longer fit this form.
    for (const auto* contract : { "AddToPluginsMenu('Splitwave 2025.9', 'Run');",
                                  "TSE.UserTriggerProduct('SPW', GetScoreFolder(score) & '|' & TSE.GetScoreState(score, 'Splitwave'));",
                                  "'~[stem_id:' & stemId & ']'",
                                  "'text.staff.plain'",
                                  "MessageBox('No stems found');",
                                  "TSE.SendMessage('SPW.STEM_EXPORT_STATUS', payload);",
                                  "core_sendStemStatus(id, 'Processing', '');",
                                  "core_sendStemStatus(id, 'Exported', TSE.file_normalizePath(destination));",
                                  "CreateDictionary('stemId', newStemId, 'name', names, 'staffCount', count)",
                                  "TSE.safeArg(args, 'newStemId')" })
        EXPECT_TRUE (text.contains (contract)) << contract;

    // Each stem is reported as Processing before it is rendered and Exported after.
    const auto exportBody = text.fromFirstOccurrenceOf ("\texportStems \"", false, false);
    // The slice searched starts after the header of exportStems and runs to the end of the whole
    // text, not just to the end of that method. Each position is the first occurrence from there
    // on.
    const auto processing = exportBody.indexOf ("'Processing'");
    const auto render = exportBody.indexOf ("score.SaveAsAudio(");
    const auto exported = exportBody.indexOf ("'Exported'");
    // The chain also proves that the later two were found: a position of -1 for render or exported
    // cannot be greater than one that is at least 0.
    EXPECT_TRUE (processing >= 0 && processing < render && render < exported);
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

    // The fragments mix complete statements with openings such as "TSE.utils_GetNoteDy(", which
    // leave the arguments free to change. Where the arguments are spelled out, as for
    // utils_FindRealBarAndPos, they are pinned too.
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
    // Walks from one "TSE." to the next; at + 1 makes sure the search moves on. Skipping the four
    // characters of the prefix and cutting at the parenthesis turns "TSE.utils_GetNoteDy(note)"
    // into "utils_GetNoteDy". A name used repeatedly is kept once.
    for (auto at = text.indexOf ("TSE."); at >= 0; at = text.indexOf (at + 1, "TSE."))
        calls.addIfNotAlreadyThere (text.substring (at + 4).upToFirstOccurrenceOf ("(", false, false));
    // Sorted with case taken into account, so capitals come before small letters and
    // UserTriggerProduct stands first. The expected text below must follow the same order.
    calls.sort (false);
    EXPECT_EQ (calls.joinIntoString (" "), "UserTriggerProduct selection_findTopStartLocation utils_FindRealBarAndPos "
                                           "utils_GetNoteDy utils_GetTicksDistanceForObjects utils_PayloadToDictionary");
}

TEST_F (HostPluginFiles, BowchartTextHoldsItsContract)
{
    tsl::test::TempProgramTree tree;
    products::ProductMgr products;
    const auto text = products.getProduct ("BWC")->getHostPluginSource();
    ASSERT_TRUE (text.startsWith ("{\n"));
    EXPECT_EQ (tsl::test::lintHostPlugin (text).joinIntoString ("\n"), "");

    juce::StringArray names;
    for (const auto& method : tsl::test::parseHostPluginMethods (text))
        names.add (method.name);
    // Compares the complete list in text order, unlike the tests that look for single names: an
    // added, removed or moved method fails here.
    EXPECT_EQ (names, (juce::StringArray { "Initialize", "Run", "insertDiagram", "diagram_insertDiagram", "diagram_clearDiagramIfPresent",
                                           "diagram_sizeToRatio", "diagram_displaceXForSize" }));

    // The size names are tied to their ratios: 1.30 for Small, 1.63 for Default and 2.7 for Big.
    // The sideways shift is computed from a ratio, so 1.30 gives -8.905 and 2.7 gives -18.495,
    // while displaceY is a fixed 16. Changing a ratio therefore also changes the shift worked out
    // from it.
    for (const auto* contract : { "AddToPluginsMenu('Bowchart Tool 2025.12.8', 'Run');",
                                  "TSE.UserTriggerProduct('BWC', '');",
                                  "TSE.safeArg(arg, 'fingering')", "TSE.safeArg(arg, 'diagramSize')", "TSE.safeArg(arg, 'svgContent')",
                                  "TSE.selection_findTopStartLocation(", "TSE.file_getTempFolder() & '/Bowchart'",
                                  "TSE.file_createOrReplaceWithContent(", "'/temp_diagram.svg'",
                                  "if (diagramSize = 'Small') {\nreturn 1.30;", "if (diagramSize = 'Default') {\nreturn 1.63;",
                                  "if (diagramSize = 'Big') {\nreturn 2.7;", "return -(6.85 * ratio);", "displaceY = 16;",
                                  "'graphic_rotate_270'", "'optimize_staff_spacing'",
                                  "'Error: Failed to create the temporary folder: ' & folderPath" })
        EXPECT_TRUE (text.contains (contract)) << contract;
}

TEST_F (HostPluginFiles, PagewrightTextHoldsItsContract)
{
    tsl::test::TempProgramTree tree;
    products::ProductMgr products;
    const auto text = products.getProduct ("PGW")->getHostPluginSource();
    ASSERT_TRUE (text.startsWith ("{\n"));
    EXPECT_EQ (tsl::test::lintHostPlugin (text).joinIntoString ("\n"), "");

    std::map<juce::String, tsl::test::PluginMethod> methods;
    for (const auto& method : tsl::test::parseHostPluginMethods (text))
        methods[method.name] = method;
    // A count of 1 is needed before the lookups by name below, which would quietly add an empty
    // method for a name that is not there.
    for (const auto* name : { "Initialize", "Run", "init", "applyLayoutScript", "setPageCount", "setPageBarCount", "setPageFirstBar" })
        EXPECT_EQ (methods.count (name), 1u) << "method " << name;
    // These methods take a single parameter, from which their values are read by key. An added
    // parameter fails here even if it comes after args.
    for (const auto* name : { "init", "applyLayoutScript", "setPageCount", "setPageBarCount", "setPageFirstBar" })
        EXPECT_EQ (methods[name].parameters, juce::StringArray { "args" }) << "method " << name;

    // The break types written: middle of system, end of system, end of page.
    const struct
    {
        // The method expected to supply a break type, and the one statement its body must consist
        // of.
        const char* method;
        const char* returns;
    } breakTypes[] { { "constants_kMiddleOfSystem", "return 1;" }, { "constants_kEndOfSystem", "return 2;" }, { "constants_kEndOfPage", "return 4;" } };
    // Braces and outer white space are stripped, so a body of "{\nreturn 4;\n}" is compared as
    // "return 4;". Because the rest must be equal, a further statement in the body fails as well.
    for (const auto& b : breakTypes)
        EXPECT_EQ (methods[b.method].body.removeCharacters ("{}").trim(), b.returns) << b.method;

    // The values for moving a page's first bar are nested: 'aux' is read from args, and
    // previousPageFirstBar, newFirstBar and pageLastBar are then read from aux. A page entry
    // starts with a barCount and a systemCount of 1, since the bar that opens it is already
    // counted.
    for (const auto* contract : { "AddToPluginsMenu('Pagewright 2025.8', 'Run');",
                                  "TSE.UserTriggerProduct('PGW', payload);",
                                  "TSE.utils_DictionaryToJson(CreateDictionary('pageCount', pageCount))",
                                  "Sibelius.ExecuteCommand('unlock_format');",
                                  "Sibelius.ExecuteCommand('make_into_page');",
                                  "bar.BreakType = breakType;",
                                  "TSE.math_ceilDiv(excess, pageCount)",
                                  "TSE.safeArg(args, 'pageList')",
                                  "TSE.safeArg(args, 'pageCount')",
                                  "TSE.safeArg(args, 'pageFirstBar')",
                                  "TSE.safeArg(args, 'pageLastBar')",
                                  "TSE.safeArg(args, 'nextPageLastBar')",
                                  "TSE.safeArg(args, 'aux')",
                                  "TSE.safeArg(aux, 'previousPageFirstBar')",
                                  "TSE.safeArg(aux, 'newFirstBar')",
                                  "TSE.safeArg(aux, 'pageLastBar')",
                                  "CreateDictionary('pageCount', score.PageCount, 'pageList', pageList)",
                                  "CreateDictionary('index', bar.OnNthPage, 'firstBar', bar.BarNumber, 'barCount', 1, 'systemCount', 1)" })
        EXPECT_TRUE (text.contains (contract)) << contract;

    // Every method that changes the score turns its redraw on again before each return.
    for (const auto* name : { "applyLayoutScript", "setPageCount", "setPageBarCount", "setPageFirstBar" })
    {
        SCOPED_TRACE (name);
        const auto body = methods[name].body;
        // The scan starts where redraw is first switched off. A return above that point leaves the
        // score's redraw untouched and is not examined.
        const auto off = body.indexOf ("score.Redraw = false;");
        // An ASSERT, since without the statement there is no starting point and the scan below
        // would have nothing meaningful to read.
        ASSERT_GE (off, 0);
        // Starts as false because the text scanned begins with the line that turns redraw off.
        auto redrawOn = false;
        // Lines are taken in text order without following branches. The last assignment above a
        // return decides: false, then true, then return passes, while a second return after
        // another "score.Redraw = false;" fails.
        for (const auto& line : juce::StringArray::fromLines (body.substring (off)))
        {
            // An assignment of anything other than exactly true counts as off.
            if (line.startsWith ("score.Redraw = "))
                redrawOn = line == "score.Redraw = true;";
            // A return is recognised only at the start of a line, so the plug-in's bodies have to
            // stay without indentation for this check to see it.
            if (line.startsWith ("return"))
            {
                EXPECT_TRUE (redrawOn) << line;
            }
        }
    }

    juce::StringArray calls;
    for (auto at = text.indexOf ("TSE."); at >= 0; at = text.indexOf (at + 1, "TSE."))
        calls.addIfNotAlreadyThere (text.substring (at + 4).upToFirstOccurrenceOf ("(", false, false));
    calls.sort (false);
    // The list also covers math_truncDiv, which has no fragment of its own above. A call to a
    // further TSE method fails here until its name is added in sorted place.
    EXPECT_EQ (calls.joinIntoString (" "), "UserTriggerProduct math_ceilDiv math_truncDiv safeArg utils_DictionaryToJson");
}

TEST_F (HostPluginFiles, CedarwindTextHoldsItsContract)
{
    tsl::test::TempProgramTree tree;
    products::ProductMgr products;
    auto* product = products.getProduct ("CDW");
    ASSERT_NE (product, nullptr);
    const auto text = product->getHostPluginSource();
    ASSERT_TRUE (text.startsWith ("{\n"));
    EXPECT_EQ (tsl::test::lintHostPlugin (text).joinIntoString ("\n"), "");

    juce::StringArray names;
    for (const auto& method : tsl::test::parseHostPluginMethods (text))
        names.add (method.name);
    // This plug-in defines its own safeArg, so the fragments below use it without the TSE prefix,
    // and it does not appear among the TSE calls at the end.
    for (const auto* name : { "Initialize", "Run", "insertDiagram", "autoInsert", "autoInsertApply", "selectDiagrams",
                              "safeArg", "utils_findSelectionStartLocation", "utils_insertDiagram",
                              "utils_clearDiagramIfPresent", "utils_showGraphicInParts", "ScoreToVarEncoder",
                              "ScoreToVarEncoder_notesInSelectionToArray", "SvgBuilder", "SvgBuilder_buildDiagram",
                              "SvgBuilder_getHolesXml", "SvgBuilder_getHoleXml", "SvgBuilder_getHoleXmlCenterY" })
        EXPECT_TRUE (names.contains (name)) << "method " << name;

    // One path, split over three literals that the compiler joins without adding anything. The
    // blank at the end of the second piece separates two numbers and must stay.
    const auto outline = "M9 6.15l.14.16a22.89 22.89 0 0 1 2.6 3.86V54.28H2.42V10.17A22.31 22.31 0 0 1 5 6.31l.14-.16A3.84 "
                         "3.84 0 0 0 9 6.15m.12-1.37a2.82 2.82 0 0 1-2.05.89 2.78 2.78 0 0 1-2-.89c-.26.28-.53.58-.79.89A23.25 "
                         "23.25 0 0 0 1.42 9.92V55.28H12.76V9.92A22.85 22.85 0 0 0 9.92 5.67c-.26-.31-.52-.61-.78-.89Z";
    // In these literals \\' stands for a backslash and a quote in the plug-in text, where the
    // quote lies inside a single-quoted string. The hole centres follow from the dictionary: the
    // step is 2 * 2.5 + 1.5 = 6.5, so index 0 lies at 13, index 1 at 19.5 and index 5 at 45.5,
    // before the extra offsets of 3.5, 6 and 3 are added where they apply.
    for (const auto* contract : { "AddToPluginsMenu('Cedarwind 2025.11.25', 'Run');",
                                  "TSE.UserTriggerProduct('CDW', '');",
                                  "'An error occured. Argument ' & quote & name & quote & ' could not be found.'",
                                  "quote = Chr(39);",
                                  "safeArg(args, 'fingering')", "safeArg(args, 'fluteType')", "safeArg(args, 'fingerings')",
                                  "viewBox=\\'0 0 11.34 50.49\\'", outline, "transform=\\'translate(-1.42 -4.78)\\'",
                                  "cx=\\'7.09\\'", "'M7.06,' & (cy + 2.2) & 'a2.34,2.34,0,0,1,0-4.67Z",
                                  "CreateDictionary('kHoleTopMargin', 13, 'kHoleRadius', 2.5, 'kHoleGap', 1.5)",
                                  "cy = builder.kHoleTopMargin + index * (2 * builder.kHoleRadius + builder.kHoleGap);",
                                  "cy = cy + 3.5;", "cy = cy + 6;", "cy = cy + 3;",
                                  "'/Cedarwind'", "'/temp_diagram.svg'", "'optimize_staff_spacing'",
                                  "'Error: Failed to create the temporary folder: '",
                                  "bar.AddGraphic(file, position, true, 0, 8, 2.0);", "'Graphic'" })
        EXPECT_TRUE (text.contains (contract)) << contract;

    // The TSE calls are those of the fixed plug-in's table and no others.
    juce::StringArray calls;
    // The search starts again one character after the last hit, and the loop ends when indexOf
    // returns -1.
    for (auto at = text.indexOf ("TSE."); at >= 0; at = text.indexOf (at + 1, "TSE."))
        calls.addIfNotAlreadyThere (text.substring (at + 4).upToFirstOccurrenceOf ("(", false, false));
    calls.sort (false);
    // The names are joined with blanks into one text, so a surplus or absent call is visible in
    // the failure message. Capitals sort before small letters, which puts UserTriggerProduct
    // first.
    EXPECT_EQ (calls.joinIntoString (" "), "UserTriggerProduct file_createOrReplaceWithContent file_getTempFolder music_getMidiPitchOctave");
}
