/*
 * Fixes, mostly in tables, what each reading operation of StructuredTextReader answers, how far it
 * moves and which exact error text it throws. Values are read up to a comma or a closing bracket
 * or brace, which stays in place for the structure operations to consume. The position after each
 * call is checked along with the answer, because the next operation depends on it. Most rows get a
 * reader of their own, so no row depends on the one before.
 */
#include "comm/StructuredTextReader.h"
#include "model/Exception.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// The message of the Exception that the operation throws, or "no exception".
juce::String messageOf (const std::function<void()>& operation)
{
    // Only model::Exception is turned into text. Another type of exception would leave the
    // function and fail the test.
    try
    {
        operation();
    }
    catch (const model::Exception& e)
    {
        return e.getMessage();
    }

    return "no exception";
}
} // namespace

TEST (StructuredTextReader, StructureErrorsHaveTheirExactTexts)
{
    struct Case
    {
        const char* name;
        const char* text;
        std::function<void (StructuredTextReader&)> operation;
        juce::String expected;
        // Shows how much was consumed before the error. "T[" ends at 1, because the label T was
        // accepted before the brace was missed; a wrong label leaves the position at 0.
        int positionAfter;
    };

    // The texts differ in style and are compared exactly. beginStruct quotes the characters, while
    // beginArray gives the codes of its label: 66 is 'B', 91 is '[' and 0 stands for the end of
    // the text.
    const Case cases[] = {
        { "beginStruct on empty text", "", [] (auto& r) { r.beginStruct(); }, "beginStruct expected '{'", 0 },
        { "beginStruct after a space", " {", [] (auto& r) { r.beginStruct(); }, "beginStruct expected '{'", 0 },
        { "beginStruct label mismatch", "X{", [] (auto& r) { r.beginStruct ('T'); }, "skipLabel expected 'T', found 'X'", 0 },
        { "beginStruct label at end", "", [] (auto& r) { r.beginStruct ('T'); }, "skipLabel expected 'T', found ''", 0 },
        { "beginStruct label without brace", "T[", [] (auto& r) { r.beginStruct ('T'); }, "beginStruct expected '{'", 1 },
        { "endStruct", "]", [] (auto& r) { r.endStruct(); }, "endStruct expected '}'", 0 },
        { "beginArray label", "[", [] (auto& r) { r.beginArray ('B'); }, "Expecting label (66) : 91", 0 },
        { "beginArray label at end", "", [] (auto& r) { r.beginArray ('B'); }, "Expecting label (66) : 0", 0 },
        { "beginArray bracket", "{", [] (auto& r) { r.beginArray(); }, "beginArray: expected '[', found {", 0 },
        { "beginArray bracket at end", "S", [] (auto& r) { r.beginArray ('S'); }, "beginArray: expected '[', found ", 1 },
        { "endArray", "}", [] (auto& r) { r.endArray(); }, "endArray: expected ']', found }", 0 },
        { "endArray at end", "", [] (auto& r) { r.endArray(); }, "endArray: expected ']', found ", 0 },
        { "endArray non-ASCII", "\xc3\xa9", [] (auto& r) { r.endArray(); }, juce::String::fromUTF8 ("endArray: expected ']', found \xc3\xa9"), 0 },
        { "toNextProperty", "}", [] (auto& r) { r.toNextProperty(); }, "toNextProperty expected ','", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Decoded from UTF-8 first, so that a character of two bytes counts as one position.
        StructuredTextReader reader (juce::String::fromUTF8 (c.text));
        EXPECT_EQ (messageOf ([&] { c.operation (reader); }), c.expected);
        EXPECT_EQ (reader.getPosition(), c.positionAfter);
    }
}

TEST (StructuredTextReader, StructureOperationsConsumeTheirPunctuation)
{
    StructuredTextReader reader ("T{B[],{}}");
    reader.beginStruct ('T');
    reader.beginArray ('B');
    // The answer false leaves the ']' unread, which endArray needs on the next line.
    EXPECT_FALSE (reader.hasNextElement());
    reader.endArray();
    reader.toNextProperty();
    reader.beginStruct();
    reader.endStruct();
    reader.endStruct();
    EXPECT_TRUE (reader.isAtEnd());
    EXPECT_EQ (reader.getPosition(), reader.getLength());
}

TEST (StructuredTextReader, HasNextElement)
{
    StructuredTextReader closing ("]");
    EXPECT_FALSE (closing.hasNextElement());
    EXPECT_EQ (closing.getPosition(), 0);

    // The comma before an element is consumed here, so a loop over hasNextElement needs no
    // separate step for the commas.
    StructuredTextReader comma (",{");
    EXPECT_TRUE (comma.hasNextElement());
    EXPECT_EQ (comma.getPosition(), 1);

    StructuredTextReader element ("{");
    EXPECT_TRUE (element.hasNextElement());
    EXPECT_EQ (element.getPosition(), 0);

    // The end of the text counts as no further element, so a loop over a cut-off array ends.
    StructuredTextReader empty ("");
    EXPECT_FALSE (empty.hasNextElement());
}

TEST (StructuredTextReader, ReadInt)
{
    struct Case
    {
        const char* text;
        int expected;
        // The position goes to the delimiter, not to the end of the digits: "12ab}" gives 12 but
        // ends at 4, with "ab" skipped.
        int positionAfter;
    };

    // A minus sign is understood but a plus sign is not, so "+5," gives 0. Digits without a
    // delimiter after them also give 0, although they are consumed. 2147483648 is one above the
    // largest int and wraps to the smallest.
    const Case cases[] = {
        { ",", 0, 0 },
        { "42,", 42, 2 },
        { "12ab}", 12, 4 },
        { "  -7]", -7, 4 },
        { "+5,", 0, 2 },
        { "-,", 0, 1 },
        { "42", 0, 2 },            // the text ends before a delimiter
        { "2147483647,", 2147483647, 10 },
        { "2147483648,", -2147483647 - 1, 10 }, // wraps as JUCE does
        { "-2147483648,", -2147483647 - 1, 11 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        StructuredTextReader reader (c.text);
        EXPECT_EQ (reader.readInt(), c.expected);
        EXPECT_EQ (reader.getPosition(), c.positionAfter);
    }
}

TEST (StructuredTextReader, ReadOptionalInt)
{
    {
        StructuredTextReader reader (",");
        // Starts as the opposite of the expected answer, so a flag that was not written would be
        // noticed.
        bool isEmpty = false;
        EXPECT_EQ (reader.readOptionalInt (isEmpty), 0);
        EXPECT_TRUE (isEmpty);
    }
    {
        // The value 0 is the same as for an empty field; only the flag tells the two apart.
        StructuredTextReader reader ("0,");
        bool isEmpty = true;
        EXPECT_EQ (reader.readOptionalInt (isEmpty), 0);
        EXPECT_FALSE (isEmpty);
    }
    {
        // Without a delimiter the flag is not written, so a caller has to give it a value before
        // the call.
        StructuredTextReader reader ("9");
        bool isEmpty = true;
        EXPECT_EQ (reader.readOptionalInt (isEmpty), 0);
        EXPECT_TRUE (isEmpty) << "left unchanged at the end of the text";
    }
}

TEST (StructuredTextReader, ReadFraction)
{
    struct Case
    {
        const char* text;
        // When this is false, both outputs keep the values they had before the call.
        bool answer;
        int numerator;
        int denominator;
    };

    // A number alone is the denominator: "4," gives 0 and 4. A third part is ignored, so "6/8/2}"
    // gives 6 and 8. A slash alone counts as a fraction of 0 and 0, so true does not promise a
    // denominator that can be divided by.
    const Case cases[] = {
        { "3/4,", true, 3, 4 },
        { "6/8/2}", true, 6, 8 },
        { "4,", true, 0, 4 },
        { ",", false, -1, -1 },
        { "3/4", false, -1, -1 },
        { "/,", true, 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        StructuredTextReader reader (c.text);
        // No row expects -1 from a successful read, so -1 afterwards proves that the output was
        // left alone.
        int numerator = -1;
        int denominator = -1;
        EXPECT_EQ (reader.readFraction (numerator, denominator), c.answer);
        EXPECT_EQ (numerator, c.numerator);
        EXPECT_EQ (denominator, c.denominator);
    }
}

TEST (StructuredTextReader, ReadRawTextAndFloat)
{
    // Raw text keeps its spaces, and its quote protects nothing: the read simply ends at the first
    // delimiter.
    StructuredTextReader reader (" a\"b ,120.5],x");
    EXPECT_EQ (reader.readRawText(), " a\"b ");
    reader.toNextProperty();
    EXPECT_FLOAT_EQ (reader.readFloat(), 120.5f);
    reader.endArray();
    reader.toNextProperty();
    // The last "x" has no delimiter after it, so it is consumed but not returned.
    EXPECT_EQ (reader.readRawText(), "") << "the text ends before a delimiter";
    EXPECT_TRUE (reader.isAtEnd());

    // Far above the largest float, about 3.4e38, so the result is infinity and not an exception.
    StructuredTextReader huge ("1e300,");
    EXPECT_TRUE (std::isinf (huge.readFloat()));
}

TEST (StructuredTextReader, ReadQuotedString)
{
    struct Case
    {
        const char* name;
        const char* text;
        const char* expected;
        int positionAfter;
    };

    // The first character is consumed as the opening quote whatever it is, and either kind of
    // quote closes the string, so "xab'," gives "ab". Text between the closing quote and the
    // delimiter is skipped. An escaped apostrophe loses its backslash, but an escaped double quote
    // keeps it. If the closing quote or the delimiter is missing, the answer is empty and the
    // reader stands at the end.
    const Case cases[] = {
        { "plain", "\"Flute\",", "Flute", 7 },
        { "two apostrophes", "'',", "", 2 },
        { "escaped apostrophe", "'\\'',", "'", 4 },
        { "escaped double quote", "\"\\\"\",", "\\\"", 4 },
        { "apostrophe closed by double quote", "'it\",", "it", 4 },
        { "ignored after the closing quote", "\"ab\"xyz}", "ab", 7 },
        { "delimiters inside", "\"a,b]c}d\",", "a,b]c}d", 9 },
        { "any opening character", "xab',", "ab", 4 },
        { "not closed", "\"abc", "", 4 },
        { "closed but no delimiter", "\"abc\"", "", 5 },
        { "non-ASCII", "\"\xc3\xa9t\xc3\xa9\",", "\xc3\xa9t\xc3\xa9", 5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        StructuredTextReader reader (juce::String::fromUTF8 (c.text));
        EXPECT_EQ (reader.readQuotedString(), juce::String::fromUTF8 (c.expected));
        EXPECT_EQ (reader.getPosition(), c.positionAfter);
    }
}

// The bytes of a quoted field as written: the same field and the same position after it as
// readQuotedString, only an escaped apostrophe stays escaped.
TEST (StructuredTextReader, ReadQuotedBytes)
{
    struct Case
    {
        const char* name;
        const char* text;
        std::string_view expected;
        int positionAfter;
    };

    // The escaped apostrophe gives two bytes here, the backslash and the apostrophe, where
    // readQuotedString gives one character. Positions still count characters: the non-ASCII row
    // ends at 5, although its field with both quotes takes seven bytes.
    const Case cases[] = {
        { "plain", "\"~C7,64\",", "~C7,64", 8 },
        { "two apostrophes", "'',", "", 2 },
        { "escaped apostrophe", "'\\'',", "\\'", 4 },
        { "ignored after the closing quote", "\"ab\"xyz}", "ab", 7 },
        { "not closed", "\"abc", "", 4 },
        { "closed but no delimiter", "\"abc\"", "", 5 },
        { "non-ASCII", "\"\xc3\xa9t\xc3\xa9\",", "\xc3\xa9t\xc3\xa9", 5 },
        { "at the end", "", "", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        StructuredTextReader reader (juce::String::fromUTF8 (c.text));
        EXPECT_EQ (reader.readQuotedBytes(), c.expected);
        EXPECT_EQ (reader.getPosition(), c.positionAfter);
    }
}

TEST (StructuredTextReader, UnclosedQuotedStringMakesTheNextPropertyFail)
{
    // The comma lies inside the open quotes, so the read runs to the end of the text. The broken
    // field itself gives no error; it shows only when toNextProperty finds no comma.
    StructuredTextReader reader ("\"abc,def");
    EXPECT_EQ (reader.readQuotedString(), "");
    EXPECT_EQ (messageOf ([&] { reader.toNextProperty(); }), "toNextProperty expected ','");
}

TEST (StructuredTextReader, ReadPipeList)
{
    struct Case
    {
        const char* name;
        const char* text;
        juce::StringArray expected;
        int positionAfter;
    };

    // Double quotes protect pipes and delimiters and stay in the element, so the quotes row has
    // three elements. A pipe at the very start gives an empty list and no movement, which lets the
    // caller notice it, while later empty elements are kept. Unlike the other reads, this one
    // returns what it has when the text ends: "a|bc" gives both elements. "a|" gives one, but
    // "a|}" gives two, since the delimiter closes an empty last element.
    const Case cases[] = {
        { "point", "N|1|0|120|J,", { "N", "1", "0", "120", "J" }, 11 },
        { "begins with pipe", "|N|1,", {}, 0 },
        { "begins with delimiter", "]", {}, 0 },
        { "empty element", "a||b]", { "a", "", "b" }, 4 },
        { "empty last element", "a|}", { "a", "" }, 2 },
        { "quotes protect", "M|\"x|y,z\"|q,", { "M", "\"x|y,z\"", "q" }, 11 },
        { "escaped quote", "a\\\"|b,", { "a\\\"", "b" }, 5 },
        { "ends after pipe", "a|", { "a" }, 2 },
        { "ends in element", "a|bc", { "a", "bc" }, 4 },
        { "at the end", "", {}, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        StructuredTextReader reader (c.text);
        EXPECT_EQ (reader.readPipeList(), c.expected);
        EXPECT_EQ (reader.getPosition(), c.positionAfter);
    }
}

TEST (StructuredTextReader, ReadCharAnswersWholeCharacters)
{
    // The first character takes four bytes in UTF-8 and lies above 0xffff, so a reader that
    // counted bytes or 16-bit units would give another length and position.
    StructuredTextReader reader (juce::String::fromUTF8 ("\xf0\x9d\x84\x9e" "T"));
    EXPECT_EQ (reader.getLength(), 2);
    EXPECT_EQ (reader.readChar(), static_cast<juce::juce_wchar> (0x1d11e));
    EXPECT_EQ (reader.getPosition(), 1);
    EXPECT_EQ (reader.readChar(), static_cast<juce::juce_wchar> ('T'));
    // At the end readChar answers 0 and does not move, so a further call is harmless.
    EXPECT_EQ (reader.readChar(), static_cast<juce::juce_wchar> (0));
    EXPECT_EQ (reader.getPosition(), 2);
}
