#pragma once

#include "platform/Paths.h"

namespace tsl::test
{

// A throw-away portable tree (<root>/bin) that becomes the process-wide Paths for the
// lifetime of this object; the previous paths come back afterwards.
class TempProgramTree
{
public:
    TempProgramTree();
    ~TempProgramTree();

    TempProgramTree (const TempProgramTree&) = delete;
    TempProgramTree& operator= (const TempProgramTree&) = delete;

    const juce::File& getRoot() const noexcept { return root; }
    juce::File getProgramFolder() const { return root.getChildFile ("bin"); }

private:
    juce::File root;
    platform::Paths previous;
};

} // namespace tsl::test
