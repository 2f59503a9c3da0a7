/*
 * Checks the two ways a request reaches the host: as a keystroke sent to a window picked by its
 * title, or, from stored host version 20240300 on, as a direct plug-in call. The fixture puts a
 * fake window system and a recording invoker around the real trigger; a test sets windows, version
 * and plug-in key, fires through sendGuestText or triggerHost, and compares the recorded calls in
 * order. The file virtualStrokeFlag.txt is the second sign to look for: it is expected with a
 * keystroke and must be absent otherwise. The rest compares the key name table with JUCE's own key
 * texts and sends one direct call through a WebSocket to a local server.
 */
#include "MailboxFixture.h"

#include "comm/HostTrigger.h"
#include "comm/PluginKeyNameTable.h"
#include "comm/WebSocketManager.h"
#include "hostsim/SibeliusConnectServer.h"
#include "model/Identifiers.h"
#include "model/ProgramConstants.h"
#include "support/FakeWindowSystem.h"

#include <gmock/gmock.h>
#include "support/SibeliusConnectFakes.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using platform::TopLevelWindow;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace
{
// The calls of one keystroke that lands in the window: it comes to the front, every Shift,
// Ctrl and Alt key is let go, then the key goes down and up.
std::vector<std::string> keystroke (platform::WindowHandle window, int virtualKey)
{
    // The lists are compared entry by entry, so order counts. For example keystroke (7, 116) gives
    // "bringToFront 7", nine releases, "press 116" and "release 116", twelve entries in all.
    std::vector<std::string> calls { "bringToFront " + std::to_string (window) };
    // For each modifier the left and right key codes come first and the general code last: 160,
    // 161, 16 for Shift, then Ctrl, then Alt. A modifier still down would turn the plug-in key
    // into another shortcut.
    for (const auto key : { 160, 161, 16, 162, 163, 17, 164, 165, 18 })
        calls.push_back ("release " + std::to_string (key));
    calls.push_back ("press " + std::to_string (virtualKey));
    calls.push_back ("release " + std::to_string (virtualKey));
    return calls;
}

// One recorded invokePlugin call. The reply itself is not kept, only whether the caller passed
// one.
struct PluginCall
{
    juce::String plugin, method;
    juce::var args;
    bool hasReply = false;
};

// Writes calls down instead of carrying them out, and never runs a reply. The log is held by
// reference and has to outlive the invoker's last call.
struct RecordingInvoker final : comm::IPluginInvoker
{
    explicit RecordingInvoker (std::vector<PluginCall>& log)
        : calls (log)
    {
    }

    void invokePlugin (const juce::String& plugin, const juce::String& method, const juce::var& args, Reply reply) override
    {
        calls.push_back ({ plugin, method, args, reply != nullptr });
    }

    // Belongs to the fixture: the invoker is handed over to comm, yet the test can still read and
    // clear the log directly.
    std::vector<PluginCall>& calls;
};

class HostTriggerTest : public tsl::test::MailboxTest
{
protected:
    HostTriggerTest()
    {
        // The lambda reads scoreName at the moment it is called, not when the trigger is made. By
        // the time this body runs the members below are constructed, so capturing them here is
        // fine.
        comm->setHostTrigger (std::make_unique<comm::HostTrigger> (*comm, [this]
                                                                   { return scoreName; }));
        comm->setPluginInvoker (std::make_unique<RecordingInvoker> (pluginCalls));
        // F5 is virtual key 116 (0x74), the key expected wherever a test sets no other.
        comm->setPluginKey ("F5");
    }

    // The host name is a global that one test changes. Resetting it here also works after a failed
    // ASSERT, which leaves the test body early.
    ~HostTriggerTest() override { program::hostAppName = "Sibelius"; }

    void setHostVersion (int version) { appState.setProperty (ids::hostVersion, version, nullptr); }

    bool flagWritten() const { return file ("virtualStrokeFlag.txt").existsAsFile(); }

    // Serves the window list given to setWindows and records what is done to windows and keys as
    // text lines for getCalls.
    tsl::test::ScopedFakeWindowSystem desktop;
    // With the host name this makes the titles to look for: "Song - Sibelius" and, with unsaved
    // changes, "Song* - Sibelius".
    juce::String scoreName { "Song" };
    std::vector<PluginCall> pluginCalls;
};
} // namespace

//==============================================================================
TEST_F (HostTriggerTest, TheHostVersionChoosesTheWay)
{
    // A matching window is open in all rows, so a missing keystroke can only come from the
    // version.
    desktop->setWindows ({ { 7, "Song - Sibelius", true } });

    // The middle rows pin the boundary: 20240299 still takes the keystroke, 20240300 already takes
    // the direct call.
    const struct
    {
        const char* name;
        int version; // 0: none stored
        bool keystroke;
    } cases[] = {
        { "no host version", 0, true },
        { "one below 20240300", 20240299, true },
        { "exactly 20240300", 20240300, false },
        { "a later host", 20250101, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The property is removed rather than set to 0, so the row tests a state without the
        // entry.
        if (c.version == 0)
            appState.removeProperty (ids::hostVersion, nullptr);
        else
            setHostVersion (c.version);
        // All rows share one comm and one folder. A flag file left by a keystroke row would
        // otherwise fail the flagWritten check of the next direct row.
        desktop->clearCalls();
        pluginCalls.clear();
        file ("virtualStrokeFlag.txt").deleteFile();

        comm->sendGuestText ("UNDO|");

        if (c.keystroke)
        {
            EXPECT_THAT (desktop->getCalls(), ElementsAreArray (keystroke (7, 116)));
            EXPECT_EQ (readBytes ("virtualStrokeFlag.txt"), "1");
            EXPECT_TRUE (pluginCalls.empty());
        }
        else
        {
            EXPECT_TRUE (desktop->getCalls().empty());
            EXPECT_FALSE (flagWritten());
            // ASSERT, because the lines below index entry 0, which must exist.
            ASSERT_EQ (pluginCalls.size(), 1u);
            EXPECT_EQ (pluginCalls[0].plugin, "TSE");
            EXPECT_EQ (pluginCalls[0].method, "HandleGuestRequest");
            // The call carries no arguments and asks for no answer: it only tells the plug-in that
            // something is waiting.
            EXPECT_TRUE (pluginCalls[0].args.isVoid());
            EXPECT_FALSE (pluginCalls[0].hasReply);
        }
    }
}

// Pins the order of choice. Hidden windows drop out; an exact title, with or without the star,
// beats the others, and the last exact one wins; failing that, the last visible window whose title
// ends in the host name is taken. In the fifth row no title is exact and "Notes - Editor" does not
// count, so of windows 1 and 3 the later, 3, is chosen.
TEST_F (HostTriggerTest, TheTargetWindowIsChosenByTitle)
{
    const struct
    {
        const char* name;
        std::vector<TopLevelWindow> windows;
        // No row uses 0 as a real handle, so it is free to mean that no window is found.
        platform::WindowHandle expected; // 0: no keystroke at all
    } cases[] = {
        { "the exact title wins over a later Sibelius window",
          { { 1, "Other - Sibelius", true }, { 2, "Song - Sibelius", true }, { 3, "Other - Sibelius", true } },
          2 },
        { "unsaved changes", { { 1, "Song* - Sibelius", true }, { 2, "Other - Sibelius", true } }, 1 },
        { "the last of two exact titles", { { 1, "Song - Sibelius", true }, { 2, "Song* - Sibelius", true }, { 3, "x", true } }, 2 },
        { "hidden windows are passed over", { { 1, "Song - Sibelius", false }, { 2, "Other - Sibelius", true }, { 3, "Third - Sibelius", false } }, 2 },
        { "else the last visible Sibelius window", { { 1, "Other - Sibelius", true }, { 2, "Notes - Editor", true }, { 3, "Third - Sibelius", true } }, 3 },
        { "titles compare with their letter case", { { 1, "song - sibelius", true }, { 2, "Song - SIBELIUS", true } }, 0 },
        { "no Sibelius window", { { 1, "Song - Sibelius (copy)", true } }, 0 },
        { "nothing open", {}, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        desktop->setWindows (c.windows);
        desktop->clearCalls();
        file ("virtualStrokeFlag.txt").deleteFile();

        comm->triggerHost();

        if (c.expected == 0)
        {
            // Wholly empty: without a target not even the modifier keys are released.
            EXPECT_TRUE (desktop->getCalls().empty());
            EXPECT_FALSE (flagWritten()) << "nothing is written without a window";
        }
        else
        {
            EXPECT_THAT (desktop->getCalls(), ElementsAreArray (keystroke (c.expected, 116)));
            EXPECT_TRUE (flagWritten());
        }
    }

    // The titles searched for are left in these two globals, built from the score name and the
    // host name.
    EXPECT_EQ (program::scoreWindowTitle, "Song - Sibelius");
    EXPECT_EQ (program::scoreWindowTitleModified, "Song* - Sibelius");
}

TEST_F (HostTriggerTest, TheOlderHostNameEndsTheTitles)
{
    // The name takes part in the search, so window 1 is now the exact match. Window 2 stands later
    // in the list but must not win.
    program::hostAppName = "Sibelius 7.5";
    desktop->setWindows ({ { 1, "Song - Sibelius 7.5", true }, { 2, "Other - Sibelius", true } });

    comm->triggerHost();

    EXPECT_EQ (program::scoreWindowTitle, "Song - Sibelius 7.5");
    EXPECT_THAT (desktop->getCalls(), ElementsAreArray (keystroke (1, 116)));
}

TEST_F (HostTriggerTest, KeyNamesBecomeTheirVirtualKeys)
{
    desktop->setWindows ({ { 4, "Song - Sibelius", true } });

    // Punctuation shows that these are virtual keys and not characters: "." is 46 in ASCII but 190
    // here. Each setPluginKey replaces the key before it on the same comm.
    const std::pair<const char*, int> cases[] = { { "F5", 116 }, { ".", 190 }, { ",", 188 }, { "-", 189 }, { "spacebar", 32 }, { "play", 250 }, { "Q", 81 }, { "F12", 123 } };
    for (const auto& [name, virtualKey] : cases)
    {
        SCOPED_TRACE (name);
        desktop->clearCalls();
        comm->setPluginKey (name);
        comm->triggerHost();
        EXPECT_THAT (desktop->getCalls(), ElementsAreArray (keystroke (4, virtualKey)));
    }
}

// There are two ways to have no key: code -1 when none was ever set, and 0 for an empty name. Both
// must stop before a window is touched or the flag is written.
TEST_F (HostTriggerTest, WithoutAPluginKeyNothingHappens)
{
    desktop->setWindows ({ { 4, "Song - Sibelius", true } });

    {
        SCOPED_TRACE ("no key handed over in this run");
        // A Comm of its own is needed, as the fixture's constructor has already given comm the key
        // F5. Its trigger is called directly instead of being handed to it.
        comm::Comm link (appState, products);
        comm::HostTrigger trigger (link, []
                                   { return juce::String ("Song"); });
        ASSERT_EQ (link.getPluginKeyCode(), -1);
        trigger.triggerHostPlugin();
        EXPECT_TRUE (desktop->getCalls().empty());
        EXPECT_FALSE (flagWritten());
    }
    {
        SCOPED_TRACE ("the empty key name");
        comm->setPluginKey ("");
        ASSERT_EQ (comm->getPluginKeyCode(), 0);
        comm->triggerHost();
        EXPECT_TRUE (desktop->getCalls().empty()) << "no window change and no key 0";
        EXPECT_FALSE (flagWritten()) << "the host would take its next manual run for ours";
    }
}

TEST_F (HostTriggerTest, CtrlHeldByTheUserIsNotPressedAgain)
{
    desktop->setWindows ({ { 4, "Song - Sibelius", true } });
    // This state is a JUCE static shared by the whole process, so it is put back right after the
    // call, before any check. Pressing Ctrl again afterwards would add an entry behind the last
    // release and break the comparison.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);

    comm->triggerHost();
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();

    EXPECT_THAT (desktop->getCalls(), ElementsAreArray (keystroke (4, 116))) << "nothing after the key's release";
}

TEST_F (HostTriggerTest, TheFlagFileHoldsOne)
{
    desktop->setWindows ({ { 4, "Song - Sibelius", true } });
    // The old content is longer than the new, so the check also shows that the file is replaced,
    // not partly overwritten or appended to.
    writeBytes ("virtualStrokeFlag.txt", "0\r\nold");

    comm->triggerHost();

    EXPECT_EQ (readBytes ("virtualStrokeFlag.txt"), "1");
    // Writing over an existing "1" must succeed too, and must not give "11".
    EXPECT_TRUE (comm::writeVirtualStrokeFlag());
    EXPECT_EQ (readBytes ("virtualStrokeFlag.txt"), "1");
}

//==============================================================================
TEST (PluginKeyNameTable, SeventySixKeysNamedAsJuceDescribesThem)
{
    const auto table = comm::pluginKeyNameTable();
    // The checks below reach every entry: 39 listed keys, "play", 26 letters and 10 digits make
    // 76. A key added to the table needs a new count here and in the next test.
    EXPECT_EQ (table.size(), 76u);

    // The names are JUCE's texts for its keys, the codes Windows' virtual-key codes.
    const struct
    {
        int juceKey;
        int virtualKey;
    } namedKeys[] = {
        { juce::KeyPress::spaceKey, 0x20 },    // VK_SPACE
        { juce::KeyPress::returnKey, 0x0d },   // VK_RETURN
        { juce::KeyPress::escapeKey, 0x1b },   // VK_ESCAPE
        { juce::KeyPress::backspaceKey, 0x08 }, // VK_BACK
        { juce::KeyPress::leftKey, 0x25 },     // VK_LEFT
        { juce::KeyPress::rightKey, 0x27 },    // VK_RIGHT
        { juce::KeyPress::upKey, 0x26 },       // VK_UP
        { juce::KeyPress::downKey, 0x28 },     // VK_DOWN
        { juce::KeyPress::pageUpKey, 0x21 },   // VK_PRIOR
        { juce::KeyPress::pageDownKey, 0x22 }, // VK_NEXT
        { juce::KeyPress::homeKey, 0x24 },     // VK_HOME
        { juce::KeyPress::endKey, 0x23 },      // VK_END
        { juce::KeyPress::deleteKey, 0x2e },   // VK_DELETE
        { juce::KeyPress::insertKey, 0x2d },   // VK_INSERT
        { juce::KeyPress::tabKey, 0x09 },      // VK_TAB
        { '-', 0xbd },                         // VK_OEM_MINUS
        { '+', 0xbb },                         // VK_OEM_PLUS
        { ',', 0xbc },                         // VK_OEM_COMMA
        { '.', 0xbe },                         // VK_OEM_PERIOD
        { juce::KeyPress::F1Key, 0x70 },       // VK_F1, and so on
        { juce::KeyPress::F2Key, 0x71 },
        { juce::KeyPress::F3Key, 0x72 },
        { juce::KeyPress::F4Key, 0x73 },
        { juce::KeyPress::F5Key, 0x74 },
        { juce::KeyPress::F6Key, 0x75 },
        { juce::KeyPress::F7Key, 0x76 },
        { juce::KeyPress::F8Key, 0x77 },
        { juce::KeyPress::F9Key, 0x78 },
        { juce::KeyPress::F10Key, 0x79 },
        { juce::KeyPress::F11Key, 0x7a },
        { juce::KeyPress::F12Key, 0x7b },
        { juce::KeyPress::F13Key, 0x7c },
        { juce::KeyPress::F14Key, 0x7d },
        { juce::KeyPress::F15Key, 0x7e },
        { juce::KeyPress::F16Key, 0x7f },
        { juce::KeyPress::F17Key, 0x80 },
        { juce::KeyPress::F18Key, 0x81 },
        { juce::KeyPress::F19Key, 0x82 },
        { juce::KeyPress::F20Key, 0x83 },
    };
    for (const auto& key : namedKeys)
    {
        // The name is asked from JUCE rather than spelled out, so the table must match the text
        // JUCE gives for that key.
        const auto name = juce::KeyPress (key.juceKey).getTextDescription();
        SCOPED_TRACE (name);
        // Checked first because at() throws on a missing name.
        ASSERT_EQ (table.count (name), 1u);
        EXPECT_EQ (table.at (name), key.virtualKey);
    }

    // JUCE on Linux has no text for the media "play" key: VK_PLAY.
    ASSERT_EQ (table.count ("play"), 1u);
    EXPECT_EQ (table.at ("play"), 0xfa);

    // Letters and digits: their virtual-key codes are their ASCII codes.
    for (auto c = 'A'; c <= 'Z'; ++c)
        EXPECT_EQ (table.at (juce::String::charToString (c)), (int) c) << c;
    for (auto c = '0'; c <= '9'; ++c)
        EXPECT_EQ (table.at (juce::String::charToString (c)), (int) c) << c;

    // Every name is the text JUCE gives the key pressed alone. JUCE on Linux has no text
    // for the media "play" key.
    for (const auto& [name, code] : table)
    {
        if (name != "play")
        {
            // A round trip: the name is parsed into a key, and that key must describe itself with
            // the same text.
            EXPECT_EQ (juce::KeyPress::createFromDescription (name).getTextDescription(), name);
        }
    }
}

TEST (PluginKeyNameTable, AllowedNamesAreTheTableNamesInSortedOrder)
{
    const auto allowed = comm::allowedPluginKeyNames();
    // Together with the contains check below, the equal size rules out names that are not in the
    // table.
    ASSERT_EQ (allowed.size(), 76);

    // Sorted as plain text, so "F10" comes before "F2".
    auto sorted = allowed;
    std::sort (sorted.begin(), sorted.end(), [] (const juce::String& a, const juce::String& b)
               { return a < b; });
    EXPECT_EQ (allowed, sorted);

    for (const auto& [name, code] : comm::pluginKeyNameTable())
        EXPECT_TRUE (allowed.contains (name)) << name;
    EXPECT_FALSE (allowed.contains ("F21"));
    EXPECT_FALSE (allowed.contains ("numpad 1"));
    EXPECT_FALSE (allowed.contains ("a")) << "names compare with their letter case";
}

//==============================================================================
namespace
{
// The manager needs somewhere to send its messages; ignoring them keeps a box from opening during
// the test run.
struct NoAlerts final : comm::IUserAlerts
{
    void showMessageBox (const juce::String&) override {}
};

using tsl::test::MemoryTokenStore;
using tsl::test::pumpUntil;
using tsl::test::WebSocketInvoker;
} // namespace

TEST_F (HostTriggerTest, SibeliusConnectHostsGetOneHandleGuestRequestCall)
{
    // Server, tokens and alerts are declared before the manager, so they are destroyed after it.
    hostsim::SibeliusConnectServer server;
    server.setReply ("TSE", "HandleGuestRequest", {});
    MemoryTokenStore tokens;
    NoAlerts alerts;
    auto manager = std::make_unique<comm::WebSocketManager> (tokens, alerts, "127.0.0.1", juce::String (server.getPort()));
    comm->setPluginInvoker (std::make_unique<WebSocketInvoker> (*manager));

    // The window would allow a keystroke, so the empty call list at the end shows that this way
    // was not taken.
    desktop->setWindows ({ { 4, "Song - Sibelius", true } });
    setHostVersion (20240300);

    comm->sendGuestText ("UNDO|");

    // The call arrives while messages are being dispatched, not inside sendGuestText, so the test
    // has to pump until it is there.
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! server.getCalls().empty(); }));
    // Leaves another 100 ms for a second, unwanted call; without it the count of one could be
    // checked too early.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

    const auto calls = server.getCalls();
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls[0].pluginName, "TSE");
    EXPECT_EQ (calls[0].methodName, "HandleGuestRequest");
    // The void argument travels as JSON null.
    EXPECT_EQ (calls[0].argsJson, "null");
    EXPECT_FALSE (flagWritten());
    EXPECT_TRUE (desktop->getCalls().empty());
    EXPECT_EQ (readBytes ("guestOutbox.txt"), "G1:UNDO|\r\n") << "the message itself stays in the mailbox";

    // The invoker was made on *manager and comm outlives this test body, so it is taken out of
    // comm before the manager goes.
    comm->setPluginInvoker (nullptr);
    manager.reset();
}
