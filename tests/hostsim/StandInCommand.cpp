/*
 * Turns the command line into simulator options, runs the Sibelius simulator with them and reports
 * how that went as an exit code. Parsing and checking come first, so bad arguments end the process
 * before any window or server exists. The main thread then only polls: it sleeps until the window
 * is closed or a signal has set the shared flag. After that it closes the window and gives the
 * started programs time to end by themselves.
 */
#include "hostsim/StandInCommand.h"

#include "hostsim/SibeliusSimulator.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <thread>

namespace hostsim
{
namespace
{
// Written by the signal handler and read by the polling loop in runStandIn().
std::atomic<bool> interrupted { false };

// Sets a flag and nothing else, because very little may be done inside a signal handler. The
// window is closed later, on the main thread.
void onSignal (int) { interrupted = true; }

const char* const usageText =
    "usage: tsl_hostsim_cli --stand-in --program PATH [--score NAME] [--host-version N]\n"
    "                       [--port N] [--plugin-key KEY] [--mailbox DIR] [--no-start]\n"
    "                       [--approval-delay MS] [--refuse-connections]\n"
    "\n"
    "Opens the Sibelius stand-in (a window titled \"<score> - Sibelius\", the Sibelius Connect\n"
    "server and the host plug-in's mailbox side), then invokes the MIDI editor on the sample\n"
    "score, which starts the program. It ends when its window is closed.\n"
    "\n"
    "--program       the Tessarel executable the host plug-in starts\n"
    "--score         the score's name (default \"Sample Score\")\n"
    "--host-version  20240300 or later: Sibelius Connect; older: the plug-in key (default 20240300)\n"
    "--port          Sibelius Connect's port on 127.0.0.1 (default 1898)\n"
    "--plugin-key    the X key name of the plug-in's shortcut in keystroke mode (default F5)\n"
    "--mailbox       the mailbox folder (default: temp beside the program)\n"
    "--no-start      do not invoke the editor at the start\n"
    "--approval-delay      how long the simulated user takes to allow a new Sibelius Connect\n"
    "                      client, in milliseconds (default 300)\n"
    "--refuse-connections  the simulated user refuses every new Sibelius Connect client\n";

// std::exit does not destroy local objects, so this is called only while the arguments are
// checked, before the simulator exists.
[[noreturn]] void usage (const std::string& problem)
{
    std::cerr << problem << "\n" << usageText;
    std::exit (2);
}
} // namespace

// Returns 0 after a normal run or --help and 1 when the display, the window or the simulator
// fails. Bad arguments do not return at all: usage() ends the process with 2.
int runStandIn (int argc, char** argv)
{
    SimulatorOptions options;
    bool startProgram = true;

    for (int i = 0; i < argc; ++i)
    {
        const std::string option = argv[i];
        // Takes the argument after the option and moves i onto it, so the loop does not read it
        // again as an option. For "--port 1900" with i = 0 it returns argv[1], and the loop goes
        // on at 2.
        auto value = [&] () -> std::string
        {
            if (i + 1 >= argc)
                usage ("missing value after " + option);
            return argv[++i];
        };

        try
        {
            if (option == "--program")
                options.program = value();
            else if (option == "--score")
                options.scoreName = value();
            else if (option == "--host-version")
                options.hostVersion = std::stoi (value());
            else if (option == "--port")
            {
                const auto port = std::stoi (value());
                // Checked before the cast to 16 bits, which would quietly turn 65536 into 0. Port
                // 0 itself is accepted.
                if (port < 0 || port > 65535)
                    usage ("not a port: " + std::to_string (port));
                options.port = static_cast<std::uint16_t> (port);
            }
            else if (option == "--plugin-key")
                options.pluginKey = value();
            else if (option == "--mailbox")
                options.mailboxFolder = value();
            else if (option == "--no-start")
                startProgram = false;
            else if (option == "--approval-delay")
            {
                options.approvalDelayMs = std::stoi (value());
                if (options.approvalDelayMs < 0)
                    usage ("not a delay: " + std::to_string (options.approvalDelayMs));
            }
            else if (option == "--refuse-connections")
                options.refuseConnections = true;
            else if (option == "--help" || option == "-h")
            {
                std::cout << usageText;
                return 0;
            }
            else
                usage ("unknown option " + option);
        }
        catch (const std::logic_error&)
        {
            // std::stoi throws invalid_argument for text and out_of_range for a number too large,
            // and both are logic errors. The option was copied before value() moved i, so the
            // message still names the option.
            usage ("not a number after " + option);
        }
    }

    if (options.program.empty())
        usage ("--program is missing");
    if (! std::filesystem::is_regular_file (options.program))
        usage ("no program at " + options.program.string());
    // Made absolute so that the path no longer depends on the working directory.
    options.program = std::filesystem::absolute (options.program);

    if (std::getenv ("DISPLAY") == nullptr)
    {
        std::cerr << "The Sibelius stand-in needs a display (DISPLAY is not set).\n";
        return 1;
    }

    try
    {
        // Declared before the simulator so that it is destroyed after it: the log sink holds a
        // reference to this lock for as long as the simulator may log.
        std::mutex outputLock;
        SibeliusSimulator simulator (options);
        simulator.setLogSink ([&outputLock] (const std::string& line)
                              {
                                  const std::scoped_lock lock (outputLock);
                                  std::cout << line << std::endl;
                              });

        if (! simulator.isWindowShown())
        {
            std::cerr << "The Sibelius stand-in window could not be opened.\n";
            return 1;
        }

        {
            // The block lets go of the lock before invokeEditor() below, since log lines written
            // from then on take the same lock.
            const std::scoped_lock lock (outputLock);
            std::cout << "Sibelius stand-in (a simulator, not Sibelius): window \""
                      << SibeliusStandIn::titleFor (options.scoreName) << "\", Sibelius Connect on ws://127.0.0.1:"
                      << simulator.getPort() << "/, mailbox " << simulator.getMailbox().getMailboxFolder().string()
                      << "\nClose the window (or press Esc in it) to quit." << std::endl;
        }

        std::signal (SIGINT, onSignal);
        std::signal (SIGTERM, onSignal);

        if (startProgram)
            simulator.invokeEditor();

        // A signal is noticed within about 100 ms, at the next check of the flag.
        while (simulator.isWindowOpen() && ! interrupted)
            std::this_thread::sleep_for (std::chrono::milliseconds (100));

        // After a signal the window is still open, and the programs waited for below end only once
        // it is gone.
        simulator.closeWindow();

        // Tessarel notices within a second that Sibelius is gone and ends.
        auto& mailbox = simulator.getMailbox();
        // Waits up to 5 seconds for each program in turn, so one that hangs cannot hold up the
        // exit for ever.
        for (std::size_t i = 0; i < mailbox.getNumStartedPrograms(); ++i)
            mailbox.waitForProgram (i, std::chrono::seconds (5));
    }
    catch (const std::exception& e)
    {
        std::cerr << e.what() << "\n";
        return 1;
    }

    return 0;
}

} // namespace hostsim
