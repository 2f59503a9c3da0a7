// The ManuScript interpreter that runs the host plug-in texts in the tests.

#include "hostsim/manuscript/Interpreter.h"
#include "hostsim/manuscript/FakeSibelius.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>

#include <time.h>
#include <unistd.h>

using manuscript::Interpreter;
using manuscript::ScriptError;
using manuscript::Value;

namespace
{
// A plug-in with one method "f" whose body is the text (lines joined with "\n").
std::string pluginWith (const std::string& body, const std::string& parameters = "")
{
    return "{\n\tf \"(" + parameters + ") {\n" + body + "\n}\"\n}\n";
}

// Each call loads the body into a new interpreter, so no variable or plug-in carries over from one
// case to the next. The result comes back as text, which lets one table hold numbers, booleans and
// strings alike: true reads "1", false "0" and null is empty.
std::string run (const std::string& body)
{
    Interpreter interpreter;
    interpreter.load ("P", pluginWith (body));
    return interpreter.call ("P", "f").toString();
}

// Runs the action and gives the ScriptError's message. The text "no error" makes a case whose
// action passes fail with a readable difference. Exceptions of other types are not caught here and
// reach the test framework.
std::string errorOf (const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const ScriptError& error)
    {
        return error.what();
    }
    return "no error";
}
} // namespace

TEST (ManuScriptInterpreter, EvaluatesTheLanguage)
{
    // Several rows depend on how & joins its operands as text. In the dictionary row + binds
    // tighter, so 1 + 2 + 3 gives 6, then true and false add "1" and "0": "610". In the sparse
    // array row Push puts 3 at index 2 and writing index 5 stretches Length to 6, while the unset
    // index 4 reads as empty text: "6:3::6".
    const struct
    {
        const char* name;
        const char* body;
        // Compared as text, so "4.5" and "11" also fix how floats and integers are written out: an
        // integer result has no decimal point.
        const char* result;
    } cases[] = {
        { "integer arithmetic", "return 2 + 3 * 4 - 10 / 3;", "11" },
        { "division truncates toward zero", "return (0 - 7) / 2;", "-3" },
        { "modulo", "return 17 % 5;", "2" },
        { "floats", "return 1.5 * 3;", "4.5" },
        { "unary minus", "x = 4; return -x + -2;", "-6" },
        { "concatenation of numbers and strings", "return 'bar ' & 3 & ':' & 1.25;", "bar 3:1.25" },
        { "concatenation binds looser than plus", "return 'n' & 1 + 2;", "n3" },
        { "equality of text", "return 'ab' = 'ab' and 'ab' != 'ba';", "1" },
        { "numeric text equals the number", "return '12' = 12;", "1" },
        { "comparisons", "return (1 < 2) & (2 <= 2) & (3 > 4) & (3 >= 4);", "1100" },
        { "and or not", "return (true and not false) & (false or false);", "10" },
        { "null", "x = null; return x = null;", "1" },
        { "booleans", "return true & false;", "10" },
        { "strings with escapes", "return 'it\\'s';", "it's" },
        { "if else", "x = 3; if (x > 2) { return 'big'; } else { return 'small'; }", "big" },
        { "else if", "x = 1; if (x = 0) { return 'a'; } else if (x = 1) { return 'b'; } return 'c';", "b" },
        { "while", "i = 0; s = 0; while (i < 5) { s = s + i; i = i + 1; } return s;", "10" },
        { "for stops before the end", "s = ''; for i = 0 to 3 { s = s & i; } return s;", "012" },
        { "for with a negative step", "s = ''; for i = 3 to 0 step -1 { s = s & i; } return s;", "321" },
        { "switch", "x = 'b'; switch (x) { case ('a') { return 1; } case ('b', 'c') { return 2; } default { return 3; } }", "2" },
        { "switch default", "switch (9) { case (1) { return 1; } default { return 'd'; } }", "d" },
        { "sparse array", "a = CreateSparseArray(1, 2); a.Push(3); a[5] = 6; return a.Length & ':' & a[2] & ':' & a[4] & ':' & a[5];", "6:3::6" },
        { "for each over an array", "a = CreateSparseArray('x', 'y'); s = ''; for each v in a { s = s & v; } return s;", "xy" },
        { "dictionary", "d = CreateDictionary('a', 1); d.b = 2; d['c'] = 3; return d.a + d['b'] + d.c & d.PropertyExists('b') & d.PropertyExists('z');", "610" },
        { "hash keeps its keys in order", "h = CreateHash(); h['z'] = 1; h['a'] = 2; s = ''; for each v in h { s = s & v; } return s;", "12" },
        { "Length Substring CharAt", "t = 'Sibelius'; return Length(t) & Substring(t, 2, 3) & Substring(t, 5) & CharAt(t, 0);", "8beliusS" },
        { "SplitString and JoinStrings", "p = SplitString('a|b||c', '|', true); return p.NumChildren & JoinStrings(p, '-');", "3a-b-c" },
        { "SplitString keeps empty pieces", "p = SplitString('a::c', ':', false); return p.NumChildren & '/' & p[1] & '/' & p[2];", "3//c" },
        { "Chr and Asc", "return Chr(65) & Asc('a');", "A97" },
        { "IsNumeric", "return IsNumeric('12') & IsNumeric('-1.5') & IsNumeric('1a') & IsNumeric('');", "1100" },
        { "number conversions", "return StrToInt('42x') + 1 & '/' & ('3' + 4);", "43/7" },
        { "Round RoundUp RoundDown Abs", "return Round(2.5) & RoundUp(2.1) & RoundDown(2.9) & Abs(-3);", "3323" },
        { "Min Max", "return Min(3, 2) & Max(3, 2);", "23" },
        { "user property", "d = CreateHash(); d._property:k = 'v'; return d._property:k;", "v" },
        { "comments", "// a comment with a quote '\nreturn 1; /* block */", "1" },
        { "for each over a string", "s = ''; for each c in 'abc' { s = c & s; } return s;", "cba" },
        { "Upper and Lower", "return Upper('aB') & Lower('aB');", "ABab" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::string result;
        // An exception is recorded as a failure and leaves result empty, so the loop still goes on
        // to the remaining rows.
        EXPECT_NO_THROW (result = run (c.body));
        EXPECT_EQ (result, c.result);
    }
}

TEST (ManuScriptInterpreter, CallsMethodsOfItselfAndOfOtherPlugins)
{
    Interpreter interpreter;
    // An entry whose text opens with a parameter list is a method; counter has plain text and acts
    // as a variable of the plug-in. bump reads the text "0" as a number and stores the sum back
    // under the same name.
    interpreter.load ("Lib", "{\n\tdouble \"(x) {\nreturn x * 2;\n}\"\n\tcounter \"0\"\n\tbump \"() {\ncounter = counter + 1;\nreturn counter;\n}\"\n}\n");
    // The methods cover the ways to reach another method: by bare name, through a plug-in's name,
    // through Self, through a name held in a variable (Lib.@name), and through a dictionary.
    // SetMethod ties d.get to getN, which receives the dictionary itself as its first argument and
    // the caller's arguments after it.
    interpreter.load ("App",
                      "{\n\tRun \"(a) {\nreturn twice(a) & ',' & Lib.double(a) & ',' & Self.twice(1);\n}\"\n"
                      "\ttwice \"(x) {\nreturn x + x;\n}\"\n"
                      "\tdyn \"(name) {\nreturn Lib.@name(5);\n}\"\n"
                      "\tbound \"() {\nd = CreateDictionary('n', 4);\nd.SetMethod('get', Self, 'getN');\nreturn d.get(1);\n}\"\n"
                      "\tgetN \"(d, extra) {\nreturn d.n + extra;\n}\"\n"
                      "\tcount \"() {\nLib.bump();\nreturn Lib.bump();\n}\"\n"
                      "\tmenu \"() {\nAddToPluginsMenu('App 1.0', 'Run');\n}\"\n}\n");

    // With a = 3: twice(3) is 6, Lib.double(3) is 6 and Self.twice(1) is 2.
    EXPECT_EQ (interpreter.call ("App", "Run", { Value (3) }).toString(), "6,6,2");
    EXPECT_EQ (interpreter.call ("App", "dyn", { Value ("double") }).toString(), "10");
    // getN gets d with n = 4 and extra = 1, so the sum is 5.
    EXPECT_EQ (interpreter.call ("App", "bound").toString(), "5");
    // The two bump calls give 1 and then 2, which shows that counter keeps its value between
    // calls.
    EXPECT_EQ (interpreter.call ("App", "count").toString(), "2");

    // The menu entry appears because the method runs AddToPluginsMenu; the script passes only the
    // label and the method name, and the interpreter adds the plug-in that made the call.
    interpreter.call ("App", "menu");
    // An ASSERT, because the next lines index element 0 and must not run on an empty list.
    ASSERT_EQ (interpreter.getMenuEntries().size(), 1u);
    EXPECT_EQ (interpreter.getMenuEntries()[0].plugin, "App");
    EXPECT_EQ (interpreter.getMenuEntries()[0].name, "App 1.0");
    EXPECT_EQ (interpreter.getMenuEntries()[0].method, "Run");
}

TEST (ManuScriptInterpreter, ErrorsNameThePluginTheMethodAndTheLine)
{
    const struct
    {
        const char* name;
        std::string text;
        const char* method;
        const char* error;
    } cases[] = {
        { "unknown built-in", "{\n\tRun \"() {\nx = 1;\ny = NoSuchFunction(x);\n}\"\n}\n", "Run", "P.Run line 4: unknown built-in or method NoSuchFunction" },
        { "unknown method of another plug-in", "{\n\tRun \"() {\nLib.missing(1);\n}\"\n}\n", "Run", "P.Run line 3: unknown method Lib.missing" },
        { "unknown plug-in", "{\n\tRun \"() {\n\nNope.call();\n}\"\n}\n", "Run", "P.Run line 4: unknown variable or plug-in Nope" },
        { "unknown property of a Sibelius object", "{\n\tRun \"() {\nreturn Sibelius.NoSuchThing;\n}\"\n}\n", "Run", "P.Run line 3: unknown property Sibelius.NoSuchThing" },
        { "unknown method of a Sibelius object", "{\n\tRun \"() {\nSibelius.ActiveScore.Explode(1);\n}\"\n}\n", "Run", "P.Run line 3: unknown method Score.Explode" },
        { "property of null", "{\n\tRun \"() {\nx = null;\nreturn x.Length;\n}\"\n}\n", "Run", "P.Run line 4: cannot read Length of null" },
        { "division by zero", "{\n\tRun \"() {\nreturn 1 / 0;\n}\"\n}\n", "Run", "P.Run line 3: division by zero" },
        { "error inside a called method", "{\n\tRun \"() {\nhelper();\n}\"\n\thelper \"() {\nreturn Bad();\n}\"\n}\n", "Run", "P.helper line 6: unknown built-in or method Bad" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Interpreter interpreter;
        // The Score.Explode row needs an active score: the lookup has to get past
        // Sibelius.ActiveScore before it can fail on the score's own method.
        auto sibelius = std::make_shared<manuscript::FakeSibelius>();
        sibelius->activeScore = manuscript::makeDrumScore();
        interpreter.setSibelius (sibelius);
        // Lib must be loaded for the Lib.missing row, so that the plug-in is found and only the
        // method is unknown. Nope stays unloaded and gives the other message.
        interpreter.load ("Lib", "{\n\tother \"() {\n}\"\n}\n");
        interpreter.load ("P", c.text);
        EXPECT_EQ (errorOf ([&]
                            { interpreter.call ("P", c.method); }),
                   c.error);
    }
}

TEST (ManuScriptInterpreter, SyntaxErrorsNameTheLine)
{
    const struct
    {
        const char* name;
        std::string text;
        const char* error;
    } cases[] = {
        { "missing semicolon", "{\n\tRun \"() {\nx = 1\ny = 2;\n}\"\n}\n", "P.Run line 4: expected ';' before 'y'" },
        { "unclosed string", "{\n\tRun \"() {\n\nx = 'abc;\n}\"\n}\n", "P.Run line 4: unclosed string" },
        { "missing brace", "{\n\tRun \"() {\nif (x) {\nx = 1;\n\"\n}\n", "P.Run line 5: missing '}'" },
        { "no container", "Run \"() {}\"\n", "P line 1: the plug-in does not open with '{'" },
        { "unclosed method text", "{\n\tRun \"() {\n}\n}\n", "P line 2: entry Run: its closing double quote is missing" },
        { "text after the container", "{\n\tRun \"() {\n}\"\n}\nmore\n", "P line 4: text after the plug-in's closing '}'" },
        { "else without if", "{\n\tRun \"() {\nx = 1;\nelse { }\n}\"\n}\n", "P.Run line 4: 'else' without 'if'" },
        { "assignment to a call", "{\n\tRun \"() {\nf() = 2;\n}\"\n}\n", "P.Run line 3: cannot assign to this expression" },
        { "method defined twice", "{\n\tRun \"() {\n}\"\n\tRun \"() {\n}\"\n}\n", "P line 4: method Run is defined twice" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Interpreter interpreter;
        // Nothing is called here: load itself has to parse the method bodies and throw.
        EXPECT_EQ (errorOf ([&]
                            { interpreter.load ("P", c.text); }),
                   c.error);
    }
}

TEST (ManuScriptInterpreter, FileFunctionsWorkOnRealFiles)
{
    // The process id keeps runs that happen at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("manuscript-files-" + std::to_string (::getpid()));
    // A process id can come round again, so leftovers of an earlier run that stopped halfway are
    // cleared first; old lines in a.txt would change the counts.
    std::filesystem::remove_all (folder);
    Interpreter interpreter;
    interpreter.setSibelius (std::make_shared<manuscript::FakeSibelius>());
    // The folder comes in as a parameter, so the script text stays fixed while the path changes
    // with each run.
    interpreter.load ("P", pluginWith ("dir = folder & '/sub';\n"
                                       "Sibelius.CreateFolder(dir);\n"
                                       "file = dir & '/a.txt';\n"
                                       "Sibelius.CreateTextFile(file);\n"
                                       "Sibelius.AppendLineToFile(file, 'one');\n"
                                       "Sibelius.AppendLineToFile(file, 'two');\n"
                                       "lines = Sibelius.ReadTextFile(file);\n"
                                       "return Sibelius.FileExists(file) & Sibelius.FileExists(dir & '/b.txt') & lines.NumChildren & lines[1] & (Sibelius.ReadTextFile(dir & '/b.txt') = null);",
                                       "folder"));
    // The text is made of five parts: 1 (a.txt exists), 0 (b.txt does not), 2 lines, "two" as the
    // line at index 1, and 1 because reading the absent b.txt gives null.
    EXPECT_EQ (interpreter.call ("P", "f", { Value (folder.string()) }).toString(), "102two1");
    std::ifstream in (folder / "sub" / "a.txt", std::ios::binary);
    // Checks the bytes on disk: each appended line ends in a carriage return and a line feed,
    // although ReadTextFile handed back "two" without them. The stream buffer iterator is used
    // because it does not skip white space.
    EXPECT_EQ (std::string (std::istreambuf_iterator<char> (in), {}), "one\r\ntwo\r\n");
    std::filesystem::remove_all (folder);
}

TEST (ManuScriptInterpreter, ALoopOver100kItemsTakesUnderASecond)
{
    Interpreter interpreter;
    // The end of the for range is left out, so i runs from 0 to 99999 and exactly 100000 items are
    // pushed.
    interpreter.load ("P", pluginWith ("items = CreateSparseArray();\n"
                                       "for i = 0 to 100000 {\n"
                                       "items.Push(i % 7);\n"
                                       "}\n"
                                       "total = 0;\n"
                                       "for each item in items {\n"
                                       "if (item > 2 and item != 5) {\n"
                                       "total = total + item;\n"
                                       "}\n"
                                       "}\n"
                                       "return total & ':' & items.Length;"));
    // The processor time of this thread: other programs sharing the machine do not count.
    const auto cpuMillis = []
    {
        timespec now {};
        ::clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        // Whole seconds and nanoseconds are both brought to milliseconds; the division drops the
        // remainder.
        return static_cast<long long> (now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    };
    // The clocks start after load, so parsing the plug-in is not part of the measured time.
    const auto started = std::chrono::steady_clock::now();
    const auto cpuStarted = cpuMillis();
    const auto result = interpreter.call ("P", "f").toString();
    const auto cpuTook = cpuMillis() - cpuStarted;
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - started);
    std::cout << "100k-item loop: " << cpuTook << " ms of processor time (" << took.count() << " ms elapsed)\n";
    // 100000 = 14285 weeks and 5 more items (0..4): 14285 * (3 + 4 + 6) + 3 + 4.
    EXPECT_EQ (result, "185712:100000");
    // Only processor time has a limit. The elapsed time is just printed, since a busy machine can
    // stretch it.
    EXPECT_LT (cpuTook, 1000);
}
