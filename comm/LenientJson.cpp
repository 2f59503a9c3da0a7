#include "comm/LenientJson.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace
{
// The value of four hex digits at p, or -1.
int hexQuad (const char* p, const char* end) noexcept
{
    if (end - p < 4)
        return -1;

    int value = 0;

    for (int i = 0; i < 4; ++i)
    {
        const auto digit = juce::CharacterFunctions::getHexDigitValue (static_cast<juce::juce_wchar> (static_cast<unsigned char> (p[i])));

        if (digit < 0)
            return -1;

        value = (value << 4) | digit;
    }

    return value;
}

bool isHighSurrogate (int c) noexcept { return c >= 0xd800 && c <= 0xdbff; }
bool isLowSurrogate (int c) noexcept { return c >= 0xdc00 && c <= 0xdfff; }

// The escape "\uXXXX" at p (which points at the backslash), or -1.
int unicodeEscapeAt (const char* p, const char* end) noexcept
{
    if (end - p < 6 || p[0] != '\\' || p[1] != 'u')
        return -1;

    return hexQuad (p + 2, end);
}

// JUCE reads a "-" followed by anything as a number (and asserts when it is no digit);
// p points just behind the "-".
bool isFollowedByDigit (const char* p)
{
    juce::CharPointer_UTF8 next (p);
    next.incrementToEndOfWhitespace();
    return *next >= '0' && *next <= '9';
}

void appendUtf8 (std::string& out, juce::juce_wchar c)
{
    char buffer[8] = {};
    juce::CharPointer_UTF8 writer (buffer);
    writer.write (c);
    out.append (buffer, static_cast<size_t> (writer.getAddress() - buffer));
}
// Reads host JSON once from start to end and writes the prepared text. The reading has two
// parts that take turns: outside texts it follows the structure (nesting, where member
// names stand) and refuses what JUCE's parser cannot take; inside texts it combines the
// surrogate-pair escapes.
class HostJsonPreparer
{
public:
    explicit HostJsonPreparer (const juce::String& text)
        : p (text.toRawUTF8())
        , end (p + std::strlen (p))
    {
        out.reserve (static_cast<size_t> (end - p));
    }

    std::optional<juce::String> prepare()
    {
        while (p < end)
        {
            const auto step = quote == 0 ? readOutsideText() : readInsideText();

            if (step == Step::refused)
                return std::nullopt;

            if (step == Step::finished)
                break;
        }

        return juce::String (juce::CharPointer_UTF8 (out.data()), juce::CharPointer_UTF8 (out.data() + out.size()));
    }

private:
    enum class Step
    {
        carryOn,
        finished,
        refused
    };

    // One character outside texts.
    Step readOutsideText()
    {
        const auto c = *p;
        juce::CharPointer_UTF8 character (p);

        if (juce::CharacterFunctions::isWhitespace (*character))
        {
            character.getAndAdvance();
            out.append (p, static_cast<size_t> (character.getAddress() - p));
            p = character.getAddress();
            return Step::carryOn;
        }

        const bool wasMemberNameNext = memberNameNext;
        memberNameNext = false;

        if (c == '"' || c == '\'')
        {
            quote = c;
            inMemberName = wasMemberNameNext;
            textStart = out.size() + 1;
        }
        else if (c == '{' || c == '[')
        {
            if (open.size() >= static_cast<size_t> (maxJsonNesting))
                return Step::refused;

            open.push_back (c);
            memberNameNext = c == '{';
        }
        else if (c == '}' || c == ']')
        {
            if (! open.empty())
                open.pop_back();

            // JUCE's parser ignores everything after the outermost object or array.
            if (open.empty())
            {
                out.append (p, static_cast<size_t> (end - p));
                return Step::finished;
            }
        }
        else if (c == ',')
        {
            memberNameNext = ! open.empty() && open.back() == '{';
        }
        else if (c == '-' && ! isFollowedByDigit (p + 1))
        {
            return Step::refused;
        }

        out += c;
        ++p;
        return Step::carryOn;
    }

    // One character or escape inside a text.
    Step readInsideText()
    {
        const auto c = *p;

        if (c == quote)
        {
            // JUCE asserts on a member named "" before refusing the text.
            if (inMemberName && quote == '"' && out.size() == textStart)
                return Step::refused;

            quote = 0;
            out += c;
            ++p;
            return Step::carryOn;
        }

        if (c != '\\')
        {
            out += c;
            ++p;
            return Step::carryOn;
        }

        if (const auto unit = unicodeEscapeAt (p, end); unit >= 0 && (isHighSurrogate (unit) || isLowSurrogate (unit)))
        {
            if (const auto next = unicodeEscapeAt (p + 6, end); isHighSurrogate (unit) && isLowSurrogate (next))
            {
                appendUtf8 (out, static_cast<juce::juce_wchar> (0x10000 + ((unit - 0xd800) << 10) + (next - 0xdc00)));
                p += 12;
            }
            else
            {
                appendUtf8 (out, 0xfffd);
                p += 6;
            }

            return Step::carryOn;
        }

        // Any other escape goes through as written; its second character can never end the
        // text or start another escape.
        out += c;
        ++p;

        if (p < end)
            out += *p++;

        return Step::carryOn;
    }

    const char* p;
    const char* const end;
    std::string out;

    // Outside texts: the open objects and arrays ('{' or '['), and whether a member name may
    // come next (JUCE reads a member name after "{" and after "," in an object).
    std::vector<char> open;
    bool memberNameNext = false;

    char quote = 0; // the quote that opened the text being read, 0 outside texts
    bool inMemberName = false;
    size_t textStart = 0;
};
} // namespace

std::optional<juce::String> prepareHostJsonText (const juce::String& text)
{
    return HostJsonPreparer (text).prepare();
}

juce::Result parseLenientHostJson (const juce::String& text, juce::var& result)
{
    result = juce::var();
    const auto prepared = prepareHostJsonText (text);

    if (! prepared.has_value())
        return juce::Result::fail ("JSON refused: nested too deeply, a member named \"\" or a \"-\" without digits");

    return juce::JSON::parse (*prepared, result);
}
