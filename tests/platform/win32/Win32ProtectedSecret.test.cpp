/*
 * Checks how a secret is sealed into text and opened again on Windows, and how a file is limited
 * to the current user. The sealing tests go through protect and unprotect, first with texts that
 * must come back unchanged and then with texts that must be refused. The file test works on a real
 * file in a temporary folder and reads its access list back from the system, except under Wine,
 * where it stops early.
 */
#include "platform/ProtectedSecret.h"
#include "platform/win32/Win32Handle.h"
#include "support/RunningUnderWine.h"

#include <aclapi.h>
#include <gtest/gtest.h>
#include <sddl.h>

namespace
{
const juce::String token { "6f1c2a9e-4b7d-4c3e-9a51-2f8e0d7b13c4" };

// Builds the haystack with an explicit length, so zero bytes in the block do not end the search.
// An empty text is found in every block, which is why the caller skips this check for it.
bool containsBytes (const juce::MemoryBlock& block, const juce::String& text)
{
    const auto needle = text.toStdString();
    const auto haystack = std::string (static_cast<const char*> (block.getData()), block.getSize());
    return haystack.find (needle) != std::string::npos;
}
} // namespace

TEST (Win32ProtectedSecret, RoundTripsForTheSameUserWithoutClearText)
{
    const platform::ProtectedSecret secret;
    // The empty text must come back as an empty string, not as no value. The third text mixes
    // UTF-8 sequences of two, three and four bytes.
    const juce::String texts[] = { token, {}, juce::String::fromUTF8 ("j\xc3\xb6rg \xe6\x97\xa5 \xf0\x9d\x84\x9e") };
    for (const auto& text : texts)
    {
        SCOPED_TRACE (text);
        const auto sealed = secret.protect (text);
        ASSERT_TRUE (sealed.has_value());
        EXPECT_TRUE (platform::ProtectedSecret::isProtectedForm (*sealed));
        EXPECT_EQ (secret.unprotect (*sealed), std::optional<juce::String> (text));

        juce::MemoryOutputStream decoded;
        // The part after the first colon is Base64. Clear text inside it would not be readable in
        // the sealed string, so the decoded bytes are searched as well.
        ASSERT_TRUE (juce::Base64::convertFromBase64 (decoded, sealed->fromFirstOccurrenceOf (":", false, false)));
        if (text.isNotEmpty())
        {
            EXPECT_FALSE (sealed->contains (text));
            EXPECT_FALSE (containsBytes (decoded.getMemoryBlock(), text)) << "the sealed bytes hold no clear text";
        }
    }

    EXPECT_NE (secret.protect (token), secret.protect (token)) << "each sealing is fresh";
    EXPECT_FALSE (secret.getKeyFile().exists()) << "the system keeps the key";
}

TEST (Win32ProtectedSecret, WhatCannotBeOpenedGivesNothing)
{
    const platform::ProtectedSecret secret;
    auto sealed = *secret.protect (token);
    // Overwrites the last eight characters and keeps the length. The ending is looked at first so
    // that the new characters always differ from the old ones.
    auto damaged = sealed.substring (0, sealed.length() - 8) + (sealed.endsWith ("AAAA") ? "BBBBBBBB" : "AAAAAAAA");

    // In order: no tag at all, a tag with an empty body, a tag with a body that is not Base64, a
    // good body behind another tag, and a good tag with a changed body.
    const juce::String cases[] = { token, "dpapi1:", "dpapi1:!!!not base64", "sbox1:" + sealed.fromFirstOccurrenceOf (":", false, false), damaged };
    for (const auto& text : cases)
    {
        SCOPED_TRACE (text);
        EXPECT_FALSE (secret.unprotect (text).has_value());
    }
}

TEST (Win32ProtectedSecret, OwnerOnlyFilesNameTheCurrentUserAlone)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile (juce::String::fromUTF8 ("tsl-\xc3\xa9t\xc3\xa9-") + juce::Uuid().toString());
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile (juce::String::fromUTF8 ("AppState-\xe6\x97\xa5.xml"));

    ASSERT_TRUE (platform::createOwnerOnlyFile (file));
    EXPECT_FALSE (platform::createOwnerOnlyFile (file)) << "an existing file is not taken over";
    EXPECT_TRUE (file.replaceWithText ("<state/>"));
    EXPECT_TRUE (platform::restrictToOwner (file));
    // GTEST_SKIP returns from the test, so the folder has to be deleted before it.
    if (tsl::test::isRunningUnderWine())
    {
        folder.deleteRecursively();
        GTEST_SKIP() << "Wine keeps no access lists of files";
    }

    // acl will point into the memory of descriptor, so only descriptor is freed, and not before
    // the entry has been read.
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ (::GetNamedSecurityInfoW (file.getFullPathName().toWideCharPointer(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                        nullptr, nullptr, &acl, nullptr, &descriptor),
               static_cast<DWORD> (ERROR_SUCCESS));
    ASSERT_NE (acl, nullptr);
    EXPECT_EQ (acl->AceCount, 1);
    void* ace = nullptr;
    ASSERT_TRUE (::GetAce (acl, 0, &ace));
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*> (ace);
    EXPECT_EQ (allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
    LPWSTR sidText = nullptr;
    // The SID begins at SidStart and runs on past the end of the struct, so its address is passed,
    // not its value.
    ASSERT_TRUE (::ConvertSidToStringSidW (reinterpret_cast<PSID> (&allowed->SidStart), &sidText));
    EXPECT_EQ (juce::String (sidText), platform::win32::getCurrentUserSid());
    ::LocalFree (sidText);
    ::LocalFree (descriptor);

    folder.deleteRecursively();
}
