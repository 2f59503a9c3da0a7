#include "comm/MailboxFiles.h"

#include "model/IntText.h"
#include "platform/Paths.h"

#include <cstring>

namespace comm
{

juce::File getMailboxFolder() { return platform::getPaths().getTempFolder(); }

juce::File getHostOutboxFile() { return getMailboxFolder().getChildFile ("hostOutbox.txt"); }
juce::File getGuestOutboxFile() { return getMailboxFolder().getChildFile ("guestOutbox.txt"); }
juce::File getGuestCommStateFile() { return getMailboxFolder().getChildFile ("guestCommState.txt"); }
juce::File getHostCommStateFile() { return getMailboxFolder().getChildFile ("hostCommState.txt"); }
juce::File getPlayStateFile() { return getMailboxFolder().getChildFile ("playState.txt"); }
juce::File getHostVersionFile() { return getMailboxFolder().getChildFile ("hostVersion.txt"); }
juce::File getVirtualStrokeFlagFile() { return getMailboxFolder().getChildFile ("virtualStrokeFlag.txt"); }

namespace
{
// Whether the bytes are lines that each end with CR LF, none of them empty. The outbox of
// a host that does not compact can be long and every send looks at all of it, so this
// counts in blocks of byte-wide counters, which the compiler vectorises.
bool isCrLfLinesWithoutEmptyOnes (const char* text, size_t numBytes)
{
    if (numBytes < 2 || text[numBytes - 2] != '\r' || text[numBytes - 1] != '\n')
        return false;

    const auto* bytes = reinterpret_cast<const juce::uint8*> (text);
    size_t carriageReturns = 0, lineFeeds = 1, pairs = 0, lineFeedThenReturn = 0;

    // Each byte but the last (the final LF) with the byte after it.
    for (size_t i = 0; i + 1 < numBytes;)
    {
        const auto blockEnd = std::min (numBytes - 1, i + 255);
        juce::uint8 returnsInBlock = 0, lineFeedsInBlock = 0, pairsInBlock = 0, lineFeedThenReturnInBlock = 0;

        for (; i < blockEnd; ++i)
        {
            const juce::uint8 isReturn = bytes[i] == '\r';
            const juce::uint8 isLineFeed = bytes[i] == '\n';
            returnsInBlock = static_cast<juce::uint8> (returnsInBlock + isReturn);
            lineFeedsInBlock = static_cast<juce::uint8> (lineFeedsInBlock + isLineFeed);
            pairsInBlock = static_cast<juce::uint8> (pairsInBlock + (isReturn & (bytes[i + 1] == '\n')));
            lineFeedThenReturnInBlock = static_cast<juce::uint8> (lineFeedThenReturnInBlock + (isLineFeed & (bytes[i + 1] == '\r')));
        }

        carriageReturns += returnsInBlock;
        lineFeeds += lineFeedsInBlock;
        pairs += pairsInBlock;
        lineFeedThenReturn += lineFeedThenReturnInBlock;
    }

    // A LF followed by CR starts an empty line or holds a lone CR.
    return carriageReturns == pairs && lineFeeds == pairs && lineFeedThenReturn == 0;
}
} // namespace

std::optional<juce::MemoryBlock> compactedGuestOutbox (const void* data, size_t numBytes, int hostLastReceived)
{
    // Works on the bytes as they are in the file: the separators are all ASCII, and what
    // is kept is copied unchanged.
    const auto* const begin = static_cast<const char*> (data);
    const auto* const end = begin + numBytes;

    struct Line
    {
        const char* start;
        const char* finish;
        bool endsWithCrLf;
    };

    // Splits like juce::StringArray::addLines: at CR LF, LF or a lone CR. Each byte is
    // looked at a bounded number of times, whatever the text holds.
    const char* nextLf = nullptr;
    auto nextLine = [end, &nextLf] (const char*& p)
    {
        if (nextLf == nullptr || nextLf < p)
        {
            nextLf = static_cast<const char*> (std::memchr (p, '\n', static_cast<size_t> (end - p)));
            if (nextLf == nullptr)
                nextLf = end;
        }

        const auto* cr = static_cast<const char*> (std::memchr (p, '\r', static_cast<size_t> (nextLf - p)));
        const Line line { p, cr != nullptr ? cr : nextLf, cr != nullptr && cr + 1 == nextLf };

        if (line.finish == end)
            p = end;
        else
            p = line.endsWithCrLf ? nextLf + 1 : line.finish + 1;
        return line;
    };

    auto isMessageLineAbove = [hostLastReceived] (const Line& line)
    {
        if (*line.start == '!' || *line.start == ':' || std::find (line.start, line.finish, ':') == line.finish)
            return false;

        // The id follows the tag character, which may take more than one byte.
        auto* p = line.start + 1;
        while (p < line.finish && (static_cast<unsigned char> (*p) & 0xc0) == 0x80)
            ++p;

        const auto* numberEnd = p;
        while (numberEnd < line.finish && *numberEnd != 0 && std::strchr (" \t\v\f+-0123456789", *numberEnd) != nullptr)
            ++numberEnd;

        return utils::parseIntLikeAtoi (juce::String (p, static_cast<size_t> (numberEnd - p))) > hostLastReceived;
    };

    const char* keptFrom = nullptr;
    for (auto* p = begin; p < end && keptFrom == nullptr;)
        if (const auto line = nextLine (p); line.start != line.finish && isMessageLineAbove (line))
            keptFrom = line.start;

    if (numBytes == 0 || (keptFrom == begin && isCrLfLinesWithoutEmptyOnes (begin, numBytes)))
        return std::nullopt;

    juce::MemoryBlock kept;
    nextLf = nullptr;
    for (auto* p = keptFrom != nullptr ? keptFrom : end; p < end;)
    {
        const auto line = nextLine (p);
        if (line.start == line.finish)
            continue;
        kept.append (line.start, static_cast<size_t> (line.finish - line.start));
        kept.append ("\r\n", 2);
    }

    return kept;
}

} // namespace comm
