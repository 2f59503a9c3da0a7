#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace platform
{

// Keeps a secret (the host session token) unreadable at rest: sealed with an
// authenticated cipher under a random per-user key. The key lives in a file of mode 0600
// inside a folder of mode 0700 that belongs to the user (by default
// ~/.local/share/tessarel); it is created the first time something is protected.
// On Windows the system keeps the key: the secret is sealed with DPAPI for the current
// user (CryptProtectData), and there is no key file.
class ProtectedSecret
{
public:
    explicit ProtectedSecret (juce::File keyFolder = getDefaultKeyFolder());

    static juce::File getDefaultKeyFolder();
    const juce::File& getKeyFolder() const noexcept { return keyFolder; }
    juce::File getKeyFile() const;

    // The sealed form of the text: a marker prefix, then Base64. Empty when the key could
    // not be read or created.
    std::optional<juce::String> protect (const juce::String& plainText) const;
    // The text sealed by protect. Empty when the text is not in sealed form, is damaged,
    // or was sealed under another key (another user, a lost key file).
    std::optional<juce::String> unprotect (const juce::String& sealedText) const;

    // True when the text has the sealed form's marker prefix (whether or not it can be
    // opened).
    static bool isProtectedForm (const juce::String& text);

private:
    juce::File keyFolder;
};

// Makes the file readable and writable by its owner only (mode 0600; on Windows an access
// list that names the current user alone). False when that failed.
bool restrictToOwner (const juce::File& file);

// Creates the file empty with mode 0600 (readable and writable by its owner only); false
// when it already exists or cannot be created. Writing into it afterwards keeps the mode.
bool createOwnerOnlyFile (const juce::File& file);

} // namespace platform
