/*
 * Maps key names to Windows virtual-key codes and derives the list of permitted names from that
 * same map, so a key added to the table is offered as well. Both are built on first use and kept
 * for the life of the process.
 */
#include "comm/PluginKeyNameTable.h"

namespace comm
{

std::map<juce::String, int> pluginKeyNameTable()
{
    static const std::map<juce::String, int> table = []
    {
        std::map<juce::String, int> t {
            { "spacebar", 32 },
            { "return", 13 },
            { "escape", 27 },
            { "backspace", 8 },
            { "cursor left", 37 },
            { "cursor right", 39 },
            { "cursor up", 38 },
            { "cursor down", 40 },
            { "page up", 33 },
            { "page down", 34 },
            { "home", 36 },
            { "end", 35 },
            { "delete", 46 },
            { "insert", 45 },
            { "tab", 9 },
            { "play", 250 },
        };

        // Letter and digit keys have their ASCII code as virtual-key code: "A" is 65, "0" is 48.
        for (auto letter = 'A'; letter <= 'Z'; ++letter)
            t.emplace (juce::String::charToString (letter), static_cast<int> (letter));

        for (auto digit = '0'; digit <= '9'; ++digit)
            t.emplace (juce::String::charToString (digit), static_cast<int> (digit));

        // Punctuation keys do not follow ASCII: the character "-" is 45, which is the code of
        // "insert" here.
        t.emplace ("-", 189);
        t.emplace ("+", 187);
        t.emplace (",", 188);
        t.emplace (".", 190);

        // F1 is 112 and F20 is 131.
        for (auto n = 1; n <= 20; ++n)
            t.emplace ("F" + juce::String (n), 111 + n);

        return t;
    }();

    return table;
}

juce::StringArray allowedPluginKeyNames()
{
    static const juce::StringArray names = []
    {
        juce::StringArray n;
        // The map sorts names as text, so "F10" comes before "F2".
        for (const auto& [name, code] : pluginKeyNameTable())
            n.add (name);
        return n;
    }();

    return names;
}

} // namespace comm
