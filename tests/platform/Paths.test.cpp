#include "support/TempProgramTree.h"
#include "platform/Paths.h"

#include <gtest/gtest.h>

TEST (Paths, FoldersDeriveFromTheProgramFolder)
{
    const platform::Paths paths (juce::File ("/opt/tsl/bin"));

    EXPECT_EQ (paths.getTempFolder().getFullPathName(), "/opt/tsl/bin/temp");
    EXPECT_EQ (paths.getLogFolder().getFullPathName(), "/opt/tsl/bin/log");
    EXPECT_EQ (paths.getFfmpegFolder().getFullPathName(), "/opt/tsl/bin/ffmpeg");
    EXPECT_EQ (paths.getPreferencesFolder().getFullPathName(), "/opt/tsl/Preferences");
    EXPECT_EQ (paths.getAppTempFolder().getFullPathName(), "/opt/tsl/App/temp");
    EXPECT_EQ (paths.getVideosFolder().getFullPathName(), "/opt/tsl/Videos");
}

TEST (Paths, TemporaryTreeReplacesAndRestoresTheProcessPaths)
{
    const auto before = platform::getPaths().getProgramFolder();
    {
        tsl::test::TempProgramTree tree;
        EXPECT_EQ (platform::getPaths().getProgramFolder(), tree.getProgramFolder());
        EXPECT_TRUE (tree.getProgramFolder().isDirectory());
    }
    EXPECT_EQ (platform::getPaths().getProgramFolder(), before);
}
