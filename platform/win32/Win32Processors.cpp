/*
 * Counts the processors this process may run on and lowers the calling thread's priority.
 */
#include "platform/Processors.h"

#include <windows.h>

#include <algorithm>
#include <bitset>
#include <thread>

namespace platform
{

int countUsableProcessors()
{
    DWORD_PTR processMask = 0;
    DWORD_PTR systemMask = 0;
    // Each set bit is one usable processor: mask 1011 gives 3.
    if (::GetProcessAffinityMask (::GetCurrentProcess(), &processMask, &systemMask) && processMask != 0)
        return static_cast<int> (std::bitset<sizeof (DWORD_PTR) * 8> (processMask).count());

    // hardware_concurrency may return 0 when unknown, hence the minimum of 1.
    return std::max (1, static_cast<int> (std::thread::hardware_concurrency()));
}

void lowerCallingThreadPriority()
{
    ::SetThreadPriority (::GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

} // namespace platform
