#include "model/utils/LenientText.h"

namespace utils
{

namespace
{
// The length of the well-formed UTF-8 sequence at the start of the bytes, or 0 when they
// do not start one (stray continuation byte, overlong form, surrogate, beyond U+10FFFF,
// truncated sequence).
size_t wellFormedSequenceLength (const juce::uint8* p, size_t available)
{
    const auto b0 = p[0];

    if (b0 < 0x80)
        return b0 != 0 ? 1 : 0;

    size_t length = 0;
    juce::uint8 secondMin = 0x80, secondMax = 0xbf;

    if (b0 >= 0xc2 && b0 <= 0xdf)
        length = 2;
    else if (b0 >= 0xe0 && b0 <= 0xef)
    {
        length = 3;
        if (b0 == 0xe0)
            secondMin = 0xa0; // no overlong forms
        else if (b0 == 0xed)
            secondMax = 0x9f; // no surrogates
    }
    else if (b0 >= 0xf0 && b0 <= 0xf4)
    {
        length = 4;
        if (b0 == 0xf0)
            secondMin = 0x90;
        else if (b0 == 0xf4)
            secondMax = 0x8f; // nothing beyond U+10FFFF
    }
    else
        return 0;

    if (available < length || p[1] < secondMin || p[1] > secondMax)
        return 0;

    for (size_t i = 2; i < length; ++i)
        if ((p[i] & 0xc0) != 0x80)
            return 0;

    return length;
}
} // namespace

juce::String decodeUtf8Leniently (const void* data, size_t numBytes)
{
    auto* p = static_cast<const juce::uint8*> (data);
    auto* end = p + numBytes;

    if (numBytes >= 3 && p[0] == 0xef && p[1] == 0xbb && p[2] == 0xbf)
        p += 3;

    juce::MemoryOutputStream out (numBytes + 16);
    static constexpr juce::uint8 replacement[] = { 0xef, 0xbf, 0xbd };

    while (p < end)
    {
        if (const auto length = wellFormedSequenceLength (p, static_cast<size_t> (end - p)); length > 0)
        {
            out.write (p, length);
            p += length;
        }
        else
        {
            out.write (replacement, sizeof (replacement));
            ++p;
        }
    }

    return juce::String::fromUTF8 (static_cast<const char*> (out.getData()), static_cast<int> (out.getDataSize()));
}

juce::String loadFileAsTextLeniently (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! file.existsAsFile() || ! file.loadFileAsData (bytes))
        return {};

    return decodeUtf8Leniently (bytes.getData(), bytes.getSize());
}

} // namespace utils
