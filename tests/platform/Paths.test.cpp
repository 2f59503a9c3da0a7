/*
 * Checks how the program's folders derive from the folder of the executable, how a temporary tree
 * swaps the process-wide paths, and how file names convert between juce::File and std::filesystem.
 * The first test only compares path strings, while the others create real folders.
 */
#include "support/TempProgramTree.h"
#include "platform/Paths.h"

#include <gtest/gtest.h>

TEST (Paths, FoldersDeriveFromTheProgramFolder)
{
#if defined(_WIN32)
    const platform::Paths paths (juce::File ("C:\\opt\\tsl\\bin"));
    // Turns "/opt/tsl/Videos" into "C:\opt\tsl\Videos", so one list of expectations serves both
    // platforms.
    const auto native = [] (juce::String path) { return "C:" + path.replaceCharacter ('/', '\\'); };
#else
    const platform::Paths paths (juce::File ("/opt/tsl/bin"));
    const auto native = [] (juce::String path) { return path; };
#endif

    EXPECT_EQ (paths.getTempFolder().getFullPathName(), native ("/opt/tsl/bin/temp"));
    EXPECT_EQ (paths.getLogFolder().getFullPathName(), native ("/opt/tsl/bin/log"));
    EXPECT_EQ (paths.getFfmpegFolder().getFullPathName(), native ("/opt/tsl/bin/ffmpeg"));
    // From here on the folders belong to the parent of the program folder: /opt/tsl/bin leads to
    // /opt/tsl/Preferences, not to /opt/tsl/bin/Preferences.
    EXPECT_EQ (paths.getPreferencesFolder().getFullPathName(), native ("/opt/tsl/Preferences"));
    EXPECT_EQ (paths.getAppTempFolder().getFullPathName(), native ("/opt/tsl/App/temp"));
    EXPECT_EQ (paths.getVideosFolder().getFullPathName(), native ("/opt/tsl/Videos"));
}

TEST (Paths, TemporaryTreeReplacesAndRestoresTheProcessPaths)
{
    const auto before = platform::getPaths().getProgramFolder();
    {
        // Replaces the process-wide paths while it lives; the end of this block must bring the
        // earlier ones back.
        tsl::test::TempProgramTree tree;
        EXPECT_EQ (platform::getPaths().getProgramFolder(), tree.getProgramFolder());
        EXPECT_TRUE (tree.getProgramFolder().isDirectory());
    }
    EXPECT_EQ (platform::getPaths().getProgramFolder(), before);
}

// The standard library's paths carry non-ASCII names over whole both ways (on Windows a
// plain char path would be read in the ANSI code page).
TEST (Paths, FilesystemPathsKeepNonAsciiNames)
{
    // The names hold UTF-8 sequences of two, three and four bytes, and the Uuid keeps parallel or
    // repeated runs apart.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile (juce::String::fromUTF8 ("tsl-\xc3\xa9t\xc3\xa9 \xe6\x97\xa5-") + juce::Uuid().toString());
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile (juce::String::fromUTF8 ("Sc\xc3\xb6re \xf0\x9d\x84\x9e.wav"));
    ASSERT_TRUE (file.replaceWithText ("x"));

    std::error_code error;
    const auto path = platform::toFilesystemPath (file);
    EXPECT_TRUE (std::filesystem::is_regular_file (path, error));
    EXPECT_EQ (platform::fromFilesystemPath (path), file);
    const auto resolved = std::filesystem::canonical (path, error);
    ASSERT_FALSE (error);
    // canonical resolves symbolic links, so the folder part may differ from the original and only
    // the file name is compared.
    EXPECT_EQ (platform::fromFilesystemPath (resolved).getFileName(), file.getFileName());

    folder.deleteRecursively();
}
