#include "comm/JsonWriter.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TSL_JSON_SSE2 1
#endif

namespace comm
{

namespace
{
void appendEscapedChar (std::string& out, juce::juce_wchar c)
{
    static const char* const hex = "0123456789abcdef";
    const auto appendUnit = [&out] (unsigned unit)
    {
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4)
            out += hex[(unit >> shift) & 15];
    };

    switch (c)
    {
        case '"':  out += "\\\""; return;
        case '\\': out += "\\\\"; return;
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        case '\b': out += "\\b"; return;
        case '\f': out += "\\f"; return;
        default: break;
    }

    if (c > 0xffff)
    {
        const auto v = (unsigned) c - 0x10000;
        appendUnit (0xd800 + (v >> 10));
        appendUnit (0xdc00 + (v & 0x3ff));
    }
    else
    {
        appendUnit ((unsigned) c);
    }
}

// Whether any of the eight bytes needs escaping in a JSON string: a control character,
// '"', '\\', DEL or a byte of a multi-byte character.
bool anyByteNeedsEscape (std::uint64_t bytes)
{
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highBits = 0x8080808080808080ull;
    const auto hasZeroByte = [] (std::uint64_t x) { return ((x - ones) & ~x & highBits) != 0; };

    const bool below0x20 = ((bytes - ones * 0x20) & ~bytes & highBits) != 0;
    const bool nonAscii = (bytes & highBits) != 0;
    const bool isDel = hasZeroByte (bytes ^ (ones * 0x7f));
    return below0x20 || nonAscii || isDel || hasZeroByte (bytes ^ (ones * '"')) || hasZeroByte (bytes ^ (ones * '\\'));
}

#if TSL_JSON_SSE2
// The same test for 64 bytes at once: a 64 KiB argument is scanned in a quarter of the time.
__m128i escapeMarks (const char* p)
{
    const auto bytes = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (p));
    // Signed: the bytes of multi-byte characters are negative, so below 0x20 too.
    const auto controlOrNonAscii = _mm_cmplt_epi8 (bytes, _mm_set1_epi8 (0x20));
    const auto del = _mm_cmpeq_epi8 (bytes, _mm_set1_epi8 (0x7f));
    const auto quote = _mm_cmpeq_epi8 (bytes, _mm_set1_epi8 ('"'));
    const auto backslash = _mm_cmpeq_epi8 (bytes, _mm_set1_epi8 ('\\'));
    return _mm_or_si128 (_mm_or_si128 (controlOrNonAscii, del), _mm_or_si128 (quote, backslash));
}

bool anyOf64BytesNeedsEscape (const char* p)
{
    const auto marks = _mm_or_si128 (_mm_or_si128 (escapeMarks (p), escapeMarks (p + 16)),
                                     _mm_or_si128 (escapeMarks (p + 32), escapeMarks (p + 48)));
    return _mm_movemask_epi8 (marks) != 0;
}
#endif
} // namespace

// A JSON string: printable ASCII as it is, everything else escaped (non-ASCII as \u
// escapes, characters beyond the BMP as surrogate pairs), so the text stays plain ASCII.
void appendJsonString (std::string& out, const juce::String& text)
{
    const char* p = text.toRawUTF8();
    const char* const end = p + std::strlen (p);
    const char* run = p;
    out += '"';

    while (p < end)
    {
        // Long arguments are mostly plain text: skip it many bytes at a time.
#if TSL_JSON_SSE2
        if (end - p >= 64 && ! anyOf64BytesNeedsEscape (p))
        {
            p += 64;
            continue;
        }
#endif

        if (end - p >= 8)
        {
            std::uint64_t word;
            std::memcpy (&word, p, sizeof (word));
            if (! anyByteNeedsEscape (word))
            {
                p += sizeof (word);
                continue;
            }
        }

        const auto byte = static_cast<unsigned char> (*p);

        if (byte >= 0x20 && byte < 0x7f && byte != '"' && byte != '\\')
        {
            ++p;
            continue;
        }

        out.append (run, static_cast<size_t> (p - run));

        // Decoding stops at the terminating NUL, so p never passes the end.
        juce::CharPointer_UTF8 character (p);
        appendEscapedChar (out, character.getAndAdvance());
        p = character.getAddress();
        run = p;
    }

    out.append (run, static_cast<size_t> (p - run));
    out += '"';
}

// JSON text of a var, on one line; members keep their order. (JUCE's own writer is about
// a hundred times slower on long strings and writes some control characters invalidly.)
void appendJson (std::string& out, const juce::var& value)
{
    if (value.isString())
    {
        appendJsonString (out, value.toString());
    }
    else if (value.isBool())
    {
        out += static_cast<bool> (value) ? "true" : "false";
    }
    else if (value.isInt())
    {
        out += std::to_string (static_cast<int> (value));
    }
    else if (value.isInt64())
    {
        out += std::to_string (static_cast<juce::int64> (value));
    }
    else if (value.isDouble())
    {
        // JUCE's number format; not finite gives null.
        out += juce::JSON::toString (value).toStdString();
    }
    else if (const auto* array = value.getArray())
    {
        out += '[';
        for (int i = 0; i < array->size(); ++i)
        {
            if (i > 0)
                out += ',';
            appendJson (out, array->getReference (i));
        }
        out += ']';
    }
    else if (auto* object = value.getDynamicObject())
    {
        out += '{';
        const auto& properties = object->getProperties();
        for (int i = 0; i < properties.size(); ++i)
        {
            if (i > 0)
                out += ',';
            appendJsonString (out, properties.getName (i).toString());
            out += ':';
            appendJson (out, properties.getValueAt (i));
        }
        out += '}';
    }
    else
    {
        // void, undefined, and what JSON cannot hold (methods, binary data).
        out += "null";
    }
}

} // namespace comm
