// The Sibelius stand-in of the Windows build: a Win32 window titled "<score> - Sibelius" and
// the host plug-in's side of the mailbox (the host simulator's MailboxPeer), for the
// end-to-end tests that run the Windows program under Wine. Sibelius Connect is served by
// the Linux host simulator of the test itself.
//
//   tsl_wine_standin --program PATH [--score NAME] [--host-version N]
//
// It is driven through its standard input, one command a line, and reports on its standard
// output, one event a line:
//
//   tool CODE      the user invokes a tool: "<CODE>.USER_TRIGGER|" and the program started
//   editor         the user invokes the MIDI editor on the sample score
//   plugin         the host plug-in runs for "HandleGuestRequest" over Sibelius Connect
//   windows        lists the visible top-level windows: "window <left> <top> <width>
//                  <height> <title>" (client area on the screen, title in UTF-8), then "end"
//   activate TITLE brings the visible top-level window of that title to the foreground:
//                  "activated <0|1>"
//   close          closes the window, as quitting Sibelius does
//
//   "shown", "sent <id>", "key-down <key> foreground=<0|1>", "closed", "log <line>" and,
//   once the window is closed and every program it started has ended, "done".
//
// The plug-in key (F5) pressed in the window runs the host plug-in, which reads the guest
// outbox.

#include "hostsim/MailboxPeer.h"
#include "hostsim/SampleScore.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

namespace
{
constexpr UINT commandMessage = WM_APP + 1;

std::mutex outputLock;

void report (const std::string& line)
{
    const std::scoped_lock lock (outputLock);
    std::cout << line << std::endl;
}

std::string narrowed (const std::wstring& wide)
{
    if (wide.empty())
        return {};
    const auto length = ::WideCharToMultiByte (CP_UTF8, 0, wide.data(), static_cast<int> (wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8 (static_cast<std::size_t> (length), '\0');
    ::WideCharToMultiByte (CP_UTF8, 0, wide.data(), static_cast<int> (wide.size()), utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::string keyName (WPARAM virtualKey)
{
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z'))
        return std::string (1, static_cast<char> (virtualKey));
    if (virtualKey == VK_SPACE)
        return "space";

    // Appended rather than concatenated: GCC 12 warns falsely about a literal plus a string.
    std::string name = virtualKey >= VK_F1 && virtualKey <= VK_F24 ? "F" : "vk";
    name.append (std::to_string (virtualKey >= VK_F1 && virtualKey <= VK_F24 ? virtualKey - VK_F1 + 1 : virtualKey));
    return name;
}

class StandIn
{
public:
    StandIn (const std::filesystem::path& program, int hostVersion)
        : mailbox (program.parent_path() / "temp", program)
    {
        mailbox.setLog ([] (const std::string& line)
                        { report ("log " + line); });
        mailbox.writeHostVersion (hostVersion);
    }

    bool open (const std::string& title)
    {
        WNDCLASSW windowClass {};
        windowClass.lpfnWndProc = &StandIn::windowProc;
        windowClass.hInstance = ::GetModuleHandleW (nullptr);
        windowClass.hCursor = ::LoadCursorW (nullptr, MAKEINTRESOURCEW (32512)); // IDC_ARROW
        windowClass.hbrBackground = reinterpret_cast<HBRUSH> (COLOR_WINDOW + 1);
        windowClass.lpszClassName = L"TslSibeliusStandIn";
        ::RegisterClassW (&windowClass);

        window = ::CreateWindowExW (0, windowClass.lpszClassName, hostsim::widened (title).c_str(), WS_OVERLAPPEDWINDOW, 40, 40, 820,
                                    420, nullptr, nullptr, windowClass.hInstance, this);
        if (window == nullptr)
            return false;
        ::ShowWindow (window, SW_SHOW);
        ::UpdateWindow (window);
        report ("shown");
        return true;
    }

    // Reads commands from the standard input and hands each to the window's thread.
    void startReadingCommands()
    {
        reader = std::thread ([this]
                              {
                                  for (std::string line; std::getline (std::cin, line);)
                                  {
                                      if (! line.empty() && line.back() == '\r')
                                          line.pop_back();
                                      auto* command = new std::string (line);
                                      if (! ::PostMessageW (window, commandMessage, 0, reinterpret_cast<LPARAM> (command)))
                                      {
                                          delete command;
                                          return;
                                      }
                                  } });
        reader.detach();
    }

    int run()
    {
        MSG message {};
        while (::GetMessageW (&message, nullptr, 0, 0) > 0)
        {
            ::TranslateMessage (&message);
            ::DispatchMessageW (&message);
        }

        // Tessarel notices that Sibelius is gone and ends by itself.
        for (std::size_t i = 0; i < mailbox.getNumStartedPrograms(); ++i)
            mailbox.waitForProgram (i, std::chrono::seconds (5));
        report ("done");
        return 0;
    }

private:
    static LRESULT CALLBACK windowProc (HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE)
            ::SetWindowLongPtrW (window, GWLP_USERDATA,
                                 reinterpret_cast<LONG_PTR> (reinterpret_cast<CREATESTRUCTW*> (lParam)->lpCreateParams));

        auto* self = reinterpret_cast<StandIn*> (::GetWindowLongPtrW (window, GWLP_USERDATA));
        if (self == nullptr)
            return ::DefWindowProcW (window, message, wParam, lParam);

        switch (message)
        {
            case WM_KEYDOWN:
                self->keyDown (wParam);
                return 0;
            case commandMessage:
            {
                const std::unique_ptr<std::string> command (reinterpret_cast<std::string*> (lParam));
                self->runCommand (*command);
                return 0;
            }
            case WM_DESTROY:
                report ("closed");
                ::PostQuitMessage (0);
                return 0;
            default:
                return ::DefWindowProcW (window, message, wParam, lParam);
        }
    }

    void keyDown (WPARAM virtualKey)
    {
        const auto name = keyName (virtualKey);
        report ("key-down " + name + " foreground=" + (::GetForegroundWindow() == window ? "1" : "0"));
        if (name != "F5")
            return;

        // Tessarel writes the flag just before it types the key; the plug-in clears it.
        const auto flagFile = mailbox.fileInMailbox ("virtualStrokeFlag.txt");
        const auto typedByTheProgram = hostsim::readWholeFile (flagFile) == "1";
        if (typedByTheProgram)
        {
            std::error_code ignored;
            std::filesystem::remove (flagFile, ignored);
        }
        mailbox.runHostPlugin (std::string ("plug-in key F5") + (typedByTheProgram ? ", typed by Tessarel" : ", pressed by the user"));
    }

    void runCommand (const std::string& line)
    {
        std::istringstream words (line);
        std::string command, argument;
        words >> command >> argument;

        if (command == "tool" && ! argument.empty())
            report ("sent " + std::to_string (mailbox.sendHostMessage (argument + ".USER_TRIGGER", "")));
        else if (command == "editor")
            report ("sent " + std::to_string (mailbox.sendHostMessage ("TSL.USER_TRIGGER", hostsim::sampleScoreText)));
        else if (command == "plugin")
            mailbox.runHostPlugin ("HandleGuestRequest over Sibelius Connect");
        else if (command == "windows")
            listWindows();
        else if (command == "activate")
            report (std::string ("activated ") + (activate (line.substr (line.find (' ') + 1)) ? "1" : "0"));
        else if (command == "close")
            ::DestroyWindow (window);
        else
            report ("unknown command " + line);
    }

    static bool activate (const std::string& title)
    {
        const auto found = ::FindWindowW (nullptr, hostsim::widened (title).c_str());
        if (found == nullptr || ! ::IsWindowVisible (found))
            return false;
        ::SetForegroundWindow (found);
        return ::GetForegroundWindow() == found;
    }

    static void listWindows()
    {
        ::EnumWindows ([] (HWND each, LPARAM) -> BOOL
                       {
                           if (! ::IsWindowVisible (each))
                               return TRUE;
                           RECT client {};
                           ::GetClientRect (each, &client);
                           POINT origin {};
                           ::ClientToScreen (each, &origin);
                           std::wstring title (static_cast<std::size_t> (::GetWindowTextLengthW (each)) + 1, L'\0');
                           title.resize (static_cast<std::size_t> (::GetWindowTextW (each, title.data(), static_cast<int> (title.size()))));
                           report ("window " + std::to_string (origin.x) + " " + std::to_string (origin.y) + " "
                                   + std::to_string (client.right) + " " + std::to_string (client.bottom) + " " + narrowed (title));
                           return TRUE; },
                       0);
        report ("end");
    }

    hostsim::MailboxPeer mailbox;
    HWND window = nullptr;
    std::thread reader;
};
} // namespace

int main (int argc, char** argv)
{
    std::filesystem::path program;
    std::string score = "Song";
    int hostVersion = 20240300;

    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string option = argv[i];
        if (option == "--program")
            program = std::filesystem::u8path (argv[i + 1]);
        else if (option == "--score")
            score = argv[i + 1];
        else if (option == "--host-version")
            hostVersion = std::atoi (argv[i + 1]);
        else
        {
            std::cerr << "unknown option " << option << "\n";
            return 2;
        }
    }

    if (program.empty() || ! std::filesystem::is_regular_file (program))
    {
        std::cerr << "usage: tsl_wine_standin --program PATH [--score NAME] [--host-version N]\n";
        return 2;
    }

    StandIn standIn (std::filesystem::absolute (program), hostVersion);
    if (! standIn.open (score + " - Sibelius"))
    {
        std::cerr << "The stand-in window could not be opened.\n";
        return 1;
    }
    standIn.startReadingCommands();
    return standIn.run();
}
