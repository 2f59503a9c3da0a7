/*
 * Points the process-wide platform paths at a fresh temporary tree, and puts the old ones back
 * before deleting it.
 */
#include "support/TempProgramTree.h"

namespace tsl::test
{

TempProgramTree::TempProgramTree()
    : root (juce::File::createTempFile ("tsl-tree")),
      previous (platform::getPaths())
{
    getProgramFolder().createDirectory();
    platform::setPaths (platform::Paths (getProgramFolder()));
}

TempProgramTree::~TempProgramTree()
{
    platform::setPaths (previous);
    root.deleteRecursively();
}

} // namespace tsl::test
