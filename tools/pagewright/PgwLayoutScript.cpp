/*
 * Cuts the script into trimmed tokens at dashes and line breaks, then cuts each token at its "a"
 * into a last bar and a system count. The first bar of the next page is carried from token to
 * token, so entries are read in order and a faulty one ends the reading. Each accepted page gets
 * its system list from divideIntoSystems, which guards its own arguments and can be called by
 * itself.
 */
#include "tools/pagewright/PgwLayoutScript.h"

#include "model/Rounding.h"

#include <algorithm>
#include <cwctype>
#include <limits>

namespace pgw
{
namespace
{
// The pieces between the separators, empty ones included.
juce::StringArray splitAt (const juce::String& text, juce::StringRef separators)
{
    juce::StringArray pieces;
    auto start = text.getCharPointer();
    // The terminator is tested inside the body so that the last piece is added too: "8a" gives "8"
    // and an empty piece, and an empty text gives one empty piece.
    for (auto p = start;; ++p)
    {
        const auto c = *p;
        if (c == 0 || separators.text.indexOf (c) >= 0)
        {
            pieces.add (juce::String (start, p));
            if (c == 0)
                break;
            start = p + 1;
        }
    }
    return pieces;
}

juce::String trimWhiteSpace (const juce::String& text)
{
    auto start = text.getCharPointer();
    auto end = start.findTerminatingNull();
    while (start != end && std::iswspace (static_cast<wint_t> (*start)))
        ++start;
    // For a text of nothing but white space, start has already reached end, and this test keeps
    // the loop from reading before the text.
    while (end != start && std::iswspace (static_cast<wint_t> (*(end - 1))))
        --end;
    return juce::String (start, end);
}

// Like atoi: leading white space, a sign, the digits that follow; anything else ends the
// number and a piece without digits reads 0. Clamped to the int range instead of
// overflowing.
int readNumber (const juce::String& piece)
{
    auto p = piece.getCharPointer();
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;

    auto negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        ++p;
    }

    // One more than the largest int, so that a negated value can still reach the smallest int.
    // Capping at every digit keeps the product far inside 64 bits: "99999999999" stops at
    // 2147483648 and comes out as 2147483647.
    constexpr auto limit = static_cast<juce::int64> (std::numeric_limits<int>::max()) + 1;
    juce::int64 value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = std::min (value * 10 + static_cast<juce::int64> (*p - '0'), limit);

    return static_cast<int> (juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                                                        negative ? -value : value));
}

juce::var makeSystem (int firstBar, int lastBar)
{
    auto* system = new juce::DynamicObject();
    system->setProperty ("firstBar", firstBar);
    system->setProperty ("lastBar", lastBar);
    return system;
}
} // namespace

juce::var parseLayoutScript (const juce::String& script)
{
    juce::Array<juce::var> pages;
    juce::String error;
    // Wider than int: the page after one that ends at the largest bar number begins past it.
    juce::int64 firstBar = 1;

    juce::StringArray tokens;
    // Blank lines and doubled dashes give empty tokens, which are dropped and don't count as
    // pages. The dash is a separator before it could be a sign, so "8a-2" splits into "8a" and
    // "2", and "8a" then fails with a system count of 0.
    for (const auto& piece : splitAt (script, "-\n"))
        if (const auto token = trimWhiteSpace (piece); token.isNotEmpty())
            tokens.add (token);

    for (const auto& token : tokens)
    {
        const auto pageNumber = pages.size() + 1;
        const auto pieces = splitAt (token, "a");
        const auto lastBar = pieces.size() == 2 ? readNumber (pieces[0]) : 0;
        const auto systemCount = pieces.size() == 2 ? readNumber (pieces[1]) : 0;
        const auto barCount = lastBar - firstBar + 1;

        // In "8a2 - 16a3" the second page starts at bar 9, so its bar count is 16 - 9 + 1 = 8,
        // enough for 3 systems.
        if (pieces.size() != 2 || barCount < 1 || systemCount < 1 || systemCount > barCount
            || systemCount > maxSystemsPerPage)
        {
            error = "Could not recognize syntax of page " + juce::String (pageNumber) + ": '" + token
                    + "'. Remember to use [Last bar]a[SystemCount]";
            break;
        }

        // The cast loses nothing: a bar count of at least 1 means that firstBar is not past
        // lastBar, which is an int.
        const auto pageFirstBar = static_cast<int> (firstBar);
        auto* page = new juce::DynamicObject();
        // Counts from 0, while the page number in the error text counts from 1.
        page->setProperty ("index", pages.size());
        page->setProperty ("firstBar", pageFirstBar);
        page->setProperty ("lastBar", lastBar);
        page->setProperty ("systemCount", systemCount);
        page->setProperty ("systemList", divideIntoSystems (pageFirstBar, lastBar, systemCount));
        pages.add (page);

        firstBar = static_cast<juce::int64> (lastBar) + 1;
    }

    auto* result = new juce::DynamicObject();
    if (error.isNotEmpty())
        result->setProperty ("error", error);
    result->setProperty ("pageList", pages);
    return result;
}

juce::Array<juce::var> divideIntoSystems (int firstBar, int lastBar, int systemCount)
{
    const auto span = static_cast<juce::int64> (lastBar) + 1 - firstBar;
    // The substitutes keep the step from being negative and the division away from zero. A range
    // that ends before it begins still gives an empty list, because the loop below is not entered.
    const auto bars = static_cast<float> (span < 0 ? 1 : span);
    const auto divisor = static_cast<float> (systemCount > 0 ? systemCount : 1);
    const auto step = bars / divisor;

    auto pos = static_cast<float> (firstBar);
    const auto end = static_cast<float> (static_cast<juce::int64> (lastBar) + 1);

    juce::Array<juce::var> systems;
    while (end > pos)
    {
        // A system's first bar and the last bar of the one before come from the same rounded
        // position, so they join without gap or overlap. Bars 9 to 16 in 3 systems step by about
        // 2.67 through 11.67, 14.33 and 17, which gives 9-11, 12-13 and 14-16.
        const auto systemFirst = utils::roundHalfAwayFromZeroToInt (pos);
        pos += step;
        const auto systemLast = std::min (utils::saturatingToInt (utils::roundHalfAwayFromZero (pos) - 1.0), lastBar);
        // Rounding in single precision can leave a last step that begins past the page's
        // last bar, and a step too small to move the position makes nothing more.
        if (systemFirst > systemLast)
            break;
        systems.add (makeSystem (systemFirst, systemLast));
    }
    return systems;
}

} // namespace pgw
