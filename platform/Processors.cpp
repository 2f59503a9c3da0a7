#include "platform/Processors.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

namespace platform
{

int countUsableProcessors()
{
    cpu_set_t set;
    CPU_ZERO (&set);
    if (::sched_getaffinity (0, sizeof (set), &set) == 0)
        return std::max (1, CPU_COUNT (&set));

    return std::max (1, static_cast<int> (std::thread::hardware_concurrency()));
}

void lowerCallingThreadPriority()
{
    // On Linux a thread has a nice value of its own; 10 leaves the others about nine tenths
    // of a shared processor.
    ::setpriority (PRIO_PROCESS, static_cast<id_t> (::gettid()), 10);
}

} // namespace platform
