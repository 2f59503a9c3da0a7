/*
 * Captures a node's bar id, position and value and converts the capture to and from text. Taking a
 * snapshot is lenient and clamps the value, while reading text is strict: fromString splits it,
 * parsePart checks each part, and a failure in either ends in throwMalformed with the whole text.
 */
#include "model/NodeSnapshot.h"
#include "model/Exception.h"

#include <limits>

namespace model
{

namespace
{
[[noreturn]] void throwMalformed (const juce::String& text)
{
    constexpr int maxShown = 40;
    const auto shown = text.length() > maxShown ? text.substring (0, maxShown) + "..." : text;
    throw Exception ("Malformed node snapshot: \"" + shown + "\"");
}

// A whole part of an optional "-" and 1 to 10 digits, within the given range.
juce::int64 parsePart (const juce::String& part, juce::int64 lowest, juce::int64 highest, const juce::String& text)
{
    auto p = part.getCharPointer();
    const bool negative = *p == '-';

    if (negative)
        ++p;

    juce::int64 magnitude = 0;
    int digits = 0;

    for (; *p >= '0' && *p <= '9'; ++p)
    {
        // Ten digits cover the int range and can't overflow 64 bits. Leading zeros count too, so
        // "00000000005" is rejected.
        if (++digits > 10)
            throwMalformed (text);

        magnitude = magnitude * 10 + (*p - '0');
    }

    // Rejects a part with no digits, such as "-", and one with anything after them, such as "5x".
    if (digits == 0 || ! p.isEmpty())
        throwMalformed (text);

    const auto value = negative ? -magnitude : magnitude;

    if (value < lowest || value > highest)
        throwMalformed (text);

    return value;
}
} // namespace

NodeSnapshot NodeSnapshot::of (const Node& node)
{
    // A value of 200 is held as 127; without the clamp the cast would make it -56.
    const auto value = juce::jlimit<int> (std::numeric_limits<juce::int8>::min(),
                                          std::numeric_limits<juce::int8>::max(),
                                          node.getVal());

    return { node.getBarId(), node.getPos(), static_cast<juce::int8> (value) };
}

juce::String NodeSnapshot::toString() const
{
    // The flag decides, not the fields: a snapshot built from -1, -1, -1 is written "-1,-1,-1".
    if (nullSnapshot)
        return {};

    return juce::String (barId) + "," + juce::String (pos) + "," + juce::String (static_cast<int> (val));
}

NodeSnapshot NodeSnapshot::fromString (const juce::String& text)
{
    if (text.isEmpty())
        return {};

    juce::StringArray parts;
    parts.addTokens (text, ",", "");

    if (parts.size() != 3)
        throwMalformed (text);

    constexpr auto intMin = static_cast<juce::int64> (std::numeric_limits<int>::min());
    constexpr auto intMax = static_cast<juce::int64> (std::numeric_limits<int>::max());

    // parsePart has checked each range, so the casts lose nothing; "5,0,200" throws rather than
    // clamping.
    return { static_cast<int> (parsePart (parts[0], intMin, intMax, text)),
             static_cast<int> (parsePart (parts[1], intMin, intMax, text)),
             static_cast<juce::int8> (parsePart (parts[2], std::numeric_limits<juce::int8>::min(),
                                                 std::numeric_limits<juce::int8>::max(), text)) };
}

} // namespace model
