#include "model/utils/TextFiles.h"

namespace utils
{

juce::String withCrlfLineEnds (const juce::String& text)
{
    juce::MemoryOutputStream out (static_cast<size_t> (text.getNumBytesAsUTF8()) + 64);
    auto previous = static_cast<juce::juce_wchar> (0);

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c == '\n' && previous != '\r')
            out.writeByte ('\r');
        out.appendUTF8Char (c);
        previous = c;
    }

    return out.toUTF8();
}

bool replaceFileWithText (const juce::File& target, const juce::String& text)
{
    if (! target.getParentDirectory().isDirectory())
        return false;

    juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temp.getFile(), 16384);
        if (! out.openedOk())
            return false;

        const auto converted = withCrlfLineEnds (text);
        if (! out.write (converted.toRawUTF8(), converted.getNumBytesAsUTF8()))
            return false;

        out.flush();
        if (out.getStatus().failed())
            return false;
    }

    return temp.overwriteTargetFileWithTemporary();
}

} // namespace utils
