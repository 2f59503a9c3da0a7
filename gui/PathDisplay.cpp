/*
 * Normalises a path's separators, then tries successively harsher ways to shorten it until one
 * fits the limit.
 */
#include "gui/PathDisplay.h"

namespace gui
{
namespace
{
constexpr int maxDisplayLength = 80;
}

juce::String shortenPathForDisplay (const juce::String& path)
{
    if (path.isEmpty())
        return {};

    const auto slashed = path.replaceCharacter ('\\', '/');

    if (slashed.length() <= maxDisplayLength)
        return slashed;

    juce::StringArray pieces;
    pieces.addTokens (slashed, "/", {});

    if (pieces.size() >= 2)
    {
        // A leading slash makes the first piece empty, so a long path from "/home" to "song"
        // becomes "/.../song".
        const auto candidate = pieces[0] + "/.../" + pieces[pieces.size() - 1];

        if (candidate.length() <= maxDisplayLength)
            return candidate;
    }

    return slashed.substring (0, maxDisplayLength - 3) + "...";
}

} // namespace gui
