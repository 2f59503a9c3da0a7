#pragma once

#include <cerrno>
#include <cstddef>
#include <sys/types.h>

namespace platform
{

// Repeats a read, write or send until every byte has gone through, retrying after a
// signal; false on an error or an early end. The step is called as step (fd, data, size)
// and returns what read(2) or write(2) would.
template <typename Byte, typename Step>
bool transferAll (int fd, Byte* data, size_t size, Step step)
{
    while (size > 0)
    {
        const ssize_t n = step (fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t> (n);
    }
    return true;
}

} // namespace platform
