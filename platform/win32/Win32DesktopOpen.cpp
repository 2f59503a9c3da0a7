#include "platform/DesktopOpen.h"
#include "platform/win32/Win32Handle.h"

#include <shellapi.h>

namespace platform
{

namespace
{
DesktopOpener& replacedOpener()
{
    static DesktopOpener opener;
    return opener;
}
} // namespace

bool openInDesktop (const juce::File& fileOrFolder)
{
    if (const auto& opener = replacedOpener())
        return opener (fileOrFolder);

    // The path is the one file to open, never a command: nothing of it is parsed.
    const auto result = ::ShellExecuteW (nullptr, L"open", fileOrFolder.getFullPathName().toWideCharPointer(),
                                         nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR> (result) > 32;
}

DesktopOpener setDesktopOpener (DesktopOpener opener)
{
    return std::exchange (replacedOpener(), std::move (opener));
}

} // namespace platform
