#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <memory>

namespace tsl::test
{

// The real Tessarel executable run from a portable tree of its own (<root>/bin/Tessarel),
// so that its temp, log and preference folders never mix with another test's. The
// program's private data folder (the key of the protected session token) lives in the
// tree too: HOME points there for the programs started here.
class ProgramUnderTest
{
public:
    explicit ProgramUnderTest (const juce::File& executable);
    ~ProgramUnderTest();

    const juce::File& getRoot() const noexcept { return root; }
    juce::File getProgramFolder() const { return root.getChildFile ("bin"); }
    juce::File getTempFolder() const { return getProgramFolder().getChildFile ("temp"); }

    // Starts one more process of the program. False when it could not be started.
    bool start (const juce::StringArray& arguments = {});
    // Starts a further process of the program in the same tree (a later start while one
    // runs); the caller owns it. Null when it could not be started.
    std::unique_ptr<juce::ChildProcess> startAnother (const juce::StringArray& arguments = {}) const;
    bool isRunning() const;
    // Waits for the last started process to end; false on time-out.
    bool waitForExit (std::chrono::milliseconds timeout);
    juce::uint32 getExitCode() const;
    void kill();

private:
    juce::File root;
    juce::File executable;
    std::unique_ptr<juce::ChildProcess> process;
};

// Polls the condition every 20 ms until it holds or the time is up.
bool eventually (const std::function<bool()>& condition, std::chrono::milliseconds timeout);

} // namespace tsl::test
