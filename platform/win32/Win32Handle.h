#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <juce_core/juce_core.h>

#include <utility>

namespace platform::win32
{

// Owns a kernel object handle and closes it once. Null and INVALID_HANDLE_VALUE both mean
// none.
class UniqueHandle
{
public:
    UniqueHandle() = default;
    explicit UniqueHandle (HANDLE h) noexcept
        : handle (h)
    {
    }
    ~UniqueHandle() { reset(); }

    UniqueHandle (UniqueHandle&& other) noexcept
        : handle (other.release())
    {
    }
    UniqueHandle& operator= (UniqueHandle&& other) noexcept
    {
        reset (other.release());
        return *this;
    }

    HANDLE get() const noexcept { return handle; }
    bool isValid() const noexcept { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
    HANDLE release() noexcept { return std::exchange (handle, nullptr); }
    void reset (HANDLE h = nullptr) noexcept
    {
        if (isValid())
            ::CloseHandle (handle);
        handle = h;
    }

private:
    HANDLE handle = nullptr;
};

// The current user's security identifier as text ("S-1-5-21-..."); empty when it cannot be
// read.
juce::String getCurrentUserSid();

} // namespace platform::win32
