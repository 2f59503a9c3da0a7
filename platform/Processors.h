#pragma once

namespace platform
{

// How many processors the calling thread may run on (its affinity, not the machine's
// count); at least 1.
int countUsableProcessors();

// Lowers the calling thread's priority, so that it runs mostly while the others wait.
void lowerCallingThreadPriority();

} // namespace platform
