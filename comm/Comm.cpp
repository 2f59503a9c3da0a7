/*
 * Exchanges numbered text lines with the host plug-in through files: lines from the host outbox
 * are parsed and handed to the editor or a product handler, and outgoing ones are appended to the
 * guest outbox. Two counters, the last id sent and the last id accepted, are kept in memory and in
 * a state file, and the two copies are merged before a batch is read or a new id is taken. Sending
 * goes through sendLine, receiving through processHostOutbox, which either of two timers can also
 * drive. The consume mode ties both directions together: sending wakes the host only in manual
 * mode.
 */
#include "comm/Comm.h"

#include "comm/DebugConsole.h"
#include "comm/HostMessageIds.h"
#include "comm/MailboxFiles.h"
#include "comm/PluginKeyNameTable.h"
#include "model/Exception.h"
#include "model/Identifiers.h"
#include "model/IntText.h"
#include "model/ProgramConstants.h"
#include "model/utils/LenientText.h"
#include "model/utils/TextFiles.h"
#include "platform/Paths.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace comm
{

namespace
{
juce::StringArray readLines (const juce::File& file)
{
    juce::StringArray lines;
    lines.addLines (utils::loadFileAsTextLeniently (file));
    return lines;
}

// The value of a "key=<letter><digits>" line: the letter after "=" is skipped. A line
// without "=" reads from its second character.
int readTaggedValue (const juce::String& line, int equalsPos)
{
    return utils::parseIntLikeAtoi (line.substring (equalsPos + 2));
}

// The largest id the mailbox accepts, one below the largest int: an id at or beyond it
// would leave no larger id for the next message, and every later line would be ignored.
constexpr juce::int64 idLimit = 2147483647;

// A host message id, read as juce::String::getIntValue reads an int (white space skipped,
// an optional "-", the digits up to the first other character) but without wrapping round:
// an id that is not a number from 1 to idLimit - 1 gives 0, a malformed line.
int parseMessageId (const juce::String& text)
{
    // For example, "12a" gives 12, "2147483646" is accepted, and "2147483647", "0" and "abc" all
    // give 0.
    auto p = text.getCharPointer().findEndOfWhitespace();

    if (*p == '-')
        return 0;

    juce::int64 value = 0;
    auto digits = 0;

    for (; juce::CharacterFunctions::isDigit (*p); ++p, ++digits)
    {
        // The check after each digit keeps value below idLimit before the next multiplication by
        // ten, so the 64-bit sum cannot overflow however long the digits run.
        value = value * 10 + (*p - '0');
        if (value >= idLimit)
            return 0;
    }

    return digits > 0 && value > 0 ? static_cast<int> (value) : 0;
}
} // namespace

Comm::Comm (juce::ValueTree state, IProductMessageHandler& handler, EditorLocator locator)
    : appState (std::move (state))
    , productMessageHandler (handler)
    , editorLocator (std::move (locator))
    , clock ([] { return juce::Time::currentTimeMillis(); })
{
    init();
}

Comm::~Comm()
{
    // Both timers call back into this object, so neither may fire once its members start to go.
    automConsumeTimer.stopTimer();
    autoConsumeNextMessageTimer.stopTimer();
}

void Comm::init()
{
    automConsumeTimer.onTick = [this] { automConsumeTick(); };

    const auto executable = platform::getPaths().getProgramFolder().getChildFile (
        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFileName());
    program::hostAppName = program::hostAppNameForExecutable (executable.getFullPathName());
}

IEditorProduct* Comm::findEditor() const
{
    return editorLocator ? editorLocator() : nullptr;
}

//==============================================================================
void Comm::readGuestCommState()
{
    auto fileMessageId = 0;
    auto fileLastReceived = 0;

    // When a key is repeated, its last line wins. A missing key leaves 0, which the merge below
    // cannot lower anything with.
    for (const auto& line : readLines (getGuestCommStateFile()))
    {
        const auto equalsPos = line.indexOfChar ('=');
        if (equalsPos == 0)
            continue;

        if (line.startsWith ("currentMessageId"))
            fileMessageId = readTaggedValue (line, equalsPos);
        else if (line.startsWith ("lastReceived"))
            fileLastReceived = readTaggedValue (line, equalsPos);
    }

    // The ids in memory are what was last computed; the file may lag behind them when a
    // write failed, and an id must never be used twice. Only a reset lowers them.
    if (resetNotYetWritten)
        return;

    // With 12 in memory and 10 in the file the result stays 12; with 12 and 15 it becomes 15.
    currentMessageId = std::max (currentMessageId, fileMessageId);

    // A last id that leaves no larger one (written by an older version) would stop the
    // mailbox for good: it is not taken.
    if (fileLastReceived < idLimit)
        lastReceived = std::max (lastReceived, fileLastReceived);
}

void Comm::writeGuestCommState()
{
    // The letters G and H fill the one character that readTaggedValue skips after "=", so a value
    // written without a letter would lose its first digit when read back.
    const auto text = "currentMessageId=G" + juce::String (currentMessageId) + "\r\n"
                      + "lastReceived=H" + juce::String (lastReceived);

    // The flag falls only after a successful write. Until then readGuestCommState keeps ignoring
    // the ids in the file, which may still be the larger ones from before the reset.
    if (utils::replaceFileWithText (getGuestCommStateFile(), text))
        resetNotYetWritten = false;
}

int Comm::readHostLastReceived() const
{
    // Unlike readGuestCommState, this takes the first matching line and stops.
    for (const auto& line : readLines (getHostCommStateFile()))
    {
        const auto equalsPos = line.indexOfChar ('=');
        if (equalsPos != 0 && line.startsWith ("lastReceived"))
            return readTaggedValue (line, equalsPos);
    }

    return -1;
}

void Comm::appendGuestOutboxLine (const juce::String& line)
{
    // One message, one line, whatever the text holds.
    const auto oneLine = line.replaceCharacter ('\r', ' ').replaceCharacter ('\n', ' ');
    getGuestOutboxFile().appendText (oneLine + "\r\n", false, false, "\r\n");
}

void Comm::compactGuestOutbox()
{
    const auto hostLastReceived = readHostLastReceived();
    const auto outbox = getGuestOutboxFile();

    juce::MemoryBlock bytes;
    const auto exists = outbox.existsAsFile();
    if (exists && ! outbox.loadFileAsData (bytes))
        return; // unreadable now: rewriting it could lose lines

    // No result means there is nothing to rewrite, so an existing file is left untouched; a
    // missing one is created empty.
    if (const auto kept = compactedGuestOutbox (bytes.getData(), bytes.getSize(), hostLastReceived))
        utils::replaceFileWithText (outbox, utils::decodeUtf8Leniently (kept->getData(), kept->getSize()));
    else if (! exists)
        utils::replaceFileWithText (outbox, {});
}

juce::String Comm::readGuestOutbox()
{
    return utils::loadFileAsTextLeniently (getGuestOutboxFile());
}

void Comm::writeGuestOutbox (const juce::String& text)
{
    utils::replaceFileWithText (getGuestOutboxFile(), text);
}

//==============================================================================
int Comm::processHostOutbox()
{
    // Merging comes first because processHostLine compares each id with lastReceived in memory
    // only.
    readGuestCommState();

    // The whole outbox is read before any line is handled, so lines the host adds meanwhile wait
    // for the next call.
    const auto lines = readLines (getHostOutboxFile());
    auto accepted = 0;

    for (const auto& line : lines)
    {
        if (line.isEmpty() || line[0] == 'x')
            continue;

        if (processHostLine (line))
            ++accepted;
    }

    writeGuestCommState();
    compactGuestOutbox();
    return accepted;
}

// Splits a line into id, target and payload. "H12:TSE.run|abc" gives id 12, target "TSE.run" and
// payload "abc", and goes to the product handler as "TSE" and "run"; without the dot it would go
// to the editor. The first character is skipped unchecked. Ids must rise but may leave gaps: after
// 5 and 7, a line with 6 is ignored.
bool Comm::processHostLine (const juce::String& line)
{
    const auto barPos = line.indexOfChar ('|');
    const auto head = barPos >= 2 ? line.substring (1, barPos) : juce::String();

    const auto colonPos = head.indexOfChar (':');
    const auto id = parseMessageId (colonPos >= 0 ? head.substring (0, colonPos) : head);

    // A malformed id is a malformed line: ignored, never stored.
    if (id == 0 || id <= lastReceived)
        return false;

    // Anything after a second colon is cut off, so "12:open:3" has the target "open".
    const auto target = colonPos >= 0 ? head.substring (colonPos + 1).upToFirstOccurrenceOf (":", false, false)
                                      : juce::String();
    const auto payload = barPos >= 0 ? line.substring (barPos + 1) : line;

    // The id is stored before the message is delivered, so a receiver that throws, or that causes
    // the outbox to be read again, does not get the same line twice.
    lastReceived = id;
    writeGuestCommState();

    // A receiver that rejects the host's text abandons that message only; the batch goes on.
    try
    {
        if (! target.containsChar ('.'))
        {
            if (auto* editor = findEditor())
                editor->handleAppMessage (comm::AppMsg { getAppMsgId (target), id, payload });
        }
        else
        {
            productMessageHandler.processHostMessageStr (target.upToFirstOccurrenceOf (".", false, false),
                                                         target.fromFirstOccurrenceOf (".", false, false),
                                                         payload);
        }
    }
    catch (const model::Exception& e)
    {
        comm::debug::Console::getInstance().writeLine ("Host message " + juce::String (id) + " (" + target
                                                        + ") dropped: its text was refused: " + e.getMessage());
    }

    return true;
}

//==============================================================================
int Comm::nextMessageId()
{
    // The first id after a reset is 1. The new id is written before the caller appends its line.
    readGuestCommState();
    ++currentMessageId;
    writeGuestCommState();
    return currentMessageId;
}

void Comm::sendLine (const juce::String& text, guestMessages::GuestMessage* message)
{
    // The message gets its id before getPayload is called, so a payload that includes the id sees
    // the right one.
    const auto id = nextMessageId();

    auto lineText = text;
    if (message != nullptr)
    {
        message->setMessageId (id);
        const auto payload = message->getPayload();
        lineText = message->getName() + "|" + payload;
    }

    // The line must be in the file before the host is woken below, or the host could look and find
    // nothing new. Id 3 with the text "ping|x" becomes "G3:ping|x".
    appendGuestOutboxLine ("G" + juce::String (id) + ":" + lineText);

    if (consumeMode == manualConsume)
    {
        if (message != nullptr && guestCommLog)
            guestCommLog ("[Trigger plugin]");
        triggerHost();
    }

    compactGuestOutbox();
}

void Comm::sendGuestText (const juce::String& text)
{
    sendLine (text, nullptr);
}

void Comm::sendGuestMessage (guestMessages::GuestMessage& message)
{
    sendLine ({}, &message);
}

void Comm::triggerHost()
{
    if (hostTrigger != nullptr)
        hostTrigger->triggerHostPlugin();
}

void Comm::invokePlugin (const juce::String& pluginName, const juce::String& methodName, const juce::var& args, IPluginInvoker::Reply reply)
{
    // Without an invoker the reply is dropped along with the request and is not called, so a
    // caller must not wait for it.
    if (pluginInvoker != nullptr)
        pluginInvoker->invokePlugin (pluginName, methodName, args, std::move (reply));
}

void Comm::sendConnectRequest (IPluginInvoker::Reply reply)
{
    invokePlugin ("TSE", "connectRequest", juce::var(), std::move (reply));
}

//==============================================================================
bool Comm::setPluginKey (const juce::String& keyName)
{
    const auto table = pluginKeyNameTable();
    // The table is consulted first, so its names take precedence over JUCE's own key descriptions.
    const auto found = table.find (keyName);
    pluginKeyCode = found != table.end() ? found->second
                                         : juce::KeyPress::createFromDescription (keyName).getKeyCode();
    return true;
}

int Comm::getConnectionMode() const
{
    if (! appState.isValid() || ! appState.hasProperty (ids::hostVersion))
        return 1;

    // Version 20240299 gives 1 and 20240300 gives 2.
    return static_cast<int> (appState[ids::hostVersion]) >= sibeliusConnectMinHostVersion ? 2 : 1;
}

bool Comm::readHostVersion()
{
    const auto lines = readLines (getHostVersionFile());
    if (lines.isEmpty())
        return false;

    if (appState.isValid())
        appState.setProperty (ids::hostVersion, utils::parseIntLikeAtoi (lines[0]), nullptr);
    return true;
}

void Comm::resetMailbox()
{
    // Zeroing the ids is not enough, since the next merge would bring the old ones back from the
    // file. The flag prevents that, and it has to be set before writeGuestCommState, which clears
    // it on success.
    currentMessageId = 0;
    lastReceived = 0;
    resetNotYetWritten = true;

    // The folder first, so that the new state lands in it too.
    getMailboxFolder().createDirectory();
    writeGuestCommState();
    utils::replaceFileWithText (getGuestOutboxFile(), {});
}

//==============================================================================
void Comm::startAutoConsume()
{
    consumeMode = automaticConsume;
    automConsumeTimer.startTimer (automConsumePeriodMs);
}

void Comm::stopAutoConsume()
{
    // From here sendLine wakes the host again for each message.
    consumeMode = manualConsume;
    if (auto* editor = findEditor())
        editor->syncTransport (true);
    automConsumeTimer.stopTimer();
}

void Comm::automConsumeTick()
{
    if (auto* editor = findEditor())
        editor->syncTransport (editor->isTransportPlaying());

    processHostOutbox();

    // At exactly 5000 ms polling continues; at 5001 ms it ends as in stopAutoConsume. JUCE reports
    // time 0 for a missing file, so with the default clock its absence ends polling on the first
    // tick.
    const auto age = clock() - getPlayStateFile().getLastModificationTime().toMilliseconds();
    if (age > playStateStaleMillis)
    {
        consumeMode = manualConsume;
        if (auto* editor = findEditor())
            editor->syncTransport (true);
        automConsumeTimer.stopTimer();
    }
}

void Comm::startAutoConsumeNextMessage()
{
    // The elapsed count is not cleared here, so calling this again during a wait does not extend
    // the limit.
    autoConsumeNextMessageTimer.startTimer (autoConsumeNextMessagePeriodMs);
}

void Comm::autoConsumeNextMessageTick()
{
    autoConsumeNextMessageElapsedMs += autoConsumeNextMessagePeriodMs;

    // The outbox is read before the limit is tested, so the last tick still polls. At 40 ms a
    // tick, 25 ticks make 1000, which is not over the limit; the 26th stops the wait. Clearing the
    // count gives the next wait its full time.
    if (processHostOutbox() > 0 || autoConsumeNextMessageElapsedMs > autoConsumeNextMessageLimitMs)
    {
        autoConsumeNextMessageTimer.stopTimer();
        autoConsumeNextMessageElapsedMs = 0;
    }
}

bool Comm::isAutoConsuming() const
{
    return automConsumeTimer.isTimerRunning();
}

bool Comm::isWaitingForHostMessage() const
{
    return autoConsumeNextMessageTimer.isTimerRunning();
}

} // namespace comm
