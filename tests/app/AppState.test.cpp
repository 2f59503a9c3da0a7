/*
 * Checks how AppState keeps the session token: sealed in AppState.xml, plain in memory. The
 * fixture gives each test its own program tree and key folder, and makeState() builds independent
 * objects that share nothing but those files, so loading into a second one stands for a restart.
 * The tests go from the normal round trip to clear, foreign, damaged, unsealable and empty tokens,
 * and end with the file modes during a save. Modes are read with stat, so the tests need a POSIX
 * system.
 */
#include "app/AppState.h"
#include "model/Identifiers.h"
#include "model/utils/TextFiles.h"
#include "support/TempProgramTree.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
const juce::String token ("3f2a8c1e-7d4b-4e9a-b1c2-0d9e8f7a6b5c");

// Gives the permission bits alone, without the file type. A file that cannot be examined gives -1,
// which equals no mode, so a missing file fails a comparison with 0600.
int modeOf (const juce::File& file)
{
    struct stat info {};
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return -1;
    return static_cast<int> (info.st_mode & 0777);
}

// A temporary program tree and a private data folder of its own: the user's real key
// folder is never touched.
class AppStateTest : public ::testing::Test
{
protected:
    // Has to stay the first member: the two paths below are initialised from it in order of
    // declaration.
    tsl::test::TempProgramTree tree;
    juce::File keyFolder = tree.getRoot().getChildFile ("home/.local/share/tessarel");
    juce::File file = tree.getProgramFolder().getChildFile ("temp/AppState.xml");

    // Builds a new ProtectedSecret each time, so a later state can open a token just by finding
    // the key in the folder again.
    app::AppState makeState() const { return app::AppState (platform::ProtectedSecret (keyFolder)); }

    // A failed ASSERT here leaves this helper but not the calling test, which goes on and fails at
    // its own checks.
    void writeFile (const juce::String& text)
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText (text));
    }
};
} // namespace

TEST_F (AppStateTest, TokenIsSealedInTheFileAndPlainInMemory)
{
    auto state = makeState();
    EXPECT_EQ (state.getTree().getType(), app::ids::APP_STATE);
    EXPECT_EQ (state.getFile(), file);
    state.setSessionToken (token);
    state.setHostVersion (12);

    // Makes sure the folder is absent beforehand; otherwise the save below would not show that it
    // creates it.
    ASSERT_FALSE (file.getParentDirectory().exists());
    ASSERT_TRUE (state.save()) << "the temp folder is created";

    const auto text = file.loadFileAsString();
    EXPECT_FALSE (text.contains (token)) << text;
    EXPECT_TRUE (text.contains ("webSocketSessionToken=\"sbox1:")) << text;
    EXPECT_EQ (modeOf (file), 0600);
    EXPECT_EQ (state.getSessionToken(), token) << "memory keeps the plain token";

    auto loaded = makeState();
    ASSERT_TRUE (loaded.load());
    EXPECT_EQ (loaded.getSessionToken(), token);
    EXPECT_EQ (model::getWebSocketSessionToken (loaded.getTree()), token);
    // Reads through the interface as well, to show that both ways lead to the same token.
    const comm::ISessionTokenStore& store = loaded;
    EXPECT_EQ (store.getToken(), token);
    EXPECT_EQ (loaded.getHostVersion(), 12);
}

TEST_F (AppStateTest, ClearTokenFromAnOlderFileIsUsedAndSavedSealedAtOnce)
{
    writeFile ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<APP_STATE hostVersion=\"5\" webSocketSessionToken=\"" + token + "\"/>\r\n");

    auto state = makeState();
    ASSERT_TRUE (state.load());
    EXPECT_EQ (state.getSessionToken(), token);

    // No save() has been called in this test, so a sealed token on disk can come from load()
    // alone.
    const auto text = file.loadFileAsString();
    EXPECT_FALSE (text.contains (token)) << text;
    EXPECT_TRUE (text.contains ("sbox1:"));
    EXPECT_TRUE (text.contains ("hostVersion=\"5\""));
    EXPECT_EQ (modeOf (file), 0600);

    auto again = makeState();
    ASSERT_TRUE (again.load());
    EXPECT_EQ (again.getSessionToken(), token);
}

TEST_F (AppStateTest, TokenThatCannotBeOpenedIsDropped)
{
    // Uses another key folder but the same AppState.xml, as the file's place does not depend on
    // the key. Its save therefore leaves a file that makeState() finds but cannot unseal.
    auto other = app::AppState (platform::ProtectedSecret (tree.getRoot().getChildFile ("other-user")));
    other.setSessionToken (token);
    other.setHostVersion (9);
    ASSERT_TRUE (other.save());
    // Kept as text because the loop below overwrites the file for each case.
    const auto sealedByOther = file.loadFileAsString();

    const struct
    {
        const char* name;
        juce::String fileText;
    } cases[] = {
        { "sealed under another user's key", sealedByOther },
        { "damaged sealed form", "<APP_STATE hostVersion=\"9\" webSocketSessionToken=\"sbox1:!!!\"/>" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        writeFile (c.fileText);

        auto state = makeState();
        // A token that cannot be opened does not fail the load: the property is removed and the
        // host version, 9 in both cases, survives.
        ASSERT_TRUE (state.load());
        EXPECT_EQ (state.getSessionToken(), "");
        EXPECT_FALSE (state.getTree().hasProperty (::ids::webSocketSessionToken));
        EXPECT_EQ (state.getHostVersion(), 9);
    }
}

TEST_F (AppStateTest, DamagedFileStartsEmptyAndIsLeftUntilTheNextSave)
{
    std::string binary;
    // As 53 is odd, the product runs through all 256 byte values before it repeats (0, 53, 106,
    // 159, 212, 9, ...), four times in 1024 bytes. Zero bytes are among them.
    for (int i = 0; i < 1024; ++i)
        binary += static_cast<char> ((i * 53) & 0xff);

    for (const auto& bytes : { std::string ("this is not XML"), binary })
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));

        auto state = makeState();
        EXPECT_FALSE (state.load());
        EXPECT_EQ (state.getTree().getType(), app::ids::APP_STATE);
        EXPECT_EQ (state.getTree().getNumProperties(), 0);

        // Compares raw bytes, since reading as text could hide a change to the binary case.
        juce::MemoryBlock onDisk;
        ASSERT_TRUE (file.loadFileAsData (onDisk));
        EXPECT_EQ (onDisk, juce::MemoryBlock (bytes.data(), bytes.size()));

        ASSERT_TRUE (state.save());
        EXPECT_TRUE (file.loadFileAsString().contains ("<APP_STATE"));
    }
}

TEST_F (AppStateTest, TokenIsLeftOutWhenItCannotBeSealed)
{
    // A plain file stands where a folder is needed, so the key folder cannot be created. Unlike
    // removed permissions, this also stops a root user.
    ASSERT_TRUE (tree.getRoot().getChildFile ("blocked").replaceWithText ("a file where the key folder's parent should be"));
    auto state = app::AppState (platform::ProtectedSecret (tree.getRoot().getChildFile ("blocked/tessarel")));
    state.setSessionToken (token);
    state.setHostVersion (3);

    // The result is left unchecked on purpose of scope: the test looks at what reached the file,
    // where the host version must appear even though the token is left out.
    state.save();

    const auto text = file.loadFileAsString();
    EXPECT_FALSE (text.contains (token)) << text;
    EXPECT_FALSE (text.contains ("webSocketSessionToken"));
    EXPECT_TRUE (text.contains ("hostVersion=\"3\""));
    EXPECT_EQ (state.getSessionToken(), token);
}

TEST_F (AppStateTest, EmptyTokenIsStoredEmpty)
{
    auto state = makeState();
    state.setSessionToken (token);
    static_cast<comm::ISessionTokenStore&> (state).setToken ("");
    ASSERT_TRUE (state.save());
    EXPECT_TRUE (file.loadFileAsString().contains ("webSocketSessionToken=\"\""));
    // Sealing would have created the key folder, so its absence shows that an empty token is
    // written without being sealed.
    EXPECT_FALSE (keyFolder.exists()) << "no key is made for nothing";

    auto loaded = makeState();
    ASSERT_TRUE (loaded.load());
    EXPECT_EQ (loaded.getSessionToken(), "");
}

// The state is never readable by others: its temporary file is 0600 while it is written,
// before it takes the place of AppState.xml, and an older file of mode 0644 is replaced by
// one of 0600.
TEST_F (AppStateTest, TheTemporaryFileIsOwnerOnlyWhileItIsWritten)
{
    for (const auto* existing : { "none", "a file of mode 0644" })
    {
        SCOPED_TRACE (existing);
        if (juce::String (existing) != "none")
        {
            ASSERT_TRUE (file.getParentDirectory().createDirectory());
            ASSERT_TRUE (file.replaceWithText ("<APP_STATE/>"));
            ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0644), 0);
        }

        std::vector<std::pair<juce::String, int>> seen;
        // The hook sees the temporary file just before it is renamed, the last moment at which its
        // mode can be observed.
        utils::setBeforeReplaceHook ([&seen] (const juce::File& temp) { seen.emplace_back (temp.getFileName(), modeOf (temp)); });
        auto state = makeState();
        state.setSessionToken (token);
        const auto saved = state.save();
        // Cleared before the first assertion that could leave the test: the hook refers to the
        // local vector, and a later save would otherwise write into a dead object.
        utils::setBeforeReplaceHook (nullptr);

        ASSERT_TRUE (saved);
        // Fatal because the next checks index the first entry; it also shows that one save makes
        // one replacement.
        ASSERT_EQ (seen.size(), 1u);
        EXPECT_TRUE (seen[0].first.startsWith (".AppState_temp")) << seen[0].first;
        EXPECT_EQ (seen[0].second, 0600);
        EXPECT_EQ (modeOf (file), 0600);
    }
}
