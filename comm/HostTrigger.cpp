/*
 * Wakes the host by one of two routes, chosen afresh at each trigger: a direct plug-in call in
 * connection mode 2, otherwise a key press, sent only once a window and a usable key code are
 * found.
 */
#include "comm/HostTrigger.h"

#include "comm/Comm.h"
#include "comm/HostWindow.h"
#include "comm/MailboxFiles.h"
#include "model/ProgramConstants.h"
#include "model/utils/TextFiles.h"
#include "platform/WindowSystem.h"

namespace comm
{

bool writeVirtualStrokeFlag()
{
    return utils::replaceFileWithText (getVirtualStrokeFlagFile(), "1");
}

HostTrigger::HostTrigger (Comm& link, ScoreFileName fileName)
    : comm (link)
    , scoreFileName (std::move (fileName))
{
}

void HostTrigger::triggerHostPlugin()
{
    if (comm.getConnectionMode() == 2)
    {
        comm.invokePlugin ("TSE", "HandleGuestRequest", juce::var(), nullptr);
        return;
    }

    typePluginKey();
}

void HostTrigger::typePluginKey()
{
    // The exact-title search below depends on these titles, so they are updated first, with an
    // empty name when no callback was given.
    program::updateScoreWindowTitles (scoreFileName ? scoreFileName() : juce::String());

    auto window = findScoreWindow();
    if (! window)
        window = findHostWindow();
    if (! window)
        return;

    // Without a key the flag would make the host take its next manual run for ours.
    const auto keyCode = comm.getPluginKeyCode();
    // Only the low 16 bits are typed, so a code such as 0x10000 counts as no key.
    if (keyCode == -1 || (keyCode & 0xffff) == 0)
        return;

    writeVirtualStrokeFlag();

    auto& windowSystem = platform::getWindowSystem();
    windowSystem.bringToFront (window->handle);

    for (const auto key : modifierKeysToRelease)
        windowSystem.releaseKey (key);

    windowSystem.pressAndReleaseKey (keyCode & 0xffff);
}

} // namespace comm
