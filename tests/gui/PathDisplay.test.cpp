/*
 * Runs gui::shortenPathForDisplay over a table of paths and checks the exact text and the limit of
 * 80 characters.
 */
#include "gui/PathDisplay.h"

#include <gtest/gtest.h>

TEST (PathDisplayTest, ShortensLongPathsForDisplay)
{
    const auto longMiddle = "C:\\Users\\someone\\Documents\\Scores\\Symphony No. 2 in D minor\\Exports\\2024-05-17 rehearsal\\Stems";
    const auto hundred = juce::String::repeatedString ("a", 100);
    // One slash and 79 letters make exactly 80 characters, the longest path still shown whole.
    const auto eighty = "/" + juce::String::repeatedString ("b", 79);
    const auto longLast = "C:/x/" + juce::String::repeatedString ("c", 90);

    // A longer path keeps its first and last piece around "...". If that is still too long, the
    // first 77 characters plus "..." make 80. A trailing slash leaves an empty last piece, hence
    // "C:/.../".
    const struct
    {
        const char* what;
        juce::String path;
        juce::String shown;
    } cases[] {
        { "empty", "", "" },
        { "short, backslashes", "D:\\Music\\Stems", "D:/Music/Stems" },
        { "exactly 80", eighty, eighty },
        { "long middle", longMiddle, "C:/.../Stems" },
        { "one long name", hundred, hundred.substring (0, 77) + "..." },
        { "long last piece", longLast, longLast.substring (0, 77) + "..." },
        { "trailing slash", "C:/" + juce::String::repeatedString ("d", 80) + "/", "C:/.../" },
        { "leading slash", "/" + juce::String::repeatedString ("e", 80) + "/f", "/.../f" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto shown = gui::shortenPathForDisplay (c.path);
        EXPECT_EQ (shown, c.shown);
        EXPECT_LE (shown.length(), 80);
    }
}
