/*
 * Provides the preferences window around the automation tab panel and a small window that edits
 * the web socket port. Neither window removes itself: ConfigWin reports to its listener through
 * configWinEvent, and CommConfigWin calls onClose. In the preferences window, Save has the panel
 * store its presets before the listener hears of it, while Cancel and the title bar's close button
 * only ask for closing. ConfigWin::Content owns the port window and creates it in
 * showCommConfigWin.
 */
#include "products/prefs/ConfigWin.h"

#include "comm/Comm.h"
#include "gui/Fonts.h"
#include "model/Identifiers.h"
#include "model/IntText.h"
#include "products/AppBridge.h"
#include "products/ITessarel.h"
#include "products/prefs/PreferenceSections.h"

namespace products
{

namespace
{
const juce::Colour backgroundColour { 0xFFF0F0F0 };
} // namespace

//==============================================================================
class CommConfigWin::Content final : public juce::Component
{
public:
    Content (juce::ValueTree preferencesTree, CommConfigWin& ownerWindow)
        : preferences (std::move (preferencesTree))
        , owner (ownerWindow)
    {
        // An absent port property shows as an empty field.
        portEditor.setText (products::pref::getSection (preferences, ids::COMM).tree[ids::webSocketPort].toString(), false);
        saveButton.onClick = [this] { save(); };
        addAndMakeVisible (portEditor);
        addAndMakeVisible (saveButton);
        setSize (300, 240);
    }

    void save()
    {
        auto section = products::pref::getSection (preferences, ids::COMM).tree;
        section.setProperty (ids::webSocketPort, utils::parseIntLikeAtoi (portEditor.getText()), nullptr);

        // Comes after the port is stored, since the handler set in showCommConfigWin hides this
        // window and schedules its removal.
        if (owner.onClose)
            owner.onClose();
    }

    void paint (juce::Graphics& g) override
    {
        g.setColour (juce::Colours::black);
        gui::setFont (g, 4);
        g.drawText ("Set connection options", 20, 20, 200, 40, juce::Justification::centredLeft, false);
        gui::setFont (g, 0);
        g.drawText ("Web socket Port", 20, 140, 100, 20, juce::Justification::centredLeft, false);
    }

    void resized() override
    {
        portEditor.setBounds (130, 140, 100, 22);
        saveButton.setBounds (getWidth() - 90, getHeight() - 40, 70, 26);
    }

    juce::TextEditor portEditor;

private:
    juce::ValueTree preferences;
    CommConfigWin& owner;
    juce::TextButton saveButton { "Save" };
};

// Content is handed *this while the window is still being built. It only keeps the reference then,
// and uses it once Save is pressed.
CommConfigWin::CommConfigWin (juce::ValueTree preferences)
    : juce::DocumentWindow (products::getAppTitle() + " - Connection", backgroundColour, juce::DocumentWindow::closeButton, true)
    , content (std::make_unique<Content> (std::move (preferences), *this))
{
    setUsingNativeTitleBar (true);
    // The window takes its size from the content (true), which has set itself to 300 x 240. The
    // unique_ptr keeps ownership, so the window must not delete it.
    setContentNonOwned (content.get(), true);
}

CommConfigWin::~CommConfigWin()
{
    // Members are destroyed before the base class, so the window lets go of the content while it
    // still exists.
    clearContentComponent();
}

void CommConfigWin::closeButtonPressed()
{
    if (onClose)
        onClose();
}

//==============================================================================
ConfigWin::Content::Content (Listener& contentListener)
    : panel (contentListener.createAutomationPrefsPanel())
    , listener (contentListener)
{
    // The listener must return a panel, as the next lines use it at once. Loading here means the
    // rows show the presets as they are when the window is built.
    jassert (panel != nullptr);
    panel->loadPresets();
    addAndMakeVisible (*panel);

    setPluginKeyButton.onClick = [this] { listener.configWinEvent (setPluginKey); };
    saveButton.onClick = [this]
    {
        // The order matters: a listener that reacts to presetsSaved finds the shared list already
        // updated. closeRequested comes last because the listener may respond by removing the
        // window, so nothing here may be used after it.
        panel->savePresets();
        listener.configWinEvent (presetsSaved);
        listener.configWinEvent (closeRequested);
    };
    cancelButton.onClick = [this] { listener.configWinEvent (closeRequested); };

    auto* comm = products::getComm();
    // The button becomes a child only in connection mode 1. Otherwise it is never shown, though
    // resized still gives it bounds.
    if (comm != nullptr && comm->getConnectionMode() == 1)
        addAndMakeVisible (setPluginKeyButton);

    addAndMakeVisible (saveButton);
    addAndMakeVisible (cancelButton);

    // 12 * 40 + 130 = 610, which is 10 pixels below the end of the panel's group frame at 600.
    areas["buttons"] = { 20, AutomationPrefsPanel::numRows * AutomationPrefsPanel::rowPitch + 130, 560, 30 };
}

ConfigWin::Content::~Content() = default;

void ConfigWin::Content::showCommConfigWin()
{
    auto* editor = products::getTessarel();
    // A second call replaces the window that is still there. With no editor, the port goes into a
    // new tree that only this window holds.
    commConfigWin = std::make_unique<CommConfigWin> (editor != nullptr ? editor->getPreferences() : juce::ValueTree ("PREFERENCES"));
    // The window belongs to this Content, so capturing this is enough for onClose itself. The
    // posted call can outlive the Content and therefore checks a SafePointer.
    commConfigWin->onClose = [this]
    {
        // The window is told from its own button: it goes once that call has returned.
        juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<Content> (this)]
                                         {
                                             if (safeThis != nullptr)
                                                 safeThis->commConfigWin.reset();
                                         });
        // Hides the window at once, as the removal waits for the message loop.
        commConfigWin->setVisible (false);
    };
    commConfigWin->centreWithSize (300, 240);
    commConfigWin->setVisible (true);
}

void ConfigWin::Content::resized()
{
    panel->setBounds (0, 0, getWidth(), getHeight() - 50);

    // Only y and height come from the area; the x positions are fixed. Save ends at 430 + 150 =
    // 580, in line with the right edge of the panel's group.
    const auto buttons = areas["buttons"];
    setPluginKeyButton.setBounds (160, buttons.getY(), 100, buttons.getHeight());
    cancelButton.setBounds (360, buttons.getY(), 60, buttons.getHeight());
    saveButton.setBounds (430, buttons.getY(), 150, buttons.getHeight());
}

//==============================================================================
ConfigWin::ConfigWin (Listener& windowListener)
    : juce::DocumentWindow (products::getAppTitle() + " - Preferences", backgroundColour, juce::DocumentWindow::closeButton, true)
    , listener (windowListener)
    , content (windowListener)
{
    setUsingNativeTitleBar (true);
    // With false the window does not take its size from the content, which is taller than what
    // should show.
    setContentNonOwned (&content, false);
    content.addListener (this);
}

ConfigWin::~ConfigWin()
{
    // Detaches the content member before it is destroyed ahead of the base window.
    clearContentComponent();
}

void ConfigWin::closeButtonPressed()
{
    // The same event as Cancel: edits in the rows are not saved.
    listener.configWinEvent (closeRequested);
}

void ConfigWin::resized()
{
    // The base class fits the content to the window, so it has to run first; the other way round
    // it would undo the height set below.
    juce::DocumentWindow::resized();
    // Taller than the window: the part below the buttons is never seen.
    content.setBounds (0, 0, getWidth(), contentHeight);
}

} // namespace products
