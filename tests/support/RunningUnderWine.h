#pragma once

#if defined(_WIN32)

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace tsl::test
{

// True when the Windows build's tests run under Wine. Wine derives a file's access list from
// its Unix mode bits and keeps none of its own, so what a test reads back of an access list
// tells nothing there.
inline bool isRunningUnderWine()
{
    const auto ntdll = ::GetModuleHandleW (L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress (ntdll, "wine_get_version") != nullptr;
}

} // namespace tsl::test

#endif
