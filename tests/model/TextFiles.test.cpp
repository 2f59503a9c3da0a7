/*
 * Tests writing text files by replacement and clearing up the temporary files such writes can
 * leave. Content goes to a temporary sibling that then takes the target's place, so the tests look
 * at the final bytes, at the temporary file just before the swap, and at what remains in the
 * folder afterwards. Each test that touches the disk works in a folder of its own, named by
 * juce::TemporaryFile, and deletes any folder it created with its contents.
 */
#include "model/utils/TextFiles.h"
#include "support/RunningUnderWine.h"

#include <gtest/gtest.h>

#include <filesystem>

#if defined(_WIN32)
    #ifndef NOMINMAX
        #define NOMINMAX
    #endif
    #ifndef WIN32_LEAN_AND_MEAN
        #define WIN32_LEAN_AND_MEAN
    #endif
    #include <windows.h>
    // After windows.h, which it needs.
    #include <aclapi.h>
#endif

namespace
{
// Owner-only: mode 0600 on POSIX; on Windows an access list of one entry that does not
// inherit from the folder (which entry it is, the Win32 layer's tests check).
int ownerOnlyMode (const juce::File& file)
{
#if defined(_WIN32)
    // The list returned in acl lies inside descriptor's memory, so only descriptor is freed, and
    // acl must not be used after that.
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // A failed query gives -1, which equals neither mode and so fails the owner-only checks.
    if (::GetNamedSecurityInfoW (file.getFullPathName().toWideCharPointer(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                 nullptr, nullptr, &acl, nullptr, &descriptor)
        != ERROR_SUCCESS)
        return -1;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ::GetSecurityDescriptorControl (descriptor, &control, &revision);
    // Worked out before the descriptor is freed. A null list has to count as open, because Windows
    // then grants everyone full access.
    const auto ownerOnly = acl != nullptr && acl->AceCount == 1 && (control & SE_DACL_PROTECTED) != 0;
    ::LocalFree (descriptor);
    // The POSIX numbers let the tests expect 0600 on both platforms; 0666 here just means "not
    // owner-only".
    return ownerOnly ? 0600 : 0666;
#else
    // The mask keeps the nine read, write and execute bits and drops the set-id and sticky bits.
    return static_cast<int> (std::filesystem::status (file.getFullPathName().toStdString()).permissions() & std::filesystem::perms::all);
#endif
}
} // namespace

TEST (TextFiles, LineFeedsBecomeCrlfOnce)
{
    // Only a line feed without a carriage return before it gains one, so converting twice changes
    // nothing more. A lone carriage return stays. In "a\r\n\nb\n" the first line end is kept and
    // the other two feeds are converted.
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        { "", "" },
        { "a", "a" },
        { "a\nb", "a\r\nb" },
        { "a\r\nb", "a\r\nb" },
        { "a\rb", "a\rb" },
        { "\n\n", "\r\n\r\n" },
        { "a\r\n\nb\n", "a\r\n\r\nb\r\n" },
    };

    for (const auto& c : cases)
    {
        // Line ends are spelled out, as raw ones would garble the failure message.
        SCOPED_TRACE (juce::String (c.in).replace ("\r", "\\r").replace ("\n", "\\n").toStdString());
        EXPECT_EQ (utils::withCrlfLineEnds (c.in), juce::String (c.out));
    }
}

TEST (TextFiles, ReplacesTheWholeFileWithUtf8WithoutByteOrderMark)
{
    // TemporaryFile only picks a name here; the folder is made by the next line.
    juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    const auto target = folder.getFile().getChildFile ("state.txt");
    // The old content is longer than the new, so a write in place without truncation would leave a
    // tail.
    ASSERT_TRUE (target.replaceWithText ("an older and much longer content"));

    EXPECT_TRUE (utils::replaceFileWithText (target, juce::String::fromUTF8 ("x=\xc3\xa9\ny=2")));

    juce::MemoryBlock bytes;
    ASSERT_TRUE (target.loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString(), juce::String::fromUTF8 ("x=\xc3\xa9\r\ny=2"));
    // x and = take 2 bytes, the accented letter 2, the line end 2, and y=2 takes 3. A byte order
    // mark would make it 12.
    EXPECT_EQ (bytes.getSize(), 9u);
    EXPECT_EQ (folder.getFile().getNumberOfChildFiles (juce::File::findFiles, "*"), 1) << "no temporary file is left";
    folder.getFile().deleteRecursively();
}

TEST (TextFiles, MissingFolderLeavesNothingAndReportsFailure)
{
    juce::TemporaryFile folder;
    // The folder is deliberately not created, so the write has nowhere to put even its temporary
    // file.
    const auto target = folder.getFile().getChildFile ("state.txt");

    EXPECT_FALSE (utils::replaceFileWithText (target, "x"));
    EXPECT_FALSE (folder.getFile().exists());
}

// What a process killed while writing leaves behind goes at the next start; every other
// file stays, the host's files and files that merely look alike included.
TEST (TextFiles, LeftoverTemporaryFilesAreRemoved)
{
    juce::TemporaryFile folder;
    const auto root = folder.getFile();
    ASSERT_TRUE (root.getChildFile ("Tessarel").createDirectory());

    // A leftover has a leading dot, then "_temp" and hex digits; the extension may be missing.
    // "my_temp12.txt" lacks the dot and "XYZ" is not hex, so both stay. The Tessarel entry shows
    // that this subfolder is searched too.
    const struct
    {
        const char* path;
        bool removed;
    } files[] = {
        { ".AppState_temp3fa2b1c0.xml", true },
        { ".uiState_temp1a.xml", true },
        { ".guestOutbox_tempffffffff.txt", true },
        { ".general_temp7b2c", true },
        { "Tessarel/.tsl-state_temp42.xml", true },
        { "AppState.xml", false },
        { "hostOutbox.txt", false },
        { "my_temp12.txt", false },
        { ".AppState_tempXYZ.xml", false },
        { ".hidden", false },
    };

    for (const auto& f : files)
        ASSERT_TRUE (root.getChildFile (f.path).replaceWithText ("x")) << f.path;

    // The names JUCE gives temporary siblings match the pattern.
    juce::TemporaryFile sibling (root.getChildFile ("general.txt"), juce::TemporaryFile::useHiddenFile);
    ASSERT_TRUE (sibling.getFile().replaceWithText ("x"));

    // Left by a run that ended a while ago.
    const auto earlier = juce::Time::getCurrentTime() - juce::RelativeTime::minutes (2);
    // The files meant to stay are aged as well, so only their names can save them.
    for (const auto& f : files)
        ASSERT_TRUE (root.getChildFile (f.path).setLastModificationTime (earlier)) << f.path;
    ASSERT_TRUE (sibling.getFile().setLastModificationTime (earlier));

    // One that the host side is writing right now stays.
    const auto inFlight = root.getChildFile (".hostOutbox_temp9a.txt");
    // Its name fits the pattern, so only its fresh modification time keeps it.
    ASSERT_TRUE (inFlight.replaceWithText ("x"));

    // Five from the table plus the sibling named by JUCE.
    EXPECT_EQ (utils::removeLeftoverTempFiles (root), 6);

    for (const auto& f : files)
        EXPECT_EQ (root.getChildFile (f.path).exists(), ! f.removed) << f.path;
    EXPECT_FALSE (sibling.getFile().exists()) << sibling.getFile().getFileName();
    EXPECT_TRUE (inFlight.exists()) << "a write in progress was taken away";

    root.deleteRecursively();
}

// Settings written owner-only are never readable by others, not even while written.
TEST (TextFiles, OwnerOnlyFilesAre0600FromTheStart)
{
    juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    const auto target = folder.getFile().getChildFile ("state.xml");

    // Stays -1 if the hook is not called, which fails the check further down.
    int tempMode = -1;
    utils::setBeforeReplaceHook ([&tempMode] (const juce::File& temp)
                                 { tempMode = ownerOnlyMode (temp); });
    const auto written = utils::replaceFileWithText (target, "<a/>", { true, true });
    // The hook holds a reference to the local tempMode, so it is taken out before any ASSERT can
    // leave the test.
    utils::setBeforeReplaceHook (nullptr);

    ASSERT_TRUE (written);
    EXPECT_EQ (target.loadFileAsString(), "<a/>");
#if defined(_WIN32)
    // The content has been checked by now, so only the access checks are skipped. GTEST_SKIP
    // returns at once, hence the folder is deleted first.
    if (tsl::test::isRunningUnderWine())
    {
        folder.getFile().deleteRecursively();
        GTEST_SKIP() << "Wine keeps no access lists of files";
    }
#endif
    EXPECT_EQ (tempMode, 0600);
    EXPECT_EQ (ownerOnlyMode (target), 0600);
    folder.getFile().deleteRecursively();
}
