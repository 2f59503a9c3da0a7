/*
 * Turns lists of ints into comma-separated text and back, and reads them from arrays of JUCE
 * values. Text parts go through utils::parseIntLikeAtoi, array elements through varToInt, which
 * picks a conversion by the stored type. The two treat a sign differently: "+5" gives 5 in a comma
 * list but 0 as an array element.
 */
#include "model/IntList.h"
#include "model/IntText.h"

#include <cmath>
#include <limits>

namespace model
{

namespace
{
int clampToInt (juce::int64 value) noexcept
{
    return static_cast<int> (juce::jlimit<juce::int64> (std::numeric_limits<int>::min(),
                                                        std::numeric_limits<int>::max(),
                                                        value));
}

// JUCE reads a text's leading number after white space and an optional "-" (a "+" gives
// 0); unlike JUCE's own reading, a number beyond the int range saturates.
int textToInt (const juce::String& text) noexcept
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';

    if (negative)
        ++p;

    // One more than the int maximum, so that -2147483648 keeps its exact magnitude. Capping at
    // each digit also keeps the product inside 64 bits, however long the text.
    constexpr juce::int64 limit = static_cast<juce::int64> (std::numeric_limits<int>::max()) + 1;
    juce::int64 magnitude = 0;

    for (; *p >= '0' && *p <= '9'; ++p)
        magnitude = std::min (limit, magnitude * 10 + (*p - '0'));

    return clampToInt (negative ? -magnitude : magnitude);
}

int varToInt (const juce::var& value) noexcept
{
    if (value.isString())
        return textToInt (value.toString());

    if (value.isDouble())
    {
        const auto number = static_cast<double> (value);

        // NaN would pass through jlimit unchanged, and casting it to int is undefined.
        if (std::isnan (number))
            return 0;

        // The clamp must come before the cast, which is undefined for a double beyond the int
        // range: 1e12 gives 2147483647, -2.7 gives -2.
        return static_cast<int> (juce::jlimit (static_cast<double> (std::numeric_limits<int>::min()),
                                               static_cast<double> (std::numeric_limits<int>::max()),
                                               std::trunc (number)));
    }

    // A plain narrowing would turn 4294967296 into 0 rather than 2147483647.
    if (value.isInt64())
        return clampToInt (static_cast<juce::int64> (value));

    return static_cast<int> (value);
}
} // namespace

std::vector<int> intListFromString (const juce::String& text)
{
    juce::StringArray parts;
    // Empty parts stay as tokens, so "1,,3" gives 1, 0, 3 and "1," gives 1, 0.
    parts.addTokens (text, ",", "");

    std::vector<int> values;
    values.reserve (static_cast<size_t> (parts.size()));

    for (const auto& part : parts)
        values.push_back (utils::parseIntLikeAtoi (part));

    return values;
}

juce::String intListToString (const std::vector<int>& values)
{
    juce::String text;

    for (size_t i = 0; i < values.size(); ++i)
    {
        if (i > 0)
            text << ",";

        text << values[i];
    }

    return text;
}

std::vector<int> intListFromVarArray (const juce::Array<juce::var>& values)
{
    std::vector<int> ints;
    ints.reserve (static_cast<size_t> (values.size()));

    for (const auto& value : values)
        ints.push_back (varToInt (value));

    return ints;
}

} // namespace model
