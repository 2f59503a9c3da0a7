/*
 * Reads the user's SID from the process's own token and converts it to text, with an empty string
 * for a failure at any step.
 */
#include "platform/win32/Win32Handle.h"

#include <sddl.h>

#include <vector>

namespace platform::win32
{

juce::String getCurrentUserSid()
{
    HANDLE rawToken = nullptr;
    if (! ::OpenProcessToken (::GetCurrentProcess(), TOKEN_QUERY, &rawToken))
        return {};
    const UniqueHandle token (rawToken);

    DWORD size = 0;
    ::GetTokenInformation (token.get(), TokenUser, nullptr, 0, &size);
    if (size == 0)
        return {};

    // The SID lies in this buffer too, where TOKEN_USER points to it, so the buffer must outlive
    // the conversion.
    std::vector<unsigned char> buffer (size);
    if (! ::GetTokenInformation (token.get(), TokenUser, buffer.data(), size, &size))
        return {};

    LPWSTR text = nullptr;
    if (! ::ConvertSidToStringSidW (reinterpret_cast<TOKEN_USER*> (buffer.data())->User.Sid, &text))
        return {};

    juce::String sid (text);
    ::LocalFree (text);
    return sid;
}

} // namespace platform::win32
