// Runs the Sibelius Connect simulator until interrupted (Ctrl+C).
//
//   tsl_hostsim_cli --stand-in --program PATH [...]   the whole Sibelius stand-in: window,
//                   Sibelius Connect and the host plug-in's mailbox side (--stand-in --help)
//   tsl_hostsim_cli [--port N] [--token T] [--grant T] [--reset N]
//                   [--reply PLUGIN METHOD JSON [--delay MS]]... [--echo PLUGIN METHOD]...
//
// --port   port on 127.0.0.1 (default 1898)
// --token  token granted to the next connect without one (default: a fresh UUID)
// --grant  a token accepted as if granted earlier (repeatable)
// --reset  reset the next N connections right after their connect message
// --reply  scripted answer of a plug-in method; a following --delay delays it
// --echo   the method answers with its own arguments

#include "hostsim/SibeliusConnectServer.h"
#include "hostsim/StandInCommand.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

namespace
{
std::atomic<bool> interrupted { false };

void onSignal (int) { interrupted = true; }

[[noreturn]] void usage (const std::string& problem)
{
    std::cerr << problem << "\n"
              << "usage: tsl_hostsim_cli [--port N] [--token T] [--grant T] [--reset N]\n"
              << "                       [--approval-delay MS] [--refuse-connections]\n"
              << "                       [--reply PLUGIN METHOD JSON [--delay MS]]... [--echo PLUGIN METHOD]...\n";
    std::exit (2);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc > 1 && std::string (argv[1]) == "--stand-in")
        return hostsim::runStandIn (argc - 2, argv + 2);

    std::uint16_t port = 1898;
    int index = 1;

    auto next = [&] (const char* what) -> std::string
    {
        if (index >= argc)
            usage (std::string ("missing ") + what);
        return argv[index++];
    };

    // The port must be known before the server starts; the rest is applied afterwards.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string (argv[i]) == "--port")
            port = static_cast<std::uint16_t> (std::stoi (argv[i + 1]));

    try
    {
        hostsim::SibeliusConnectServer server (port);
        std::mutex outputLock;
        server.setLog ([&outputLock] (const std::string& line)
                       {
                           const std::scoped_lock lock (outputLock);
                           std::cout << line << std::endl;
                       });

        std::string lastPlugin, lastMethod;
        hostsim::ScriptedReply lastReply;

        while (index < argc)
        {
            const std::string option = argv[index++];

            if (option == "--port")
                next ("port");
            else if (option == "--token")
                server.setNextToken (next ("token"));
            else if (option == "--grant")
                server.grantToken (next ("token"));
            else if (option == "--reset")
                server.resetNextConnections (std::stoi (next ("count")));
            else if (option == "--approval-delay")
                server.setApproval (hostsim::Approval::allow, std::stoi (next ("milliseconds")));
            else if (option == "--refuse-connections")
                server.setApproval (hostsim::Approval::refuse);
            else if (option == "--reply")
            {
                lastPlugin = next ("plug-in");
                lastMethod = next ("method");
                lastReply = {};
                lastReply.methodRes = next ("JSON");
                server.setReply (lastPlugin, lastMethod, lastReply);
            }
            else if (option == "--delay")
            {
                if (lastPlugin.empty())
                    usage ("--delay follows a --reply");
                lastReply.delayMs = std::stoi (next ("milliseconds"));
                server.setReply (lastPlugin, lastMethod, lastReply);
            }
            else if (option == "--echo")
            {
                const auto plugin = next ("plug-in");
                const auto method = next ("method");
                server.setHandler (plugin, method, [] (const hostsim::ReceivedCall& call)
                                   { return hostsim::ScriptedReply { call.argsJson, 0, false }; });
            }
            else
                usage ("unknown option " + option);
        }

        std::signal (SIGINT, onSignal);
        std::signal (SIGTERM, onSignal);
        std::cout << "Sibelius Connect simulator on ws://127.0.0.1:" << server.getPort() << "/" << std::endl;

        while (! interrupted)
            std::this_thread::sleep_for (std::chrono::milliseconds (100));
    }
    catch (const std::exception& e)
    {
        std::cerr << e.what() << "\n";
        return 1;
    }

    return 0;
}
