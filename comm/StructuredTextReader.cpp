/*
 * Walks one UTF-8 text with a byte offset that carries the state from call to call. Structure
 * calls check one punctuation mark and step over it; field calls cut out the bytes up to the next
 * delimiter and convert them. The caller must therefore issue the calls in the order of the
 * grammar. Plain fields end where findFieldEnd says, while quoted and pipe fields scan for
 * themselves, because delimiters may stand inside their quotes.
 */
#include "comm/StructuredTextReader.h"
#include "model/Exception.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
bool isAsciiSpace (char c) noexcept
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}
} // namespace

// Digits must follow the sign directly: " -12x" gives -12, but "- 5" gives 0 because the space
// ends the number before it starts.
int parseJuceInt (const char* begin, const char* end) noexcept
{
    auto p = begin;

    while (p < end && isAsciiSpace (*p))
        ++p;

    const bool negative = p < end && *p == '-';

    if (negative)
        ++p;

    // Unsigned because signed overflow would be undefined; "4294967297" wraps to 1 here.
    unsigned int magnitude = 0;

    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        magnitude = magnitude * 10u + static_cast<unsigned int> (*p - '0');

    // Two's complement wrap, as JUCE's own conversion gives, computed in unsigned terms.
    return static_cast<int> (negative ? 0u - magnitude : magnitude);
}

int parseJuceInt (const juce::String& text) noexcept
{
    const auto* utf8 = text.toRawUTF8();
    return parseJuceInt (utf8, utf8 + std::strlen (utf8));
}

// Converting a double outside the float range is undefined, so both sides are tested before the
// cast. NaN fails both comparisons and stays NaN.
float narrowToFloat (double value) noexcept
{
    constexpr auto largest = static_cast<double> (std::numeric_limits<float>::max());

    if (value > largest)
        return std::numeric_limits<float>::infinity();

    if (value < -largest)
        return -std::numeric_limits<float>::infinity();

    return static_cast<float> (value);
}

//==============================================================================
StructuredTextReader::StructuredTextReader (juce::String textToRead)
    : text (std::move (textToRead))
{
    // Points into the text member's own storage, so that member must stay unchanged for the
    // reader's lifetime.
    data = text.toRawUTF8();
    numBytes = std::strlen (data);
    length = text.length();
}

// The mark is a byte offset from getMark, not a character count from getPosition. The lists are
// emptied so that a second pass does not add its notes to those of the first.
void StructuredTextReader::rewindTo (size_t mark) noexcept
{
    offset = std::min (mark, numBytes);
    noteEvents.clear();
    openNoteSpans.clear();
    noteSpans.clear();
}

// Counts from the start of the text on each call, so the cost grows with the offset. After reading
// "é" the offset is 2 and the position 1.
int StructuredTextReader::getPosition() const
{
    return static_cast<int> (juce::CharPointer_UTF8 (data).lengthUpTo (juce::CharPointer_UTF8 (data + offset)));
}

juce::juce_wchar StructuredTextReader::peekChar() const
{
    return isAtEnd() ? 0 : *juce::CharPointer_UTF8 (data + offset);
}

juce::String StructuredTextReader::foundText() const
{
    return isAtEnd() ? juce::String() : juce::String::charToString (peekChar());
}

// Does not move the cursor. A result of numBytes means that no delimiter follows, which the field
// readers treat as a field cut short.
size_t StructuredTextReader::findFieldEnd() const noexcept
{
    auto end = offset;

    while (end < numBytes && ! isDelimiter (data[end]))
        ++end;

    return end;
}

juce::String StructuredTextReader::textBetween (size_t begin, size_t end) const
{
    if (end <= begin)
        return {};

    return juce::String (juce::CharPointer_UTF8 (data + begin), juce::CharPointer_UTF8 (data + end));
}

//==============================================================================
void StructuredTextReader::skipLabel (juce::juce_wchar label)
{
    if (isAtEnd() || peekChar() != label)
        throw model::Exception ("skipLabel expected '" + juce::String::charToString (label) + "', found '" + foundText() + "'");

    readChar();
}

// The label is consumed before the brace is checked, so a missing brace leaves the cursor behind
// the label.
void StructuredTextReader::beginStruct (juce::juce_wchar label)
{
    if (label != 0)
        skipLabel (label);

    if (peekByte() != '{')
        throw model::Exception ("beginStruct expected '{'");

    ++offset;
}

void StructuredTextReader::endStruct()
{
    if (peekByte() != '}')
        throw model::Exception ("endStruct expected '}'");

    ++offset;
}

void StructuredTextReader::beginArray (juce::juce_wchar label)
{
    if (label != 0)
    {
        // The message gives both characters as decimal code points, with 0 for the end of the
        // text.
        if (isAtEnd() || peekChar() != label)
            throw model::Exception ("Expecting label (" + juce::String (static_cast<int> (label)) + ") : "
                             + juce::String (static_cast<int> (peekChar())));

        readChar();
    }

    if (peekByte() != '[')
        throw model::Exception ("beginArray: expected '[', found " + foundText());

    ++offset;
}

void StructuredTextReader::endArray()
{
    if (peekByte() != ']')
        throw model::Exception ("endArray: expected ']', found " + foundText());

    ++offset;
}

void StructuredTextReader::toNextProperty()
{
    if (peekByte() != ',')
        throw model::Exception ("toNextProperty expected ','");

    ++offset;
}

// Call it once per element, since it consumes the comma. In "[1,2]" it answers true at "1", true
// at "," (now on "2") and false at "]".
bool StructuredTextReader::hasNextElement()
{
    if (isAtEnd())
        return false;

    const auto c = data[offset];

    if (c == ',')
    {
        ++offset;
        return true;
    }

    return c != ']';
}

//==============================================================================
juce::juce_wchar StructuredTextReader::readChar()
{
    if (isAtEnd())
        return 0;

    juce::CharPointer_UTF8 p (data + offset);
    const auto c = p.getAndAdvance();
    // A character may take several bytes, so the offset follows the decoder's pointer instead of
    // growing by one.
    offset = static_cast<size_t> (p.getAddress() - data);
    return c;
}

int StructuredTextReader::readInt()
{
    bool isEmpty = false;
    return readOptionalInt (isEmpty);
}

// The whole field is consumed even if the number ends earlier: "12abc," gives 12 and stops at the
// comma. Without the final delimiter, "12" gives 0.
int StructuredTextReader::readOptionalInt (bool& isEmpty)
{
    const auto begin = offset;
    const auto end = findFieldEnd();
    offset = end;

    if (end >= numBytes)
        return 0;

    isEmpty = end == begin;
    return parseJuceInt (data + begin, data + end);
}

// "3/4," gives 3 and 4, and "4," gives 0 and 4. The denominator can come out as 0, as in "3/,", so
// check it before dividing.
bool StructuredTextReader::readFraction (int& numerator, int& denominator)
{
    const auto begin = offset;
    const auto end = findFieldEnd();
    offset = end;

    if (end >= numBytes || end == begin)
        return false;

    const auto* field = data + begin;
    const auto* fieldEnd = data + end;
    const auto* slash = static_cast<const char*> (std::memchr (field, '/', static_cast<size_t> (fieldEnd - field)));

    if (slash == nullptr)
    {
        numerator = 0;
        denominator = parseJuceInt (field, fieldEnd);
    }
    else
    {
        numerator = parseJuceInt (field, slash);
        denominator = parseJuceInt (slash + 1, fieldEnd);
    }

    return true;
}

juce::String StructuredTextReader::readRawText()
{
    const auto begin = offset;
    const auto end = findFieldEnd();
    offset = end;

    if (end >= numBytes)
        return {};

    return textBetween (begin, end);
}

float StructuredTextReader::readFloat()
{
    return narrowToFloat (readRawText().getDoubleValue());
}

// Only an escaped apostrophe loses its backslash; an escaped double quote keeps it.
juce::String StructuredTextReader::readQuotedString()
{
    const auto bytes = readQuotedBytes();

    if (bytes.empty())
        return {};

    auto value = juce::String (juce::CharPointer_UTF8 (bytes.data()), juce::CharPointer_UTF8 (bytes.data() + bytes.size()));

    if (value.contains ("\\'"))
        value = value.replace ("\\'", "'");

    return value;
}

// Call it only where a quoted field is present: the first character is consumed unseen, even if it
// is a delimiter. Either quote character closes the value, whichever one opened it.
std::string_view StructuredTextReader::readQuotedBytes()
{
    // The opening character, whatever it is.
    readChar();

    const auto valueBegin = offset;
    auto valueEnd = numBytes;
    // Any value but a backslash works here; it lets a quote right after the opening one close an
    // empty value.
    char previous = ' ';

    for (; offset < numBytes; ++offset)
    {
        const auto c = data[offset];

        if ((c == '"' || c == '\'') && previous != '\\')
        {
            // valueEnd stays on the quote, exclusive, while the offset moves past it for the
            // search below.
            valueEnd = offset++;
            break;
        }

        previous = c;
    }

    // After the closing quote, everything up to the delimiter is ignored.
    offset = findFieldEnd();

    if (offset >= numBytes || valueEnd <= valueBegin)
        return { data + offset, 0 };

    return { data + valueBegin, valueEnd - valueBegin };
}

// Quotes stay in the elements: N|"a,b"|3 followed by a comma gives N, "a,b" with its quotes, and
// 3, with the cursor left on that last comma.
juce::StringArray StructuredTextReader::readPipeList()
{
    juce::StringArray elements;

    if (const auto first = peekByte(); first == '|' || isDelimiter (first))
        return elements;

    auto elementBegin = offset;
    bool insideQuotes = false;
    char previous = '\0';

    for (; offset < numBytes; ++offset)
    {
        const auto c = data[offset];

        if (c == '"' && previous != '\\')
            insideQuotes = ! insideQuotes;

        // Must come before the skip below, or a backslash inside quotes would be missed and its
        // escaped quote would end the protection.
        previous = c;

        if (insideQuotes)
            continue;

        if (c == '|')
        {
            elements.add (textBetween (elementBegin, offset));
            elementBegin = offset + 1;
        }
        else if (isDelimiter (c))
        {
            // Added even when empty, so a "|" directly before the delimiter yields a last empty
            // element.
            elements.add (textBetween (elementBegin, offset));
            return elements;
        }
    }

    // The text ended: an element begun is kept, nothing is added right after a "|".
    if (elementBegin < numBytes)
        elements.add (textBetween (elementBegin, numBytes));

    return elements;
}
