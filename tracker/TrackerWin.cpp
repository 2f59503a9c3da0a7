/*
 * Shows the editor's hub in a frameless desktop window and turns keys, pointer entry and close
 * requests into actions. Commands reach the product in two ways: transport and undo actions are
 * applied and sent directly, while closing goes out as an app message. The hub is a member that
 * the window base class merely displays, so the constructor hooks it up and the destructor unhooks
 * it again before either part is destroyed.
 */
#include "tracker/TrackerWin.h"

#include "gui/DesktopAccess.h"
#include "model/TrackerState.h"
#include "model/Transport.h"
#include "products/Actions.h"
#include "products/ITessarel.h"

#include <utility>

namespace tracker
{

// Puts the window back on top, with the keyboard focus, whenever the pointer comes into it,
// unless the product keeps it off the top. On X11 a change of the flag re-creates the window,
// under the pointer when it is there, so this runs at once after each change.
class TrackerWin::EnterWatcher final : public juce::MouseListener
{
public:
    explicit EnterWatcher (TrackerWin& w) : window (w) {}

    void mouseEnter (const juce::MouseEvent&) override
    {
        // Once the window is on top the call is skipped, so an enter event caused by re-creating
        // the window does not start another change.
        if (window.isOnTopAllowed() && ! window.isAlwaysOnTop())
            window.setAlwaysOnTop (true);

        // The argument counts focus in child components too, so an editor inside the window keeps
        // its focus.
        if (! window.hasKeyboardFocus (true))
            window.grabKeyboardFocus();
    }

private:
    TrackerWin& window;
};

TrackerWin::TrackerWin (model::Score& score, model::Transport& transportToUse, juce::ValueTree uiState, products::AuTabPresets& auTabPresets)
    : juce::DocumentWindow ("TSL", juce::Colour (0x00000000), juce::DocumentWindow::allButtons, false)
    , transport (transportToUse)
    , trackerState (model::getTrackerState (uiState))
    , hub (*this, *this, score, transportToUse, uiState, auTabPresets)
    , enterWatcher (std::make_unique<EnterWatcher> (*this))
{
    setTitleBarHeight (0);
    setUsingNativeTitleBar (false);
    setOpaque (false);
    setDropShadowEnabled (false);
    setAlwaysOnTop (true);
    setWantsKeyboardFocus (true);
    // Non-owned because the hub is a member: the base class must not delete it.
    setContentNonOwned (&hub, false);

    hub.getCloseButton().onClick = [this] { closeButtonPressed(); };
    // True extends the listening to nested children; the hub's children cover it, and entering one
    // of them has to count as well.
    hub.addMouseListener (enterWatcher.get(), true);
}

TrackerWin::~TrackerWin()
{
    // Both links are cut here, while hub and watcher still exist; members are destroyed before the
    // base class, which would otherwise still point to the hub.
    hub.removeMouseListener (enterWatcher.get());
    clearContentComponent();
}

void TrackerWin::setOnTopAllowed (bool allowed)
{
    // The flag is stored first because changing the window can trigger mouseEnter at once, and
    // that reads it.
    onTopAllowed = allowed;
    setAlwaysOnTop (allowed);
}

void TrackerWin::closeButtonPressed()
{
    sendMessage ({ products::ITessarel::closeTrackerWindow, 0, {} });
}

namespace
{
std::function<void()>& afterNextPaint()
{
    // One slot shared by all windows: a second action set before the next paint replaces the
    // first.
    static std::function<void()> action;
    return action;
}
} // namespace

void TrackerWin::setAfterNextPaint (std::function<void()> action)
{
    afterNextPaint() = std::move (action);
}

void TrackerWin::paintOverChildren (juce::Graphics& g)
{
    juce::DocumentWindow::paintOverChildren (g);

    // The slot is emptied before the call, so the action runs once and may itself set a new one
    // for a later paint.
    if (auto action = std::exchange (afterNextPaint(), nullptr))
        action();
}

int TrackerWin::getDesktopWindowStyleFlags() const
{
    return juce::DocumentWindow::getDesktopWindowStyleFlags() & ~juce::ComponentPeer::windowAppearsOnTaskbar;
}

bool TrackerWin::keyPressed (const juce::KeyPress& key)
{
    const auto keyModifiers = key.getModifiers();
    const auto plain = ! (keyModifiers.isShiftDown() || keyModifiers.isCtrlDown() || keyModifiers.isAltDown());

    if (key.getKeyCode() == juce::KeyPress::spaceKey)
    {
        if (plain)
        {
            if (transport.isPlaying())
                products::A_Stop (transport).applyAndSend();
            else
                products::A_Play (transport).applyAndSend();
        }
        // Space is consumed with modifiers too, though it then does nothing.
        return true;
    }

    if (key.getKeyCode() == juce::KeyPress::escapeKey && plain)
        hub.getTracker().deselectAllNotes();

    // Undo and redo look at the keys held now, not at those the key event carries.
    if (gui::getDesktopAccess().getCurrentModifiers().isCtrlDown())
    {
        const auto character = juce::CharacterFunctions::toUpperCase (key.getTextCharacter());
        const auto code = key.getKeyCode();
        // The letter may arrive as key code, in either case, or as text character, so each is
        // tried.
        if (code == 'Z' || code == 'z' || character == 'Z')
            products::ActionUndo().applyAndSend();
        else if (code == 'Y' || code == 'y' || character == 'Y')
            products::ActionRedo().applyAndSend();
    }

    return true;
}

} // namespace tracker
