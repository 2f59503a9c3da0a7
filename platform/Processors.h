#pragma once

namespace platform
{

// How many processors the calling thread may run on (its affinity, not the machine's
// count); at least 1.
int countUsableProcessors();

} // namespace platform
