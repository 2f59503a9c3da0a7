/*
 * Builds the preferences window around a recording listener and checks its buttons, layout,
 * message relay and preset rows. The listener supplies the window's panel: a recording one by
 * default, or the row panel once it holds a valid preset tree. Panel calls and window events go
 * into one log, so a test can compare their order as a single string. The connection mode and the
 * presets are set before the window is built, because its content depends on them.
 */
#include "WizardTestSupport.h"

#include "products/ConfigWin.h"
#include "products/PreferenceSections.h"

namespace tsl::test
{
namespace
{

class RecordingPanel final : public AutomationPrefsPanel
{
public:
    explicit RecordingPanel (juce::StringArray& eventLog) : log (eventLog) {}
    void loadPresets() override { log.add ("load"); }
    void savePresets() override { log.add ("save"); }

private:
    // Refers to the listener's log, so the listener has to outlive the window that receives this
    // panel.
    juce::StringArray& log;
};

class RecordingConfigListener final : public ConfigWin::Listener
{
public:
    void configWinEvent (int event) override { log.add ("event " + juce::String (event)); }
    std::unique_ptr<AutomationPrefsPanel> createAutomationPrefsPanel() override
    {
        // A ValueTree is a shared handle, so what the row panel saves can be read back through
        // this member.
        if (presets.isValid())
            return std::make_unique<AuPrefStandIn> (presets);
        return std::make_unique<RecordingPanel> (log);
    }

    juce::StringArray log;
    juce::ValueTree presets;
};

class ConfigWinTest : public WizardTestBase
{
protected:
    RecordingConfigListener listener;
};

TEST_F (ConfigWinTest, SetPluginKeyIsOfferedOnlyOverTheKeystrokeConnection)
{
    for (const auto mode : { 1, 2 })
    {
        SCOPED_TRACE (mode);
        useConnectionMode (mode);
        ConfigWin window (listener);
        auto& content = window.getContent();
        // The parent check covers a window that is not on screen, where isShowing() is false even
        // for a button that was added.
        EXPECT_EQ (content.getSetPluginKeyButton().isShowing() || content.getSetPluginKeyButton().getParentComponent() != nullptr, mode == 1);
        EXPECT_EQ (content.getSaveButton().getParentComponent(), &content);
        EXPECT_EQ (content.getCancelButton().getParentComponent(), &content);
        EXPECT_EQ (window.getName(), app::getAppTitle() + " - Preferences");
    }
}

TEST_F (ConfigWinTest, ButtonsReportInTheirOrderAndTheLayoutHoldsItsSizes)
{
    useConnectionMode (1);
    ConfigWin window (listener);
    window.centreWithSize (ConfigWin::windowWidth, ConfigWin::windowHeight);
    window.setVisible (true);
    auto& content = window.getContent();

    // The content (840) is taller than the window (660), but the buttons end at 610 + 30 = 640 and
    // so stay inside the window's height.
    EXPECT_EQ (window.getHeight(), 660);
    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (0, 0, 600, 840));
    EXPECT_EQ (content.getPanel().getBounds(), juce::Rectangle<int> (0, 0, 600, 790));
    EXPECT_EQ (content.getSetPluginKeyButton().getBounds(), juce::Rectangle<int> (160, 610, 100, 30));
    EXPECT_EQ (content.getCancelButton().getBounds(), juce::Rectangle<int> (360, 610, 60, 30));
    EXPECT_EQ (content.getSaveButton().getBounds(), juce::Rectangle<int> (430, 610, 150, 30));
    EXPECT_EQ (listener.log.joinIntoString (", "), "load");

    listener.log.clear();
    click (content.getSaveButton());
    // Saving comes before both events, so a listener that reacts to them finds the presets already
    // stored. Cancel and the close button send event 1 alone.
    EXPECT_EQ (listener.log.joinIntoString (", "), "save, event 2, event 1");

    listener.log.clear();
    click (content.getSetPluginKeyButton());
    click (content.getCancelButton());
    window.closeButtonPressed();
    EXPECT_EQ (listener.log.joinIntoString (", "), "event 0, event 1, event 1");
}

TEST_F (ConfigWinTest, ContentMessagesAreRelayedToTheWindowsListeners)
{
    struct Heard final : app::AppMsgListener
    {
        void handleMessage (const app::AppMsg& message) override { messages.push_back (message); }
        std::vector<app::AppMsg> messages;
    };

    ConfigWin window (listener);
    Heard first;
    // This listener is destroyed while still registered. Sending must skip it and still reach the
    // one added after it.
    auto gone = std::make_unique<Heard>();
    window.addListener (gone.get());
    window.addListener (&first);
    gone.reset();

    window.getContent().sendMessage ({ 3, 0, "x" });
    ASSERT_EQ (first.messages.size(), 1u);
    EXPECT_EQ (first.messages[0], (app::AppMsg { 3, 0, "x" }));
}

TEST_F (ConfigWinTest, RowsFollowThePresetsAndSaveWritesEveryRow)
{
    listener.presets = juce::ValueTree ("AU_TAB_PRESETS");
    juce::ValueTree preset (AuPrefStandIn::AU_TAB);
    preset.setProperty ("show", true, nullptr).setProperty ("controlId", 7, nullptr);
    preset.setProperty ("tabLabel", "Vol", nullptr).setProperty ("colorPreset", "Green", nullptr);
    listener.presets.appendChild (preset, nullptr);

    ConfigWin window (listener);
    auto& panel = dynamic_cast<AuPrefStandIn&> (window.getContent().getPanel());
    EXPECT_TRUE (panel.getRow (0).showToggle.getToggleState());
    // Combo ids are the controller id plus one, since JUCE keeps 0 for "nothing selected": 7 is
    // shown as 8, and an empty row (0) is saved as -1.
    EXPECT_EQ (panel.getRow (0).controllerCombo.getSelectedId(), 8);
    EXPECT_EQ (panel.getRow (0).colourCombo.getText(), "Green");
    EXPECT_EQ (panel.getRow (0).labelEditor.getText(), "Vol");
    EXPECT_EQ (panel.getRow (1).controllerCombo.getSelectedId(), 0) << "rows after the last preset are cleared";

    panel.getRow (1).labelEditor.insertTextAtCaret ("Expression");
    EXPECT_EQ (panel.getRow (1).labelEditor.getText(), "Exp") << "labels keep three characters";

    click (window.getContent().getSaveButton());
    // One preset went in, yet saving writes a child for every row, empty ones included. The ids
    // count from 1, so the child at index 11 has "12".
    ASSERT_EQ (listener.presets.getNumChildren(), AutomationPrefsPanel::numRows);
    EXPECT_EQ (static_cast<int> (listener.presets.getChild (0)["controlId"]), 7);
    EXPECT_EQ (static_cast<int> (listener.presets.getChild (1)["controlId"]), -1);
    EXPECT_EQ (listener.presets.getChild (11)["id"].toString(), "12");
}

TEST_F (ConfigWinTest, GetSectionAddsAMissingSectionOnce)
{
    juce::ValueTree preferences ("PREFERENCES");
    auto section = pref::getSection (preferences, "COMM");
    EXPECT_EQ (section.name, "COMM");
    EXPECT_EQ (preferences.getNumChildren(), 1);
    section.tree.setProperty ("webSocketPort", 1898, nullptr);

    auto again = pref::getSection (preferences, "COMM");
    // ValueTree's == asks whether both handles share the same node, not whether the contents
    // match, so an equal copy would fail here.
    EXPECT_EQ (again.tree, section.tree);
    EXPECT_EQ (preferences.getNumChildren(), 1);
}

TEST_F (ConfigWinTest, ThePreferencesWindowLooksFinished)
{
    useConnectionMode (1);
    listener.presets = juce::ValueTree ("AU_TAB_PRESETS");
    ConfigWin window (listener);
    dynamic_cast<AuPrefStandIn&> (window.getContent().getPanel()).loadDefaults();
    window.centreWithSize (ConfigWin::windowWidth, ConfigWin::windowHeight);
    window.setVisible (true);
    // Runs the message loop so that pending layout and painting are done before the picture is
    // taken.
    pump (50);
    EXPECT_TRUE (saveScreenshot (window, "preferences-window").existsAsFile());

    useConnectionMode (2);
    ConfigWin connectWindow (listener);
    connectWindow.centreWithSize (ConfigWin::windowWidth, ConfigWin::windowHeight);
    connectWindow.setVisible (true);
    pump (50);
    EXPECT_TRUE (saveScreenshot (connectWindow, "preferences-window-sibelius-connect").existsAsFile());
}

} // namespace
} // namespace tsl::test
