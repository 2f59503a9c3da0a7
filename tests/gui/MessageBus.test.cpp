/*
 * Checks how gui::MessageSender delivers messages: the order, repeated and null registrations,
 * destroyed listeners, registrations made during a broadcast, and relaying through
 * gui::MessageThrough. Recording listeners append to one shared log, so the order of its entries
 * is the order of delivery across listeners. The listeners hold that log by reference, which is
 * why the tests declare it before them.
 */
#include "gui/MessageBus.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Records "<name>:<text>" for every message into a shared log.
class RecordingListener final : public gui::MessageListener
{
public:
    RecordingListener (juce::String listenerName, juce::StringArray& sharedLog)
        : name (std::move (listenerName)), log (sharedLog)
    {
    }

    void handleMessage (const gui::Message& message) override
    {
        log.add (name + ":" + message.getText());

        // Runs after the entry is logged, so whatever the hook does comes later in the log. The
        // test matters because calling an empty std::function throws.
        if (onMessage)
            onMessage();
    }

    std::function<void()> onMessage;

private:
    juce::String name;
    juce::StringArray& log;
};

// A message with a text of its own, as the editor's messages have.
struct OpenPanelMessage final : public gui::Message
{
    // The override is seen only if the message travels by reference; a copy made as gui::Message
    // would lose this text.
    juce::String getText() const override { return "OPEN_NODE_PANEL"; }
};
} // namespace

TEST (MessageBusTest, ASenderWithoutListenersIgnoresAMessage)
{
    gui::MessageSender sender;
    sender.sendMessage (gui::Message (1, "hello"));
    EXPECT_EQ (sender.getNumRegistrations(), 0u);
}

TEST (MessageBusTest, DeliversInRegistrationOrderAndTwiceToATwiceRegisteredListener)
{
    juce::StringArray log;
    RecordingListener a ("a", log), b ("b", log);
    gui::MessageSender sender;
    sender.addListener (&a);
    sender.addListener (&b);
    sender.addListener (&a);
    // A null listener must leave no trace: two messages to three real registrations give the six
    // entries below.
    sender.addListener (nullptr);

    sender.sendMessage (gui::Message (3, "ruler"));
    sender.sendMessage (OpenPanelMessage());

    EXPECT_EQ (log, (juce::StringArray { "a:ruler", "b:ruler", "a:ruler", "a:OPEN_NODE_PANEL", "b:OPEN_NODE_PANEL",
                                         "a:OPEN_NODE_PANEL" }));
}

TEST (MessageBusTest, ADestroyedListenerIsPassedOver)
{
    juce::StringArray log;
    RecordingListener first ("first", log), last ("last", log);
    auto middle = std::make_unique<RecordingListener> ("middle", log);
    gui::MessageSender sender;
    sender.addListener (&first);
    sender.addListener (middle.get());
    sender.addListener (&last);

    // Destroys the listener while it is still registered; delivery has to skip it, yet the
    // registration count stays at 3.
    middle.reset();
    sender.sendMessage (gui::Message (0, "grid"));

    EXPECT_EQ (log, (juce::StringArray { "first:grid", "last:grid" }));
    EXPECT_EQ (sender.getNumRegistrations(), 3u) << "the empty reference stays";
}

TEST (MessageBusTest, AListenerAddedDuringABroadcastHearsTheNextMessage)
{
    juce::StringArray log;
    gui::MessageSender sender;
    RecordingListener adder ("adder", log);
    std::vector<std::unique_ptr<RecordingListener>> added;
    adder.onMessage = [&] {
        // Enough registrations to move the sender's list in memory.
        for (int i = 0; i < 20; ++i)
        {
            // The size is read before the push, so the names run from "new0" to "new19".
            added.push_back (std::make_unique<RecordingListener> ("new" + juce::String (added.size()), log));
            sender.addListener (added.back().get());
        }
    };
    sender.addListener (&adder);

    sender.sendMessage (gui::Message (0, "one"));
    EXPECT_EQ (log, juce::StringArray { "adder:one" });

    // Without the hook the second broadcast registers nobody new, so the log gets 1 + 20 = 21
    // entries, with "new0" right after the adder.
    adder.onMessage = nullptr;
    log.clear();
    sender.sendMessage (gui::Message (0, "two"));
    EXPECT_EQ (log.size(), 21);
    EXPECT_EQ (log[1], "new0:two");
}

TEST (MessageBusTest, ARelayPassesMessagesOnOrSwallowsThemWithoutListeners)
{
    juce::StringArray log;
    RecordingListener end ("end", log);
    gui::MessageThrough relay, emptyRelay;
    gui::MessageSender sender;
    sender.addListener (&relay);
    sender.addListener (&emptyRelay);
    relay.addListener (&end);

    // Both relays receive the message, but only the one with a listener leads to a log entry.
    sender.sendMessage (OpenPanelMessage());

    EXPECT_EQ (log, juce::StringArray { "end:OPEN_NODE_PANEL" });
}

TEST (MessageBusTest, AMessageStartsEmpty)
{
    const gui::Message message;
    EXPECT_EQ (message.id, 0);
    EXPECT_EQ (message.getText(), "");
}
