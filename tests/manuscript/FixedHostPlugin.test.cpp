// The fixed host plug-in "TSE" run in the ManuScript interpreter, against a fake Sibelius
// and real mailbox files.

#include "hostsim/manuscript/FakeSibelius.h"
#include "hostsim/manuscript/Interpreter.h"
#include "support/PluginLint.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

using manuscript::Value;

namespace
{
std::string readFile (const std::filesystem::path& file)
{
    std::ifstream in (file, std::ios::binary);
    return { std::istreambuf_iterator<char> (in), {} };
}

// Replaces what the file held. The unnamed stream is closed at the end of the statement, so the
// plug-in finds the complete text when it is called next.
void writeFile (const std::filesystem::path& file, const std::string& text)
{
    std::ofstream (file, std::ios::binary) << text;
}

std::string tseText() { return readFile (std::filesystem::path (TSL_PLUGIN_TEXTS_DIR) / "TSE.plg"); }

// TSE loaded from the root of a Tessarel tree of its own (<root>/TSE.plg, <root>/bin/temp).
class FixedHostPlugin : public ::testing::Test
{
protected:
    // Builds a mailbox folder of its own for each test and loads TSE as if it lay at the root of
    // that tree. The launcher only reports success, so a test can count start requests in
    // sibelius->launched without a program being run.
    FixedHostPlugin()
    {
        std::filesystem::remove_all (root);
        std::filesystem::create_directories (mailbox);
        sibelius->activeScore = manuscript::makeDrumScore();
        sibelius->launcher = [] (const std::string&)
        { return true; };
        interpreter.setSibelius (sibelius);
        interpreter.load ("TSE", tseText(), (root / "TSE.plg").string());
    }

    ~FixedHostPlugin() override { std::filesystem::remove_all (root); }

    Value call (const std::string& method, std::vector<Value> args = {}) { return interpreter.call ("TSE", method, std::move (args)); }

    // A dictionary built by the plug-in itself.
    Value dictionary (const std::string& createArguments)
    {
        // The arguments are pasted into ManuScript source, so "'n', 21" becomes return
        // CreateDictionary('n', 21);. The method body stands between double quotes, so a raw
        // double quote would end it early; the tests write Chr(34) instead. Each call loads Maker
        // anew with the next body.
        interpreter.load ("Maker", "{\n\tmake \"() {\nreturn CreateDictionary(" + createArguments + ");\n}\"\n}\n");
        return interpreter.call ("Maker", "make");
    }

    const std::filesystem::path root = std::filesystem::temp_directory_path() / ("tse-" + std::to_string (::getpid()));
    const std::filesystem::path mailbox = root / "bin" / "temp";
    std::shared_ptr<manuscript::FakeSibelius> sibelius = std::make_shared<manuscript::FakeSibelius>();
    manuscript::Interpreter interpreter;
};
} // namespace

TEST_F (FixedHostPlugin, PassesThePluginLintAndAddsItsMenuEntry)
{
    EXPECT_EQ (tsl::test::lintHostPlugin (tseText()).joinIntoString ("\n"), "");
    // Each method name in the fixed list has to exist in TSE's text; the trace names the one that
    // does not.
    for (const auto& method : tsl::test::getFixedHostPluginMethods())
    {
        SCOPED_TRACE (method);
        EXPECT_NE (interpreter.findPlugin ("TSE")->findMethod (method.toStdString()), nullptr);
    }
    call ("Initialize");
    ASSERT_EQ (interpreter.getMenuEntries().size(), 1u);
    EXPECT_EQ (interpreter.getMenuEntries()[0].method, "Run");
}

TEST_F (FixedHostPlugin, TurnsAPayloadIntoADictionary)
{
    // Parts are split at '|' and each part at its first ':', so "time:12:30" keeps "12:30" as its
    // value. A part without a colon or without a name is dropped, while an empty value is kept.
    const struct
    {
        const char* payload;
        const char* json;
    } cases[] = {
        { "", "{}" },
        { "subAction:InsertSignature|mode:interval", R"({"subAction":"InsertSignature","mode":"interval"})" },
        { "key:C|isMajor:1", R"({"key":"C","isMajor":1})" },
        { "time:12:30|empty:|noColon|", R"({"time":"12:30","empty":""})" },
        { ":nameless|a:b", R"({"a":"b"})" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.payload);
        // Read back as JSON, which checks the order of the entries along with their values, since
        // a dictionary keeps its entries in the order they were first set.
        const auto dictionary = call ("utils_PayloadToDictionary", { Value (c.payload) });
        EXPECT_EQ (call ("utils_DictionaryToJson", { dictionary }).toString(), c.json);
    }
}

TEST_F (FixedHostPlugin, WritesJsonWithEscapes)
{
    const struct
    {
        const char* name;
        std::string createArguments;
        std::string json;
    } cases[] = {
        { "numbers and texts", "'n', 3, 'x', -1.5, 'name', 'Cmaj7', 'zero', '0', 'padded', '007'", R"({"n":3,"x":-1.5,"name":"Cmaj7","zero":0,"padded":"007"})" },
        { "quote and backslash", "'text', 'say ' & Chr(34) & 'hi' & Chr(34) & ' ' & Chr(92)", R"({"text":"say \"hi\" \\"})" },
        { "control characters", "'lines', 'a' & Chr(10) & 'b' & Chr(13) & Chr(9) & Chr(1)", R"({"lines":"a\nb\r\t\u0001"})" },
        { "null and nesting", "'none', null, 'list', CreateSparseArray(1, 'two'), 'inner', CreateDictionary('k', 'v')", R"({"none":null,"list":[1,"two"],"inner":{"k":"v"}})" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (call ("utils_DictionaryToJson", { dictionary (c.createArguments) }).toString(), c.json);
    }
}

TEST_F (FixedHostPlugin, RoundsAndDividesWithNegatives)
{
    // Halves round away from zero (-2.5 gives -3). For -7 / 2 = -3.5 both divisions give -3, but
    // for 3.5 truncDiv gives 3 and ceilDiv 4; truncDiv by 0 gives 0. The octave is the pitch
    // divided by 12, rounded down, less 1: 59 gives 4 - 1 = 3.
    const struct
    {
        const char* method;
        Value a;
        Value b;
        long long expected;
    } cases[] = {
        { "math_round", 2.5, {}, 3 },
        { "math_round", 2.49, {}, 2 },
        { "math_round", -2.5, {}, -3 },
        { "math_round", -2.4, {}, -2 },
        { "math_round", 7, {}, 7 },
        { "math_truncDiv", 7, 2, 3 },
        { "math_truncDiv", -7, 2, -3 },
        { "math_truncDiv", 7, -2, -3 },
        { "math_truncDiv", -7, -2, 3 },
        { "math_truncDiv", 6, 3, 2 },
        { "math_truncDiv", 5, 0, 0 },
        { "math_ceilDiv", 7, 2, 4 },
        { "math_ceilDiv", -7, 2, -3 },
        { "math_ceilDiv", 7, -2, -3 },
        { "math_ceilDiv", -7, -2, 4 },
        { "math_ceilDiv", 6, 3, 2 },
        { "music_getMidiPitchOctave", 60, {}, 4 },
        { "music_getMidiPitchOctave", 59, {}, 3 },
        { "music_getMidiPitchOctave", 71, {}, 4 },
        { "music_getMidiPitchOctave", 0, {}, -1 },
        { "music_getMidiPitchOctave", 127, {}, 9 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.method) + " " + c.a.toString() + " " + c.b.toString());
        std::vector<Value> args { c.a };
        // A null b marks a method with one parameter, which is then called with a alone.
        if (! c.b.isNull())
            args.push_back (c.b);
        const auto result = call (c.method, args);
        // Compared as text because toInt() would drop a fraction: a wrong 3.5 would pass as 3.
        EXPECT_EQ (result.toString(), std::to_string (c.expected));
    }
}

TEST_F (FixedHostPlugin, KeepsTheScoreStateStoredThroughTheMailbox)
{
    const auto score = Value (manuscript::ObjectPtr (sibelius->activeScore));
    EXPECT_EQ (call ("GetScoreState", { score, Value ("Splitwave") }).toString(), "");

    // The state itself contains a '|', a colon and double quotes. Only the bar after the product
    // name may separate, and everything behind it has to come back unchanged.
    const std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?> <SCORE_STATE exportFolder="/data|x"/>)";
    writeFile (mailbox / "guestOutbox.txt", "G1:TSE.StoreScoreState|Splitwave|" + xml + "\r\nG2:TSE.StoreScoreState|Other|b\r\n");
    // The result is the number of lines handled. Both products store into the same score, so the
    // checks below also show that one state does not overwrite the other.
    EXPECT_EQ (call ("HandleGuestRequest").toInt(), 2);

    EXPECT_EQ (call ("GetScoreState", { score, Value ("Splitwave") }).toString(), xml);
    EXPECT_EQ (call ("GetScoreState", { score, Value ("Other") }).toString(), "b");
    EXPECT_EQ (call ("GetScoreState", { score, Value ("Missing") }).toString(), "");
    EXPECT_EQ (readFile (mailbox / "hostCommState.txt"), "lastReceived=G2");
}

TEST_F (FixedHostPlugin, UserTriggerProductAppendsAHostLineAndStartsTessarel)
{
    // The program has processed host lines up to 4; the outbox still holds 3 and a withdrawn 5.
    writeFile (mailbox / "guestCommState.txt", "currentMessageId=G0\r\nlastReceived=H4");
    writeFile (mailbox / "hostOutbox.txt", "H3:REFRESH|a\r\nx5:REFRESH|b\r\n");

    // The new id has to be above every id already used: 4 was processed, and the outbox holds 3
    // and the withdrawn 5, so the next is 6. Using 5 again would give two messages the same
    // number.
    EXPECT_EQ (call ("UserTriggerProduct", { Value ("STW"), Value ("") }).toInt(), 6);
    EXPECT_EQ (call ("UserTriggerProduct", { Value ("SDL"), Value ("{\"bars\":[]}\nsecond line") }).toInt(), 7);

    // The earlier lines stay as they were and the new ones follow. The line break inside the
    // second payload has become a space, because each message must fit on one line.
    EXPECT_EQ (readFile (mailbox / "hostOutbox.txt"), "H3:REFRESH|a\r\nx5:REFRESH|b\r\nH6:STW.USER_TRIGGER|\r\nH7:SDL.USER_TRIGGER|{\"bars\":[]} second line\r\n");
    ASSERT_EQ (sibelius->launched.size(), 2u);
    EXPECT_EQ (sibelius->launched[0], (root / "bin" / "Tessarel").string());
}

TEST_F (FixedHostPlugin, HandsEachNewGuestLineToItsProductsPlugin)
{
    // Fetch answers and then calls AutoConsumeNextMessage, while Apply only answers. That call
    // makes the difference between the two start checks below.
    interpreter.load ("TSL_Strideline", "{\n"
                                        "\tFetch \"(args) {\nTSE.SendMessage('SDL.RE_FETCH', 'passage' & args);\nTSE.AutoConsumeNextMessage();\n}\"\n"
                                        "\tApply \"(args) {\nTSE.SendMessage('SDL.DONE', args);\n}\"\n"
                                        "}\n",
                      (root / "TSL_Strideline.plg").string());
    writeFile (mailbox / "hostCommState.txt", "lastReceived=G1");
    // G1 is passed over because it was already received, and "!note" is not a numbered guest line.
    // G3 names an unknown product and G4 an unknown method; both still count as handled, which
    // gives 3, and neither stops the lines after it.
    writeFile (mailbox / "guestOutbox.txt", "G1:SDL.Fetch|old\r\n!note\r\nG2:SDL.Fetch|\r\nG3:XYZ.Unknown|a\r\nG4:SDL.Missing|b\r\n");

    EXPECT_EQ (call ("HandleGuestRequest").toInt(), 3);
    EXPECT_EQ (readFile (mailbox / "hostOutbox.txt"), "H1:SDL.RE_FETCH|passage\r\n");
    EXPECT_EQ (readFile (mailbox / "hostCommState.txt"), "lastReceived=G4");
    EXPECT_TRUE (sibelius->launched.empty()) << "Tessarel waits for the answer: it is not started";

    // An answer that Tessarel does not wait for starts it once the lines are handled.
    writeFile (mailbox / "guestOutbox.txt", "G5:SDL.Apply|1#1:0,256,36|\r\n");
    EXPECT_EQ (call ("HandleGuestRequest").toInt(), 1);
    // The tool receives everything after the first '|', including the bar at the end of its
    // arguments.
    EXPECT_EQ (readFile (mailbox / "hostOutbox.txt"), "H1:SDL.RE_FETCH|passage\r\nH2:SDL.DONE|1#1:0,256,36|\r\n");
    EXPECT_EQ (sibelius->launched.size(), 1u);
}

TEST_F (FixedHostPlugin, CallMethodAnswersWithTheMessageIdAndTheResult)
{
    interpreter.load ("TSL_Sample", "{\n\tdouble \"(args) {\nreturn TSE.safeArg(args, 'n') * 2;\n}\"\n}\n", (root / "TSL_Sample.plg").string());
    const auto args = dictionary ("'n', 21");

    // The answer repeats the message id it was called with. An unknown method or plug-in gives a
    // null methodRes and not a script error, and a null argument stands for a call without
    // arguments.
    const struct
    {
        const char* name;
        std::vector<Value> call;
        const char* json;
    } cases[] = {
        { "a tool's method", { 7, "TSL_Sample", "double", args }, R"({"msgId":7,"methodRes":42})" },
        { "TSE's own method with no argument", { 8, "TSE", "connectRequest", Value() }, R"({"msgId":8,"methodRes":1})" },
        { "an unknown method", { 9, "TSL_Sample", "nothing", Value() }, R"({"msgId":9,"methodRes":null})" },
        { "an unknown plug-in", { 10, "TSL_None", "double", args }, R"({"msgId":10,"methodRes":null})" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto answer = call ("callMethod", c.call);
        EXPECT_EQ (call ("utils_DictionaryToJson", { answer }).toString(), c.json);
    }
}

TEST_F (FixedHostPlugin, FindsPlacesInTheScore)
{
    auto& score = *sibelius->activeScore;
    auto& staff = *score.staves[0];
    // A second bar of 1024 ticks, needed for the places and distances below that cross a bar line.
    staff.addBar (1024);
    const Value selection (manuscript::ObjectPtr (score.selection));
    EXPECT_EQ (call ("utils_DictionaryToJson", { call ("selection_findTopStartLocation", { selection }) }).toString(), R"({"topStaffNumber":1,"barNumber":1,"position":0})");
    score.selection->items.erase (score.selection->items.begin());
    // Given the score, the method looks at the score's selection. With the first selected item
    // removed the start moves to 256, although the note at 0 is still in the bar.
    EXPECT_EQ (call ("utils_DictionaryToJson", { call ("selection_findTopStartLocation", { Value (manuscript::ObjectPtr (sibelius->activeScore)) }) }).toString(), R"({"topStaffNumber":1,"barNumber":1,"position":256})");
    score.selection->items.clear();
    EXPECT_TRUE (call ("selection_findTopStartLocation", { selection }).isNull());

    const Value bar1 (manuscript::ObjectPtr (staff.bars[0]));
    // Counted from the start of bar 1: 1324 ticks are 1024 for bar 1 and 300 into bar 2. The
    // position 2048 is just past the last of the two bars and gives null.
    const auto inBar2 = call ("utils_FindRealBarAndPos", { bar1, 1024 + 300 });
    ASSERT_TRUE (inBar2.isObject());
    EXPECT_EQ (call ("utils_DictionaryToJson", { call ("safeArg", { inBar2, "position" }) }).toString(), "300");
    EXPECT_TRUE (call ("utils_FindRealBarAndPos", { bar1, 2048 }).isNull());

    const Value first (manuscript::ObjectPtr (staff.bars[0]->items[1]));
    const Value later (manuscript::ObjectPtr (staff.bars[1]->addNoteRest (512, 256)));
    // From 256 in bar 1 to 512 in bar 2: 768 ticks to the bar line and 512 after it make 1280.
    // With the objects swapped the distance is negative.
    EXPECT_EQ (call ("utils_GetTicksDistanceForObjects", { first, later }).toInt(), 1024 - 256 + 512);
    EXPECT_EQ (call ("utils_GetTicksDistanceForObjects", { later, first }).toInt(), -(1024 - 256 + 512));
}

TEST_F (FixedHostPlugin, AToolTextCallingAnUnknownTseMethodFailsWithItsPlace)
{
    interpreter.load ("TSL_Broken", "{\n\tRun \"() {\nx = 1;\nTSE.NoSuchMethod('a');\n}\"\n}\n");
    try
    {
        interpreter.call ("TSL_Broken", "Run");
        FAIL() << "no error";
    }
    catch (const manuscript::ScriptError& error)
    {
        EXPECT_STREQ (error.what(), "TSL_Broken.Run line 4: unknown method TSE.NoSuchMethod");
    }
}

TEST_F (FixedHostPlugin, CallMethodRunsStickwisesApplyStickingsOnTheScore)
{
    interpreter.load ("TSL_StickwiseTool", readFile (std::filesystem::path (TSL_PLUGIN_TEXTS_DIR) / "TSL_StickwiseTool.plg"));
    const auto answer = call ("callMethod", { 3, "TSL_StickwiseTool", "applyStickings", Value() });
    // The method returns nothing, so methodRes is null here just as for an unknown method. That it
    // ran is seen only from the score's change log.
    EXPECT_EQ (call ("utils_DictionaryToJson", { answer }).toString(), R"({"msgId":3,"methodRes":null})");

    const std::vector<std::string> expected {
        "staff 1 bar 1: AddText(0, 'r', 'text.staff.space.percussion.stickings')",
        "staff 1 bar 1: AddText(256, 'l', 'text.staff.space.percussion.stickings')",
        "staff 1 bar 1: AddText(512, 'R', 'text.staff.space.percussion.stickings')",
        "staff 1 bar 1: AddText(768, 'b', 'text.staff.space.percussion.stickings')",
    };
    EXPECT_EQ (*sibelius->activeScore->changes, expected);

    // Applied again, the letters replace the earlier ones; the noteheads then follow them.
    sibelius->activeScore->changes->clear();
    call ("callMethod", { 4, "TSL_StickwiseTool", "applyStickings", Value() });
    // Four deletions and four new texts: the earlier letters are removed, not doubled. The log is
    // cleared before each call so that it holds the changes of that call alone.
    EXPECT_EQ (sibelius->activeScore->changes->size(), 8u);
    EXPECT_EQ (sibelius->activeScore->changes->front(), "staff 1 bar 1: Delete text 'r' at 0");
    sibelius->activeScore->changes->clear();
    // Works from the letters the calls above left in the score, so it has to come after them. The
    // log has no entry for the 'b' at 768, and two for the 'R' at 512: a note style and an
    // articulation.
    call ("callMethod", { 5, "TSL_StickwiseTool", "applyNoteheads", Value() });
    EXPECT_EQ (*sibelius->activeScore->changes, (std::vector<std::string> { "staff 1 bar 1 at 0: NoteStyle = 0", "staff 1 bar 1 at 256: NoteStyle = 31",
                                                                            "staff 1 bar 1 at 512: NoteStyle = 0", "staff 1 bar 1 at 512: SetArticulation(5, true)" }));
}
