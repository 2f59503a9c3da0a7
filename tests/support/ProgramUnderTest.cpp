/*
 * Runs a built executable from a temporary tree of its own and controls the resulting process. The
 * constructor lays out the tree and points HOME into it, start() keeps the process that the
 * waiting and killing methods act on, and the destructor ends that process before deleting the
 * tree. Processes from startAnother() are left to the caller.
 */
#include "ProgramUnderTest.h"

#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace tsl::test
{

bool eventually (const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }
    return true;
}

ProgramUnderTest::ProgramUnderTest (const juce::File& builtExecutable)
    : root (juce::File::createTempFile ("tsl-program"))
{
    // createTempFile() only picks an unused name; this creates the root together with its bin
    // folder.
    getProgramFolder().createDirectory();
    executable = getProgramFolder().getChildFile ("Tessarel");

    // A hard link is instant; the program finds its folders from the path it was started by.
    if (::link (builtExecutable.getFullPathName().toRawUTF8(), executable.getFullPathName().toRawUTF8()) != 0)
        builtExecutable.copyFileTo (executable);
    executable.setExecutePermission (true);

    const auto home = root.getChildFile ("home");
    home.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
}

ProgramUnderTest::~ProgramUnderTest()
{
    kill();
    root.deleteRecursively();
}

bool ProgramUnderTest::start (const juce::StringArray& arguments)
{
    process = startAnother (arguments);
    return process != nullptr;
}

std::unique_ptr<juce::ChildProcess> ProgramUnderTest::startAnother (const juce::StringArray& arguments) const
{
    juce::StringArray commandLine { executable.getFullPathName() };
    commandLine.addArray (arguments);

    auto started = std::make_unique<juce::ChildProcess>();
    // The 0 asks for neither standard output nor error output to be captured.
    if (! started->start (commandLine, 0))
        return nullptr;
    return started;
}

bool ProgramUnderTest::isRunning() const
{
    return process != nullptr && process->isRunning();
}

bool ProgramUnderTest::waitForExit (std::chrono::milliseconds timeout)
{
    // With nothing started there is nothing to wait for, which counts as success.
    return process == nullptr || process->waitForProcessToFinish (static_cast<int> (timeout.count()));
}

juce::uint32 ProgramUnderTest::getExitCode() const
{
    // Gives 0 when nothing was started, the same value as a normal exit.
    return process != nullptr ? process->getExitCode() : 0;
}

void ProgramUnderTest::kill()
{
    if (isRunning())
    {
        process->kill();
        process->waitForProcessToFinish (2000);
    }
}

} // namespace tsl::test
