#include "comm/LenientJson.h"

#include <cstring>
#include <optional>
#include <string>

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

void appendUtf8 (std::string& out, juce::juce_wchar c)
{
    char buffer[8] = {};
    juce::CharPointer_UTF8 writer (buffer);
    writer.write (c);
    out.append (buffer, static_cast<size_t> (writer.getAddress() - buffer));
}
} // namespace

std::optional<juce::String> prepareHostJsonText (const juce::String& text)
{
    const auto* p = text.toRawUTF8();
    const auto* end = p + std::strlen (p);

    std::string out;
    out.reserve (static_cast<size_t> (end - p));

    int depth = 0;
    char quote = 0; // the quote that opened the text being read, 0 outside texts

    while (p < end)
    {
        const auto c = *p;

        if (quote == 0)
        {
            if (c == '"' || c == '\'')
            {
                quote = c;
            }
            else if (c == '{' || c == '[')
            {
                if (++depth > maxJsonNesting)
                    return std::nullopt;
            }
            else if (c == '}' || c == ']')
            {
                --depth;
            }

            out += c;
            ++p;
            continue;
        }

        if (c == quote)
        {
            quote = 0;
            out += c;
            ++p;
            continue;
        }

        if (c != '\\')
        {
            out += c;
            ++p;
            continue;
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

            continue;
        }

        // Any other escape goes through as written; its second character can never end the
        // text or start another escape.
        out += c;
        ++p;

        if (p < end)
            out += *p++;
    }

    return juce::String (juce::CharPointer_UTF8 (out.data()), juce::CharPointer_UTF8 (out.data() + out.size()));
}

juce::Result parseLenientHostJson (const juce::String& text, juce::var& result)
{
    result = juce::var();
    const auto prepared = prepareHostJsonText (text);

    if (! prepared.has_value())
        return juce::Result::fail ("JSON nested too deeply");

    return juce::JSON::parse (*prepared, result);
}
