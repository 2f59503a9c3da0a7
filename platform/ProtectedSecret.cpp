/*
 * Seals text with libsodium's secretbox under a random key kept in a file only its owner may read.
 * The sealed form is a prefix followed by the Base64 of nonce, authentication tag and ciphertext.
 * Sealing creates the key when there is no usable one; opening only reads it, since a new key
 * could not open older text. Failures come back as false or an empty optional.
 */
#include "platform/ProtectedSecret.h"

#include "platform/PosixIo.h"

#include <sodium.h>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

namespace
{
// Marks text as sealed. Text stored with this prefix is no longer recognised if it changes.
const juce::String sealedPrefix { "sbox1:" };
const juce::String keyFileName { "secret.key" };

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Wipes the key from memory when it goes out of scope.
struct KeyHolder
{
    Key key {};
    ~KeyHolder() { sodium_memzero (key.data(), key.size()); }
};

bool sodiumReady()
{
    // sodium_init gives 0 the first time, 1 when already initialised and a negative value on
    // failure. The static runs it once and keeps the answer.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The folder exists, is the user's, and only the user may enter it.
bool preparePrivateFolder (const juce::File& folder)
{
    folder.getParentDirectory().createDirectory();
    const auto path = folder.getFullPathName();

    // A folder that already exists is accepted here and must then pass the owner and mode checks
    // below.
    if (::mkdir (path.toRawUTF8(), 0700) != 0 && errno != EEXIST)
        return false;

    struct stat info {};
    if (::stat (path.toRawUTF8(), &info) != 0 || ! S_ISDIR (info.st_mode) || info.st_uid != ::geteuid())
        return false;

    // The mask picks the bits of group and others: 0755 leaves 055, so the mode is reset, while
    // 0700 leaves nothing to change.
    return (info.st_mode & 077) == 0 || ::chmod (path.toRawUTF8(), 0700) == 0;
}

bool readExactly (int fd, unsigned char* data, size_t size)
{
    return transferAll (fd, data, size, [] (int f, unsigned char* d, size_t n) { return ::read (f, d, n); });
}

bool writeExactly (int fd, const unsigned char* data, size_t size)
{
    return transferAll (fd, data, size, [] (int f, const unsigned char* d, size_t n) { return ::write (f, d, n); });
}

// Reads the key file: a regular file of the user's holding exactly one key.
bool readKey (const juce::File& keyFile, Key& key)
{
    // A symbolic link as the last part of the path is refused. The checks below use the open
    // descriptor, so they concern the very file that is read, even if the name is replaced
    // meanwhile.
    const auto fd = ::open (keyFile.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;

    struct stat info {};
    auto ok = ::fstat (fd, &info) == 0
              && S_ISREG (info.st_mode)
              && info.st_uid == ::geteuid()
              && info.st_size == static_cast<off_t> (key.size());

    if (ok && (info.st_mode & 077) != 0)
        ok = ::fchmod (fd, 0600) == 0;

    ok = ok && readExactly (fd, key.data(), key.size());
    ::close (fd);
    return ok;
}

// Reads the key, or makes a new one when there is none or the file is unusable. The new
// file is written completely under a temporary name first, so no reader ever sees a
// partial key; when another process created a key at the same time, theirs is used.
bool loadOrCreateKey (const juce::File& keyFolder, Key& key)
{
    const auto keyFile = keyFolder.getChildFile (keyFileName);

    if (! preparePrivateFolder (keyFolder))
        return false;
    if (readKey (keyFile, key))
        return true;

    // Reading has just failed, so a file that exists here is unusable and may be replaced. This
    // chooses between rename and link below.
    const auto replacingUnusableFile = keyFile.exists();

    auto tempPath = keyFolder.getChildFile ("." + keyFileName + ".XXXXXX").getFullPathName().toStdString();
    const auto fd = ::mkstemp (tempPath.data()); // mode 0600
    if (fd < 0)
        return false;

    randombytes_buf (key.data(), key.size());
    // The key reaches the disk before the file gets its final name.
    auto ok = writeExactly (fd, key.data(), key.size()) && ::fsync (fd) == 0;
    ok = (::close (fd) == 0) && ok;

    const auto target = keyFile.getFullPathName();
    if (ok)
    {
        // rename overwrites the unusable file, whereas link fails if the name has appeared
        // meanwhile. In that case the other process's key replaces the one generated here, so both
        // use the same key.
        if (replacingUnusableFile)
            ok = ::rename (tempPath.c_str(), target.toRawUTF8()) == 0;
        else if (::link (tempPath.c_str(), target.toRawUTF8()) != 0)
            ok = errno == EEXIST && readKey (keyFile, key);
    }

    ::unlink (tempPath.c_str());
    return ok;
}
} // namespace

ProtectedSecret::ProtectedSecret (juce::File folder)
    : keyFolder (std::move (folder))
{
}

juce::File ProtectedSecret::getDefaultKeyFolder()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share/tessarel");
}

juce::File ProtectedSecret::getKeyFile() const
{
    return keyFolder.getChildFile (keyFileName);
}

bool ProtectedSecret::isProtectedForm (const juce::String& text)
{
    return text.startsWith (sealedPrefix);
}

std::optional<juce::String> ProtectedSecret::protect (const juce::String& plainText) const
{
    KeyHolder holder;
    if (! sodiumReady() || ! loadOrCreateKey (keyFolder, holder.key))
        return std::nullopt;

    const auto messageSize = plainText.getNumBytesAsUTF8();
    // One buffer holds nonce, tag and ciphertext in that order. With libsodium's 24-byte nonce and
    // 16-byte tag, a 10-byte text takes 50 bytes.
    juce::HeapBlock<unsigned char> sealed (crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + messageSize);
    auto* nonce = sealed.get();
    auto* cipher = nonce + crypto_secretbox_NONCEBYTES;

    // A nonce must not be used twice with one key, so each call draws a new one; the same text
    // therefore seals differently each time.
    randombytes_buf (nonce, crypto_secretbox_NONCEBYTES);
    if (crypto_secretbox_easy (cipher, reinterpret_cast<const unsigned char*> (plainText.toRawUTF8()), messageSize, nonce, holder.key.data()) != 0)
        return std::nullopt;

    return sealedPrefix + juce::Base64::toBase64 (sealed.get(), crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + messageSize);
}

std::optional<juce::String> ProtectedSecret::unprotect (const juce::String& sealedText) const
{
    if (! isProtectedForm (sealedText) || ! sodiumReady())
        return std::nullopt;

    juce::MemoryOutputStream decoded;
    if (! juce::Base64::convertFromBase64 (decoded, sealedText.substring (sealedPrefix.length())))
        return std::nullopt;

    const auto sealedSize = decoded.getDataSize();
    // Keeps the unsigned subtractions below from wrapping. Exactly 40 bytes is valid and stands
    // for an empty text.
    if (sealedSize < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return std::nullopt;

    KeyHolder holder;
    if (! readKey (getKeyFile(), holder.key))
        return std::nullopt;

    const auto* nonce = static_cast<const unsigned char*> (decoded.getData());
    const auto* cipher = nonce + crypto_secretbox_NONCEBYTES;
    const auto cipherSize = sealedSize - crypto_secretbox_NONCEBYTES;
    const auto messageSize = cipherSize - crypto_secretbox_MACBYTES;

    juce::HeapBlock<char> message (messageSize + 1, true);
    // Fails when the key is a different one or any sealed byte was changed.
    if (crypto_secretbox_open_easy (reinterpret_cast<unsigned char*> (message.get()), cipher, cipherSize, nonce, holder.key.data()) != 0)
        return std::nullopt;

    // The extra zeroed byte ends the text, so a shorter measured length reveals a zero byte
    // inside: 5 bytes with a zero in third place measure 2 and are refused.
    if (! juce::CharPointer_UTF8::isValidString (message.get(), static_cast<int> (messageSize))
        || std::char_traits<char>::length (message.get()) != messageSize)
        return std::nullopt;

    auto result = juce::String::fromUTF8 (message.get(), static_cast<int> (messageSize));
    // Wipes the decrypted buffer; the returned string keeps its own copy.
    sodium_memzero (message.get(), messageSize);
    return result;
}

bool restrictToOwner (const juce::File& file)
{
    return ::chmod (file.getFullPathName().toRawUTF8(), 0600) == 0;
}

bool createOwnerOnlyFile (const juce::File& file)
{
    // O_EXCL makes this fail when anything of that name exists, so an existing file is neither
    // opened nor altered.
    const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;

    // The umask may have taken bits away, never added any; set the mode exactly.
    const auto modeSet = ::fchmod (fd, 0600) == 0;
    ::close (fd);
    return modeSet;
}

} // namespace platform
