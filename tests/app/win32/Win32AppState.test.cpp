/*
 * Checks on Windows that AppState seals tokens with DPAPI. Each token is saved by one AppState and
 * read by another, and in between the file is searched for the clear text, both as it stands and
 * after decoding.
 */
#include "app/AppState.h"
#include "support/TempProgramTree.h"

#include <gtest/gtest.h>

namespace
{
const juce::String token ("3f2a8c1e-7d4b-4e9a-b1c2-0d9e8f7a6b5c");

// Searches for the text's UTF-8 bytes. The haystack is built with its size, so a zero byte in
// sealed data does not end the search early.
bool containsBytes (const juce::MemoryBlock& block, const juce::String& text)
{
    const auto needle = text.toStdString();
    const auto haystack = std::string (static_cast<const char*> (block.getData()), block.getSize());
    return haystack.find (needle) != std::string::npos;
}

// The text between the attribute's quotes in the file.
juce::String attributeValue (const juce::String& fileText, const juce::String& name)
{
    // Gives an empty string when the attribute is absent, which then fails the prefix check.
    return fileText.fromFirstOccurrenceOf (name + "=\"", false, false).upToFirstOccurrenceOf ("\"", false, false);
}
} // namespace

// The Windows build seals the session token with the user's DPAPI key: AppState.xml holds
// neither the token nor its bytes, and the same user reads it back.
TEST (Win32AppState, StoredTokenFileHoldsNoClearTextAndReadsBackForTheSameUser)
{
    const tsl::test::TempProgramTree tree;
    // The second token has characters of two and three UTF-8 bytes, so a conversion through a
    // narrower code page would show.
    const juce::String tokens[] = { token, juce::String::fromUTF8 ("j\xc3\xb6rg-\xe6\x97\xa5-token") };
    for (const auto& each : tokens)
    {
        SCOPED_TRACE (each);
        app::AppState state;
        state.setSessionToken (each);
        ASSERT_TRUE (state.save());

        juce::MemoryBlock bytes;
        ASSERT_TRUE (state.getFile().loadFileAsData (bytes));
        EXPECT_FALSE (containsBytes (bytes, each)) << "the token in the clear";
        const auto text = state.getFile().loadFileAsString();
        const auto sealed = attributeValue (text, "webSocketSessionToken");
        ASSERT_TRUE (sealed.startsWith ("dpapi1:")) << text;
        EXPECT_TRUE (platform::ProtectedSecret::isProtectedForm (sealed));

        juce::MemoryOutputStream decoded;
        // Base64 alone would already hide the token from a plain search, so the part after the
        // colon is decoded and searched again.
        ASSERT_TRUE (juce::Base64::convertFromBase64 (decoded, sealed.fromFirstOccurrenceOf (":", false, false)));
        EXPECT_FALSE (containsBytes (decoded.getMemoryBlock(), each)) << "the sealed bytes hold no clear text";

        app::AppState loaded;
        ASSERT_TRUE (loaded.load());
        EXPECT_EQ (loaded.getSessionToken(), each);
    }
}
