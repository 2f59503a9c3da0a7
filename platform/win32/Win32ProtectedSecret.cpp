/*
 * Seals text with the user's DPAPI key and limits files to the current user. protect encrypts the
 * UTF-8 bytes and returns a prefix followed by Base64; unprotect undoes these steps in reverse and
 * gives no value at the first that fails. Both must pass the same entropy bytes. The two file
 * functions share a descriptor built from the user's SID, one applying it to an existing file and
 * the other at creation.
 */
#include "platform/ProtectedSecret.h"
#include "platform/win32/Win32Handle.h"

#include <aclapi.h>
#include <dpapi.h>
#include <sddl.h>

#include <cstring>

namespace platform
{

namespace
{
// Marks text as sealed and is not part of the Base64. Changing it makes texts sealed earlier
// unrecognisable.
const juce::String sealedPrefix { "dpapi1:" };

// Ties the sealed text to this program: another program of the same user that calls
// CryptUnprotectData on it without these bytes gets nothing.
const char entropyText[] = "Tessarel session token";

// The length leaves out the terminating zero. The blob borrows the static text, which DPAPI only
// reads, so it must not be freed.
DATA_BLOB entropyBlob()
{
    return { static_cast<DWORD> (sizeof (entropyText) - 1),
             reinterpret_cast<BYTE*> (const_cast<char*> (entropyText)) };
}

// Frees what CryptProtectData and CryptUnprotectData return, wiping it first.
struct LocalBlob
{
    DATA_BLOB blob {};
    ~LocalBlob()
    {
        if (blob.pbData != nullptr)
        {
            ::SecureZeroMemory (blob.pbData, blob.cbData);
            ::LocalFree (blob.pbData);
        }
    }
};

// A security descriptor whose access list gives the current user full control and no one
// else anything, and does not inherit from the folder.
class OwnerOnlyDescriptor
{
public:
    // Any failure leaves the descriptor null, which the callers test before they touch a file.
    OwnerOnlyDescriptor()
    {
        const auto sid = win32::getCurrentUserSid();
        if (sid.isEmpty())
            return;
        // D:P is an access list protected from inheritance, and its single entry allows (A) full
        // file access (FA) to this SID.
        const auto sddl = "D:P(A;;FA;;;" + sid + ")";
        ::ConvertStringSecurityDescriptorToSecurityDescriptorW (sddl.toWideCharPointer(), SDDL_REVISION_1,
                                                                &descriptor, nullptr);
    }
    ~OwnerOnlyDescriptor()
    {
        if (descriptor != nullptr)
            ::LocalFree (descriptor);
    }
    OwnerOnlyDescriptor (const OwnerOnlyDescriptor&) = delete;
    OwnerOnlyDescriptor& operator= (const OwnerOnlyDescriptor&) = delete;

    PSECURITY_DESCRIPTOR get() const noexcept { return descriptor; }

    // The list points into the descriptor and is valid only while this object lives.
    PACL getAccessList() const noexcept
    {
        BOOL present = FALSE, defaulted = FALSE;
        PACL acl = nullptr;
        if (descriptor == nullptr || ! ::GetSecurityDescriptorDacl (descriptor, &present, &acl, &defaulted) || ! present)
            return nullptr;
        return acl;
    }

private:
    PSECURITY_DESCRIPTOR descriptor = nullptr;
};
} // namespace

ProtectedSecret::ProtectedSecret (juce::File folder)
    : keyFolder (std::move (folder))
{
}

juce::File ProtectedSecret::getDefaultKeyFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Tessarel");
}

juce::File ProtectedSecret::getKeyFile() const
{
    return {}; // the system keeps the key
}

bool ProtectedSecret::isProtectedForm (const juce::String& text)
{
    // Tests the prefix alone; whether the rest can be decrypted shows only in unprotect.
    return text.startsWith (sealedPrefix);
}

std::optional<juce::String> ProtectedSecret::protect (const juce::String& plainText) const
{
    DATA_BLOB plain { static_cast<DWORD> (plainText.getNumBytesAsUTF8()),
                      reinterpret_cast<BYTE*> (const_cast<char*> (plainText.toRawUTF8())) };
    auto entropy = entropyBlob();
    LocalBlob sealed;
    // With UI forbidden the call fails rather than showing a prompt.
    if (! ::CryptProtectData (&plain, L"Tessarel", &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &sealed.blob))
        return std::nullopt;

    return sealedPrefix + juce::Base64::toBase64 (sealed.blob.pbData, sealed.blob.cbData);
}

std::optional<juce::String> ProtectedSecret::unprotect (const juce::String& sealedText) const
{
    if (! isProtectedForm (sealedText))
        return std::nullopt;

    juce::MemoryOutputStream decoded;
    if (! juce::Base64::convertFromBase64 (decoded, sealedText.substring (sealedPrefix.length()))
        || decoded.getDataSize() == 0)
        return std::nullopt;

    DATA_BLOB sealed { static_cast<DWORD> (decoded.getDataSize()),
                       static_cast<BYTE*> (const_cast<void*> (decoded.getData())) };
    auto entropy = entropyBlob();
    LocalBlob plain;
    if (! ::CryptUnprotectData (&sealed, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &plain.blob))
        return std::nullopt;

    const auto* bytes = reinterpret_cast<const char*> (plain.blob.pbData);
    const auto size = static_cast<int> (plain.blob.cbData);
    // The bytes must be valid UTF-8 without a zero: a String ends at the first zero, so "ab\0cd"
    // would come back cut to "ab".
    if (! juce::CharPointer_UTF8::isValidString (bytes, size) || std::memchr (bytes, 0, plain.blob.cbData) != nullptr)
        return std::nullopt;

    return juce::String::fromUTF8 (bytes, size);
}

bool restrictToOwner (const juce::File& file)
{
    const OwnerOnlyDescriptor descriptor;
    auto* acl = descriptor.getAccessList();
    // A null list must stop here, because Windows takes a null DACL as full access for everyone.
    if (acl == nullptr)
        return false;

    auto path = file.getFullPathName();
    // The PROTECTED flag keeps the folder's inheritable entries off the file; owner and group stay
    // as they are.
    return ::SetNamedSecurityInfoW (const_cast<wchar_t*> (path.toWideCharPointer()), SE_FILE_OBJECT,
                                    DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                    nullptr, nullptr, acl, nullptr)
           == ERROR_SUCCESS;
}

// The access list is in force from the moment the file exists, with no interval under the folder's
// rights. CREATE_NEW makes an existing file a failure and leaves it untouched; on success the
// handle closes on return and an empty file remains.
bool createOwnerOnlyFile (const juce::File& file)
{
    const OwnerOnlyDescriptor descriptor;
    if (descriptor.get() == nullptr)
        return false;

    SECURITY_ATTRIBUTES attributes { sizeof (SECURITY_ATTRIBUTES), descriptor.get(), FALSE };
    const win32::UniqueHandle handle (::CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_WRITE, 0,
                                                     &attributes, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    return handle.isValid();
}

} // namespace platform
