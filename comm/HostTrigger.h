#pragma once

#include "comm/IHostTrigger.h"

#include <array>
#include <functional>

namespace comm
{

class Comm;

// Writes "1" to "virtualStrokeFlag.txt" in the mailbox folder (the whole file): the host
// plug-in's next run was started by the simulated plug-in key. False when it could not be
// written.
bool writeVirtualStrokeFlag();

// Wakes the host plug-in after a guest message was written, the way the connection mode
// says: with Sibelius Connect, a call of "HandleGuestRequest" on "TSE"; otherwise by
// typing the plug-in key into the Sibelius window.
//
// The keystroke looks for the open score's window by its exact titles, else for any
// Sibelius window. It is skipped, and nothing is written, when no window is found or no
// plug-in key is set (code -1 before the first key, 0 for the empty key name). Otherwise
// the flag file is written, the window comes to the front, every Shift, Ctrl and Alt key
// is let go and the plug-in key goes down and up; no key is left down afterwards.
class HostTrigger final : public IHostTrigger
{
public:
    // The open score's file name, without folder and ".sib".
    using ScoreFileName = std::function<juce::String()>;

    // Virtual-key codes of the keys let go before the plug-in key, in this order: left,
    // right and either Shift; the same for Ctrl, then for Alt.
    static constexpr std::array<int, 9> modifierKeysToRelease { 160, 161, 16, 162, 163, 17, 164, 165, 18 };

    // The link must outlive the trigger (it owns it).
    explicit HostTrigger (Comm& link, ScoreFileName scoreFileName = {});

    void triggerHostPlugin() override;

private:
    void typePluginKey();

    Comm& comm;
    ScoreFileName scoreFileName;
};

} // namespace comm
