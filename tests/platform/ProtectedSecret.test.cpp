/*
 * Seals texts with a key stored in a file, opens them again, and checks both the results and the
 * file permissions. protect creates the key folder and key when needed and tightens their modes;
 * unprotect only reads, and gives an empty optional for whatever it cannot open. The key on disk
 * is what ties the two calls together, so most tests seal something first and then change the file
 * or the text.
 */
#include "platform/ProtectedSecret.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
// Gives the permission bits without the file type, so 0100600 becomes 0600. The -1 for a file that
// cannot be examined matches no expected mode.
int modeOf (const juce::File& file)
{
    struct stat info {};
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return -1;
    return static_cast<int> (info.st_mode & 0777);
}

// A private data folder of its own for each test: the user's real one is never touched.
class ProtectedSecretTest : public ::testing::Test
{
protected:
    juce::TemporaryFile home;
    // Several levels deep and not created here, so the first protect has to make the whole path.
    juce::File keyFolder = home.getFile().getChildFile (".local/share/tessarel");

    void TearDown() override { home.getFile().deleteRecursively(); }
};
} // namespace

TEST_F (ProtectedSecretTest, RoundTripsAndKeepsTheKeyPrivate)
{
    const platform::ProtectedSecret secret (keyFolder);
    const juce::String token ("3f2a8c1e-7d4b-4e9a-b1c2-0d9e8f7a6b5c");

    const auto sealed = secret.protect (token);
    ASSERT_TRUE (sealed.has_value());
    EXPECT_TRUE (platform::ProtectedSecret::isProtectedForm (*sealed));
    EXPECT_FALSE (sealed->contains (token));
    EXPECT_NE (secret.protect (token), sealed) << "every sealing uses a fresh nonce";

    EXPECT_EQ (secret.unprotect (*sealed), std::optional<juce::String> (token));
    // A second object on the same folder has to read the key from disk, as a later run of the
    // program would.
    EXPECT_EQ (platform::ProtectedSecret (keyFolder).unprotect (*sealed), std::optional<juce::String> (token));

    // Octal: the folder is open to its owner alone, and the key file below is readable and
    // writable by its owner alone.
    EXPECT_EQ (modeOf (keyFolder), 0700);
    EXPECT_EQ (modeOf (secret.getKeyFile()), 0600);
    EXPECT_EQ (secret.getKeyFile().getSize(), 32);
}

TEST_F (ProtectedSecretTest, NonAsciiAndEmptyTextsRoundTrip)
{
    const platform::ProtectedSecret secret (keyFolder);
    // An empty text must come back as an optional holding an empty string, which differs from the
    // empty optional that means failure.
    for (const auto& text : { juce::String(), juce::String::fromUTF8 ("caf\xc3\xa9 \xf0\x9d\x84\x9e") })
    {
        SCOPED_TRACE (text.toStdString());
        const auto sealed = secret.protect (text);
        ASSERT_TRUE (sealed.has_value());
        EXPECT_EQ (secret.unprotect (*sealed), std::optional<juce::String> (text));
    }
}

TEST_F (ProtectedSecretTest, WhatCannotBeOpenedGivesNothing)
{
    const platform::ProtectedSecret secret (keyFolder);
    const auto sealed = secret.protect ("token").value();
    const auto middle = sealed.length() / 2;
    // Swaps one character: an 'A' becomes 'B' and everything else becomes 'A', so the text always
    // changes while its length stays the same.
    const auto tampered = sealed.substring (0, middle) + (sealed[middle] == 'A' ? "B" : "A") + sealed.substring (middle + 1);

    const platform::ProtectedSecret otherUser (home.getFile().getChildFile ("other"));
    // Makes a key in the other folder. Without one, the last case would fail for lack of a key
    // instead of because of a different key.
    ASSERT_TRUE (otherUser.protect ("x").has_value());

    const struct
    {
        const char* name;
        // "AAAA" is valid Base64 but holds only three bytes, so that case gets past the decoding
        // and must be refused for its length.
        juce::String text;
        const platform::ProtectedSecret* by;
    } cases[] = {
        { "clear text", "3f2a8c1e-7d4b-4e9a", &secret },
        { "tampered", tampered, &secret },
        { "not Base64", "sbox1:!!!***", &secret },
        { "too short", "sbox1:AAAA", &secret },
        { "prefix only", "sbox1:", &secret },
        { "sealed under another key", sealed, &otherUser },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.by->unprotect (c.text), std::nullopt);
    }
}

TEST_F (ProtectedSecretTest, LostKeyMeansTheOldSecretIsGoneAndANewKeyIsMade)
{
    const platform::ProtectedSecret secret (keyFolder);
    const auto sealed = secret.protect ("token").value();

    ASSERT_TRUE (secret.getKeyFile().deleteFile());
    EXPECT_EQ (secret.unprotect (sealed), std::nullopt);
    EXPECT_FALSE (secret.getKeyFile().exists()) << "opening never makes a key";

    // Five bytes where 32 are expected, in a file written with ordinary permissions; the mode
    // check below shows that the replacement is private again.
    ASSERT_TRUE (secret.getKeyFile().replaceWithText ("short"));
    const auto resealed = secret.protect ("token");
    ASSERT_TRUE (resealed.has_value());
    EXPECT_EQ (secret.getKeyFile().getSize(), 32) << "an unusable key file is replaced";
    EXPECT_EQ (modeOf (secret.getKeyFile()), 0600);
    EXPECT_EQ (secret.unprotect (*resealed), std::optional<juce::String> ("token"));
}

TEST_F (ProtectedSecretTest, LooseModesAreTightened)
{
    const platform::ProtectedSecret secret (keyFolder);
    ASSERT_TRUE (secret.protect ("token").has_value());
    // Opens the folder and the key to other users, so the next protect meets an existing key with
    // modes that are too wide.
    ASSERT_EQ (::chmod (keyFolder.getFullPathName().toRawUTF8(), 0755), 0);
    ASSERT_EQ (::chmod (secret.getKeyFile().getFullPathName().toRawUTF8(), 0644), 0);

    ASSERT_TRUE (secret.protect ("token").has_value());
    EXPECT_EQ (modeOf (keyFolder), 0700);
    EXPECT_EQ (modeOf (secret.getKeyFile()), 0600);
}

TEST_F (ProtectedSecretTest, UnusableKeyFolderGivesNothing)
{
    ASSERT_TRUE (home.getFile().createDirectory());
    // A regular file in the middle of the path makes creating the key folder impossible, whatever
    // rights the test runs with.
    ASSERT_TRUE (home.getFile().getChildFile ("blocked").replaceWithText ("a file, not a folder"));
    const platform::ProtectedSecret secret (home.getFile().getChildFile ("blocked/tessarel"));

    EXPECT_EQ (secret.protect ("token"), std::nullopt);
}

TEST (RestrictToOwner, SetsMode0600)
{
    juce::TemporaryFile temp;
    ASSERT_TRUE (temp.getFile().replaceWithText ("x"));
    EXPECT_TRUE (platform::restrictToOwner (temp.getFile()));
    EXPECT_EQ (modeOf (temp.getFile()), 0600);
    // A path below a regular file cannot exist, so setting its mode has to fail.
    EXPECT_FALSE (platform::restrictToOwner (temp.getFile().getChildFile ("missing")));
}
