/*
 * Checks the text of a host plug-in in two passes without running it. The first, parse(), cuts the
 * text into named methods and stops where the structure can no longer be trusted. The second,
 * checkBody(), walks one method body at a time, looking at strings, brackets and calls against the
 * plug-in's own methods, the built-in names and the fixed host methods. It runs only when the
 * first pass found no problems, because a wrongly cut body would give misleading reports.
 */
#include "support/PluginLint.h"

namespace tsl::test
{
namespace
{
bool isNameStart (juce::juce_wchar c)
{
    return juce::CharacterFunctions::isLetter (c) || c == '_';
}

bool isNameChar (juce::juce_wchar c)
{
    return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_';
}

// ManuScript's global functions and the words that may stand before a parenthesis.
const juce::StringArray& getBuiltIns()
{
    // Words such as "if" are listed because "if (" looks just like a call to checkBody(). Names
    // are compared with case, so "length(" does not match "Length".
    static const juce::StringArray names {
        "if",
        "while",
        "for",
        "switch",
        "case",
        "return",
        "and",
        "or",
        "not",
        "each",
        "AddToPluginsMenu",
        "CreateSparseArray",
        "CreateArray",
        "CreateHash",
        "CreateDictionary",
        "Substring",
        "Length",
        "Chr",
        "Asc",
        "CharAt",
        "StopPlugin",
        "Trace",
        "MessageBox",
        "YesNoMessageBox",
        "ExitPlugin",
        "SplitString",
        "JoinStrings",
        "IsObject",
        "IsNumeric",
        "IsValid",
        "Round",
        "RoundUp",
        "RoundDown",
        "Abs",
        "Sqrt",
        "Min",
        "Max",
        "Lower",
        "Upper",
        "Sort",
        "utf8",
        "UnicodeChar",
        "StrToInt",
        "StrToFloat",
        "ToString",
        "CreateRange",
        "GetPitch",
        "User",
        "Dialog",
    };
    return names;
}

// Balance, strings and calls of one method body; problems are added with the method's name.
void checkBody (const PluginMethod& method, const juce::StringArray& defined, juce::StringArray& problems)
{
    const auto& body = method.body;
    const auto where = "method " + method.name + ": ";
    // Serves as a stack of the brackets still open, with the innermost one last.
    juce::String open;
    // Both strings keep the same order, so a closer's index finds its opener: '}' is at 1, and so
    // is '{'.
    const juce::String closers = ")}]";
    const juce::String openers = "({[";
    const auto length = body.length();

    for (int i = 0; i < length; ++i)
    {
        const auto c = body[i];

        if (c == '\'')
        {
            auto closed = false;
            for (++i; i < length; ++i)
            {
                // A backslash also skips the character after it, so 'it\'s' is read as one string.
                if (body[i] == '\\')
                    ++i;
                else if (body[i] == '\'')
                {
                    closed = true;
                    break;
                }
            }
            if (!closed)
            {
                problems.add (where + "unclosed string");
                // Stops here, since the rest of the body was swallowed as string text and nothing
                // further can be checked.
                return;
            }
            continue;
        }

        // Skips the comment up to the line's end, so brackets, quotes and names in it do not
        // count.
        if (c == '/' && i + 1 < length && body[i + 1] == '/')
        {
            while (i < length && body[i] != '\n')
                ++i;
            continue;
        }

        if (c == '"')
        {
            problems.add (where + "double quote inside the body");
            return;
        }

        if (openers.containsChar (c))
        {
            open += c;
            continue;
        }

        if (closers.containsChar (c))
        {
            const auto expected = openers[closers.indexOfChar (c)];
            if (open.isEmpty() || open.getLastCharacter() != expected)
            {
                // Names the bracket most likely at fault. In "{(}" the '}' expects '{', which is
                // open further out, so the unclosed '(' is reported. In "{)}" no '(' is open at
                // all, so the ')' itself is reported.
                const auto unmatched = open.containsChar (expected) ? open.getLastCharacter() : c;
                problems.add (where + "unbalanced '" + juce::String::charToString (unmatched) + "'");
                return;
            }
            open = open.dropLastCharacters (1);
            continue;
        }

        // The look back keeps a name from starting in the middle of a token, such as at the x of
        // "2x".
        if (isNameStart (c) && (i == 0 || !isNameChar (body[i - 1])))
        {
            auto end = i;
            while (end < length && isNameChar (body[end]))
                ++end;
            const auto name = body.substring (i, end);
            // "object.name(" and "object.@name(" (the method named by a variable) are members.
            const auto afterDot = i > 0 && (body[i - 1] == '.' || (body[i - 1] == '@' && i > 1 && body[i - 2] == '.'));
            auto next = end;
            // Spaces may stand between a name and its parenthesis, but a line break ends the
            // search, so a name at the end of a line is not taken for a call.
            while (next < length && juce::CharacterFunctions::isWhitespace (body[next]) && body[next] != '\n')
                ++next;
            const auto isCall = next < length && body[next] == '(';

            // "TSE.name(": the fixed host plug-in must offer it.
            if (name == "TSE" && !afterDot && end < length && body[end] == '.')
            {
                auto methodEnd = end + 1;
                while (methodEnd < length && isNameChar (body[methodEnd]))
                    ++methodEnd;
                const auto called = body.substring (end + 1, methodEnd);
                if (!getFixedHostPluginMethods().contains (called))
                    problems.add (where + "unknown call TSE." + called);
                // Lands on the method name's last character, so the loop goes on behind it. In
                // "TSE.safeArg(x)" methodEnd is 11, i becomes 10 and the next character read is
                // the '('.
                i = methodEnd - 1;
                continue;
            }

            // Members of other objects are not checked, as their names cannot be looked up in the
            // plug-in's own list.
            if (isCall && !afterDot && !defined.contains (name) && !getBuiltIns().contains (name))
                problems.add (where + "calls " + name + ", which is not defined");
            i = end - 1;
        }
    }

    // Reached with a bracket open when its closer was skipped: in "{ // }" the last brace belongs
    // to the comment, so '{' is reported.
    if (open.isNotEmpty())
        problems.add (where + "unbalanced '" + juce::String::charToString (open.getLastCharacter()) + "'");
}

// Holds the methods read so far next to the problems, so a parse that stops early still gives what
// came before.
struct Parse
{
    juce::Array<PluginMethod> methods;
    juce::StringArray problems;
};

// A method's closing quote ends its line: text after it on the same line means the quote
// was one inside the body.
bool isEntryStartOrEnd (const juce::String& inner, int from)
{
    for (auto i = from; i < inner.length() && inner[i] != '\n'; ++i)
        if (!juce::CharacterFunctions::isWhitespace (inner[i]))
            return false;
    return true;
}

// Reads entries in a loop: a name, then a double-quoted method made of a parameter list and a
// body. A structural problem returns at once, because the start of the next entry would be a
// guess; a repeated name is noted and reading goes on.
Parse parse (const juce::String& text)
{
    Parse result;
    const auto trimmed = text.trim();
    if (!trimmed.startsWithChar ('{'))
    {
        result.problems.add ("the text does not open with '{'");
        return result;
    }
    if (!trimmed.endsWithChar ('}'))
    {
        result.problems.add ("the text does not close with '}'");
        return result;
    }

    const auto inner = trimmed.substring (1, trimmed.length() - 1);
    const auto length = inner.length();
    int i = 0;
    // Names the last good entry for messages. The check below compares against this exact phrase
    // to tell whether an entry has been read yet, so both must change together.
    juce::String previous = "the opening '{'";

    for (;;)
    {
        while (i < length && juce::CharacterFunctions::isWhitespace (inner[i]))
            ++i;
        if (i >= length)
            break;

        if (!isNameStart (inner[i]))
        {
            // Text after a closing quote that is no entry: the quote was one inside a body.
            result.problems.add (inner[i] == '"' || previous != "the opening '{'"
                                     ? "a double quote inside the body of " + previous + ", or text after it"
                                     : "text that is no entry after " + previous);
            return result;
        }

        auto end = i;
        while (end < length && isNameChar (inner[end]))
            ++end;
        PluginMethod method;
        method.name = inner.substring (i, end);

        i = end;
        while (i < length && juce::CharacterFunctions::isWhitespace (inner[i]))
            ++i;
        if (i >= length || inner[i] != '"')
        {
            result.problems.add ("entry " + method.name + ": no double-quoted method after the name");
            return result;
        }
        // The first double quote after the opening one ends the method; there is no escape for one
        // inside.
        const auto close = inner.indexOfChar (i + 1, '"');
        if (close < 0)
        {
            result.problems.add ("entry " + method.name + ": the method's closing double quote is missing");
            return result;
        }
        // In Run "() { x = "a"; }" the quote before the a is taken as the closing one, and the
        // text after it on that line gives the mistake away.
        if (!isEntryStartOrEnd (inner, close + 1))
        {
            result.problems.add ("a double quote inside the body of " + method.name);
            return result;
        }
        const auto content = inner.substring (i + 1, close).trim();
        i = close + 1;
        previous = method.name;

        if (!content.startsWithChar ('('))
        {
            result.problems.add ("method " + method.name + ": no parameter list");
            return result;
        }
        // The first ')' ends the list, so parameters cannot contain parentheses.
        const auto paramsEnd = content.indexOfChar (')');
        if (paramsEnd < 0)
        {
            result.problems.add ("method " + method.name + ": unbalanced '('");
            return result;
        }
        // An empty list "()" gives no tokens and so no parameters, while "(a,,b)" gives an empty
        // token that is reported as a bad parameter.
        for (auto parameter : juce::StringArray::fromTokens (content.substring (1, paramsEnd), ",", ""))
        {
            parameter = parameter.trim();
            if (parameter.isEmpty() || !isNameStart (parameter[0])
                || !parameter.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_"))
            {
                result.problems.add ("method " + method.name + ": bad parameter '" + parameter + "'");
                return result;
            }
            method.parameters.add (parameter);
        }
        method.body = content.substring (paramsEnd + 1).trim();
        // Looks only at the first and last characters; pairing the brackets between them is left
        // to checkBody().
        if (!method.body.startsWithChar ('{') || !method.body.endsWithChar ('}'))
        {
            result.problems.add ("method " + method.name + ": the body is not one block in braces");
            return result;
        }
        for (const auto& known : result.methods)
            if (known.name == method.name)
                result.problems.add ("method " + method.name + " is defined twice");
        result.methods.add (method);
    }

    if (result.methods.isEmpty())
        result.problems.add ("the text has no methods");
    return result;
}
} // namespace

// Lists the names allowed after "TSE."; the comparison respects case, so a host method missing
// here is reported as an unknown call.
const juce::StringArray& getFixedHostPluginMethods()
{
    static const juce::StringArray names {
        "UserTriggerProduct",
        "SendMessage",
        "AutoConsumeNextMessage",
        "safeArg",
        "utils_PayloadToDictionary",
        "utils_DictionaryToJson",
        "selection_findTopStartLocation",
        "file_getTempFolder",
        "file_createOrReplaceWithContent",
        "file_normalizePath",
        "utils_GetPluginDir",
        "utils_Platform",
        "GetScoreState",
        "math_round",
        "math_truncDiv",
        "math_ceilDiv",
        "music_getMidiPitchOctave",
        "utils_GetTicksDistanceForObjects",
        "utils_GetNoteDy",
        "utils_FindRealBarAndPos",
    };
    return names;
}

juce::Array<PluginMethod> parseHostPluginMethods (const juce::String& text)
{
    // Drops the problems, so a text with a broken container gives only the methods read before the
    // break, perhaps none.
    return parse (text).methods;
}

juce::StringArray lintHostPlugin (const juce::String& text)
{
    auto result = parse (text);
    // A method defined twice also ends the check here, before any body is looked at.
    if (!result.problems.isEmpty())
        return result.problems;

    // Collects all names first, so that a method may call one that stands later in the text.
    juce::StringArray defined;
    for (const auto& method : result.methods)
        defined.add (method.name);
    for (const auto& method : result.methods)
        checkBody (method, defined, result.problems);
    return result.problems;
}

} // namespace tsl::test
