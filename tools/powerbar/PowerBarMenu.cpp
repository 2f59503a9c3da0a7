/*
 * Fills the bar from a text file and keeps its screen position in a shared tree. The file's bytes
 * are decoded to code points, split into trimmed lines and read from top to bottom, each key going
 * to the button or tab opened last. Decoding and parsing are forgiving: bad bytes turn into a
 * replacement character and lines that make no sense are passed over, so one mistake does not lose
 * the rest of the bar.
 */
#include "tools/powerbar/PowerBarMenu.h"

#include "tools/powerbar/PowerBarIdentifiers.h"

#include <string>

namespace
{
constexpr char32_t replacementCharacter = 0xfffd;

bool isValidCodePoint (juce::uint32 c)
{
    // The range 0xd800 to 0xdfff is reserved for UTF-16 surrogates, which are no characters by
    // themselves.
    return c <= 0x10ffff && (c < 0xd800 || c > 0xdfff);
}

// UTF-16 with a byte-order mark, decoded leniently: an unpaired surrogate becomes U+FFFD, an
// odd last byte is dropped.
std::u32string decodeUtf16 (const juce::uint8* bytes, size_t size, bool bigEndian)
{
    std::u32string text;
    text.reserve (size / 2);
    const auto unitAt = [&] (size_t i)
    {
        return bigEndian ? static_cast<juce::uint32> ((bytes[i] << 8) | bytes[i + 1])
                         : static_cast<juce::uint32> ((bytes[i + 1] << 8) | bytes[i]);
    };
    for (size_t i = 0; i + 1 < size; i += 2)
    {
        const auto unit = unitAt (i);
        // A pair needs four bytes, so a high surrogate at the very end is not read past the data.
        if (unit >= 0xd800 && unit <= 0xdbff && i + 3 < size)
        {
            const auto low = unitAt (i + 2);
            if (low >= 0xdc00 && low <= 0xdfff)
            {
                // Each half carries ten bits: 0xd83d 0xde00 gives 0x10000 + (0x3d << 10) + 0x200 =
                // 0x1f600.
                text.push_back (static_cast<char32_t> (0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00)));
                // Together with the loop's own step this passes the whole pair. When the second
                // unit is no low surrogate, only the first is replaced and the second is read
                // afresh.
                i += 2;
                continue;
            }
        }
        text.push_back (isValidCodePoint (unit) ? static_cast<char32_t> (unit) : replacementCharacter);
    }
    return text;
}

// UTF-8, decoded leniently: every byte that does not start a well-formed sequence becomes
// U+FFFD, so a binary file still gives its readable lines.
std::u32string decodeUtf8 (const juce::uint8* bytes, size_t size)
{
    std::u32string text;
    text.reserve (size);
    size_t i = 0;
    while (i < size)
    {
        const auto lead = bytes[i];
        if (lead < 0x80)
        {
            text.push_back (lead);
            ++i;
            continue;
        }
        // Zero marks a continuation byte (0x80 to 0xbf), which cannot start a sequence.
        const auto length = lead >= 0xf0 ? 4u : lead >= 0xe0 ? 3u
                                            : lead >= 0xc0   ? 2u
                                                             : 0u;
        // The mask keeps the lead's payload bits and each later byte adds six: 0xe2 0x82 0xac
        // gives 0x2, then 0x82, then 0x20ac.
        auto code = static_cast<juce::uint32> (lead & (0xff >> (length + 1)));
        auto wellFormed = length != 0 && i + length <= size;
        for (size_t k = 1; wellFormed && k < length; ++k)
        {
            wellFormed = (bytes[i + k] & 0xc0) == 0x80;
            code = (code << 6) | (bytes[i + k] & 0x3fu);
        }
        // Indexed by length, these reject a character written with more bytes than it needs: 0xc0
        // 0xaf would give 0x2f, below 0x80.
        const juce::uint32 smallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
        if (wellFormed && code >= smallest[length] && isValidCodePoint (code))
        {
            text.push_back (static_cast<char32_t> (code));
            i += length;
        }
        else
        {
            text.push_back (replacementCharacter);
            // Moves on by one byte only, so a good character right after a broken lead survives:
            // 0xe2 0x41 gives U+FFFD and "A".
            ++i;
        }
    }
    return text;
}

// The byte-order mark picks the decoder and is cut off; left in, it would stick to the first line
// and keep it from matching "[TAB]". Data without a mark is read as UTF-8.
std::u32string decodeText (const juce::MemoryBlock& data)
{
    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    const auto size = data.getSize();
    if (size >= 2 && bytes[0] == 0xff && bytes[1] == 0xfe)
        return decodeUtf16 (bytes + 2, size - 2, false);
    if (size >= 2 && bytes[0] == 0xfe && bytes[1] == 0xff)
        return decodeUtf16 (bytes + 2, size - 2, true);
    if (size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
        return decodeUtf8 (bytes + 3, size - 3);
    return decodeUtf8 (bytes, size);
}

// The lines split at CR LF, LF or CR, trimmed, empty ones dropped. NUL characters are left
// out: the program's strings end at them.
juce::StringArray splitLines (const std::u32string& text)
{
    juce::StringArray lines;
    std::u32string line;
    const auto finishLine = [&]
    {
        if (! line.empty())
        {
            // The UTF-32 pointer reads up to a zero, so the line needs its own terminator.
            line.push_back (0);
            const auto trimmed = juce::String (juce::CharPointer_UTF32 (reinterpret_cast<const juce::CharPointer_UTF32::CharType*> (line.data()))).trim();
            if (trimmed.isNotEmpty())
                lines.add (trimmed);
        }
        line.clear();
    };
    for (size_t i = 0; i < text.size(); ++i)
    {
        const auto c = text[i];
        if (c == '\r' || c == '\n')
        {
            finishLine();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        }
        else if (c != 0)
            line.push_back (c);
    }
    // The last line may have no line end after it.
    finishLine();
    return lines;
}

// The first file of the listing whose name ends in ".txt" in any letter case.
juce::File findDefinitionFile (const juce::File& folder)
{
    // Subfolders are not searched. With several text files, the order of the directory listing
    // decides which one is used.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        if (entry.getFile().getFileName().endsWithIgnoreCase (".txt"))
            return entry.getFile();
    return {};
}

// Follows the value's path parts from the folder. Parts that would leave it ("..", a home
// folder "~") or stay in place ("", ".") are passed over, so a picture is always looked up
// inside the definition folder.
juce::File resolveImage (const juce::File& folder, const juce::String& value)
{
    juce::StringArray parts;
    // Both slash styles separate parts, so "../icons/./a.png" and "icons\a.png" lead to the same
    // file in the folder's "icons".
    parts.addTokens (value, "/\\", {});
    auto file = folder;
    for (const auto& part : parts)
    {
        if (part.isEmpty() || part == "." || part == ".." || part.startsWithChar ('~'))
            continue;
        file = file.getChildFile (part);
    }
    return file;
}
} // namespace

PowerBarMenu::PowerBarMenu (juce::ValueTree positionState)
    : positionTree (std::move (positionState))
{
}

PowerBarMenu::~PowerBarMenu() = default;

juce::Colour PowerBarMenu::parseColour (const juce::String& value)
{
    auto text = value.removeCharacters ("#");
    // Six digits get a full alpha, so "#3366CC" becomes 0xff3366cc. Other lengths are taken as
    // they are.
    if (text.length() == 6)
        text = "FF" + text;

    juce::uint32 argb = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto digit = juce::CharacterFunctions::getHexDigitValue (*p);
        // Characters that are no hex digits are skipped, and with more than eight digits the last
        // eight remain. A text without digits gives 0, fully transparent.
        if (digit >= 0)
            argb = (argb << 4) | static_cast<juce::uint32> (digit);
    }
    return juce::Colour (argb);
}

void PowerBarMenu::loadDefinition (const juce::File& folder)
{
    if (folder.getFullPathName().isEmpty() || ! folder.isDirectory())
        return;

    definitionFolder = folder;
    const auto file = findDefinitionFile (folder);
    juce::MemoryBlock data;
    if (! file.existsAsFile() || ! file.loadFileAsData (data))
        return;

    // These two are the parser's whole state: keys go to the open button, else to the open tab,
    // else nowhere.
    MenuTab* tab = nullptr;
    MenuButton* button = nullptr;
    for (const auto& line : splitLines (decodeText (data)))
    {
        if (line == "[TAB]")
        {
            tab = addTab ({});
            // Keys after a new "[TAB]" belong to the tab until its first "[BUTTON]"; without this
            // they would still change the previous tab's last button.
            button = nullptr;
            continue;
        }
        if (line == "[BUTTON]")
        {
            // A "[BUTTON]" ahead of the first "[TAB]" has no body to go into and is ignored.
            if (tab != nullptr)
                button = tab->getBody().addButton ({});
            continue;
        }
        // A key line splits at its colons into exactly two pieces.
        const auto colon = line.indexOfChar (':');
        // A second colon drops the whole line, so "label: Bars: 4" sets nothing.
        if (colon < 0 || line.indexOfChar (colon + 1, ':') >= 0)
            continue;
        const auto key = line.substring (0, colon).trim();
        const auto value = line.substring (colon + 1).trim();

        if (button != nullptr)
        {
            auto& action = button->getAction();
            if (key == "label")
                button->setLabel (value);
            else if (key == "color")
                button->setColour (parseColour (value));
            else if (key == "commandId")
            {
                // The mode follows the last action key read: "commandId" and then "message" sends
                // the message, though both texts are kept.
                action.mode = PowerAction::Command;
                action.commandId = value;
            }
            else if (key == "pluginName")
            {
                action.mode = PowerAction::Plugin;
                action.pluginName = value;
            }
            else if (key == "pluginMethod")
            {
                action.mode = PowerAction::Plugin;
                action.pluginMethod = value;
            }
            else if (key == "message")
            {
                action.mode = PowerAction::Message;
                action.message = value;
            }
            else if (key == "image")
            {
                const auto image = resolveImage (definitionFolder, value);
                if (image.existsAsFile())
                    button->setImage (image);
            }
        }
        else if (tab != nullptr)
        {
            if (key == "label")
                tab->setLabel (value);
            else if (key == "color")
                tab->setColour (parseColour (value));
        }
    }

    // The heads take the widths of the labels read.
    resized();
}

void PowerBarMenu::moved()
{
    // Runs on every change of position, including each step of a drag, and only updates the tree
    // in memory. Without a valid tree there is nowhere to keep the place.
    if (! positionTree.isValid())
        return;
    const auto position = getScreenPosition();
    positionTree.setProperty (powerbar::ids::x, position.x, nullptr);
    positionTree.setProperty (powerbar::ids::y, position.y, nullptr);
}
