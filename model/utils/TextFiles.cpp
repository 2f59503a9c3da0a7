/*
 * Writes text files so that a reader finds either the old content or the complete new one.
 * replaceFileWithText converts line ends, writes a hidden sibling, closes it and only then moves
 * it over the target; a failure on the way returns early, and juce::TemporaryFile deletes the
 * sibling as it goes out of scope. removeLeftoverTempFiles recognises by name the siblings that a
 * killed process could not delete.
 */
#include "model/utils/TextFiles.h"

#include "platform/ProtectedSecret.h"

namespace utils
{

juce::String withCrlfLineEnds (const juce::String& text)
{
    juce::MemoryOutputStream out (static_cast<size_t> (text.getNumBytesAsUTF8()) + 64);
    auto previous = static_cast<juce::juce_wchar> (0);

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        // "a\nb" becomes "a\r\nb". In "\n\n" the second LF follows an LF, not a CR, so it gets its
        // own CR.
        if (c == '\n' && previous != '\r')
            out.writeByte ('\r');
        out.appendUTF8Char (c);
        previous = c;
    }

    return out.toUTF8();
}

namespace
{
std::function<void (const juce::File&)>& beforeReplaceHook()
{
    static std::function<void (const juce::File&)> hook;
    return hook;
}

// ".<stem>_temp<hex>[<number>][.<extension>]", as juce::TemporaryFile names a hidden
// sibling.
bool isLeftoverTempFileName (const juce::String& name)
{
    if (! name.startsWithChar ('.'))
        return false;

    const auto tempPos = name.lastIndexOf ("_temp");
    if (tempPos < 2)
        return false;

    // For ".uiState_temp1a2b.txt" tempPos is 8 and rest is "1a2b". Parentheses are allowed because
    // JUCE appends "(2)" and the like when a name is taken.
    const auto rest = name.substring (tempPos + 5).upToFirstOccurrenceOf (".", false, false);
    return rest.isNotEmpty() && rest.containsOnly ("0123456789abcdef()");
}
} // namespace

bool replaceFileWithText (const juce::File& target, const juce::String& text, FileWriteOptions options)
{
    if (! target.getParentDirectory().isDirectory())
        return false;

    juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);

    if (options.ownerOnly && ! platform::createOwnerOnlyFile (temp.getFile()))
        return false;

    {
        // Unbuffered unless the content goes to the disk anyway: every write reports its
        // own failure, and no flush is needed.
        juce::FileOutputStream out (temp.getFile(), options.flushToDisk ? 16384 : 0);
        if (! out.openedOk())
            return false;

        const auto converted = withCrlfLineEnds (text);
        if (! out.write (converted.toRawUTF8(), converted.getNumBytesAsUTF8()))
            return false;

        // On this platform JUCE's flush also syncs the file to the disk.
        if (options.flushToDisk)
            out.flush();

        // Checked after the flush, which returns nothing itself and reports a failure only through
        // the status.
        if (out.getStatus().failed())
            return false;
    }

    if (const auto& hook = beforeReplaceHook())
        hook (temp.getFile());

    return temp.overwriteTargetFileWithTemporary();
}

int removeLeftoverTempFiles (const juce::File& folder, juce::RelativeTime minimumAge)
{
    auto removed = 0;
    const auto changedBefore = juce::Time::getCurrentTime() - minimumAge;

    // Hidden files are listed too, since ignoreHiddenFiles is not given. A file counts only when
    // its deletion succeeded.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
        if (isLeftoverTempFileName (entry.getFile().getFileName()) && entry.getModificationTime() < changedBefore
            && entry.getFile().deleteFile())
            ++removed;

    return removed;
}

void setBeforeReplaceHook (std::function<void (const juce::File& tempFile)> hook)
{
    beforeReplaceHook() = std::move (hook);
}

} // namespace utils
