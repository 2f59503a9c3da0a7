/*
 * Tests the preferences window from outside: which controls it offers, what it reports and what it
 * stores. The fixture's listener plays the program's part: it supplies the panel the window shows
 * and records the window's events. Tests about order use a recording panel writing to the same
 * log, while tests about content switch to the real panel, which works on the listener's presets.
 * Connection mode, panel choice and presets are set before the window is built, because the window
 * and its panel take them up from there.
 */
#include "products/wizard/WizardTestSupport.h"

#include "model/midi/MidiNames.h"
#include "products/prefs/ConfigWin.h"
#include "products/prefs/PreferenceSections.h"

namespace tsl::test
{
namespace
{

// Stands in for the real panel and writes its calls into the listener's log. Panel calls and
// window events then share one sequence, so a single string comparison checks their order.
class RecordingPanel final : public products::AutomationPrefsPanel
{
public:
    explicit RecordingPanel (juce::StringArray& eventLog) : log (eventLog) {}
    void loadPresets() override { log.add ("load"); }
    void savePresets() override { log.add ("save"); }

private:
    // Held by reference, so the log has to outlive the panel. It does here: the listener is a
    // fixture member, while the windows are locals of the test bodies.
    juce::StringArray& log;
};

class RecordingConfigListener final : public products::ConfigWin::Listener
{
public:
    void configWinEvent (int event) override { log.add ("event " + juce::String (event)); }
    // The flag is read at the moment of the call, so a test has to set it before it builds its
    // window.
    std::unique_ptr<products::AutomationPrefsPanel> createAutomationPrefsPanel() override
    {
        if (useRealPanel)
            return std::make_unique<products::pref::AuPref> (presets);
        return std::make_unique<RecordingPanel> (log);
    }

    juce::StringArray log;
    bool useRealPanel = false;
    // The real panel is built on this very list. Saving changes it in place, which is how the
    // tests see the result.
    products::AuTabPresets presets;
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
        products::ConfigWin window (listener);
        auto& content = window.getContent();
        // A component shows only when its parents are visible too, and this test never calls
        // setVisible. Having a parent is therefore enough to count as offered; in mode 2 the
        // button must have none.
        EXPECT_EQ (content.getSetPluginKeyButton().isShowing() || content.getSetPluginKeyButton().getParentComponent() != nullptr, mode == 1);
        EXPECT_EQ (content.getSaveButton().getParentComponent(), &content);
        EXPECT_EQ (content.getCancelButton().getParentComponent(), &content);
        EXPECT_EQ (window.getName(), products::getAppTitle() + " - Preferences");
    }
}

TEST_F (ConfigWinTest, ButtonsReportInTheirOrderAndTheLayoutHoldsItsSizes)
{
    useConnectionMode (1);
    products::ConfigWin window (listener);
    window.centreWithSize (products::ConfigWin::windowWidth, products::ConfigWin::windowHeight);
    window.setVisible (true);
    auto& content = window.getContent();

    // The content is taller than the window, 840 against 660. The button row ends at 610 + 30 =
    // 640, still within the window's height.
    EXPECT_EQ (window.getHeight(), 660);
    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (0, 0, 600, 840));
    EXPECT_EQ (content.getPanel().getBounds(), juce::Rectangle<int> (0, 0, 600, 790));
    EXPECT_EQ (content.getSetPluginKeyButton().getBounds(), juce::Rectangle<int> (160, 610, 100, 30));
    EXPECT_EQ (content.getCancelButton().getBounds(), juce::Rectangle<int> (360, 610, 60, 30));
    EXPECT_EQ (content.getSaveButton().getBounds(), juce::Rectangle<int> (430, 610, 150, 30));
    // Building and showing the window loads the panel once and sends no event.
    EXPECT_EQ (listener.log.joinIntoString (", "), "load");

    listener.log.clear();
    click (content.getSaveButton());
    // The panel saves before any event goes out, so a listener reacting to event 2 finds the new
    // settings in place. Event 1 ends the sequence, just as it does for Cancel and the close
    // button below.
    EXPECT_EQ (listener.log.joinIntoString (", "), "save, event 2, event 1");

    listener.log.clear();
    // The listener only records event 1 and the window is a local, so it stays alive and can take
    // all three actions in a row.
    click (content.getSetPluginKeyButton());
    click (content.getCancelButton());
    window.closeButtonPressed();
    EXPECT_EQ (listener.log.joinIntoString (", "), "event 0, event 1, event 1");
}

TEST_F (ConfigWinTest, ContentMessagesAreRelayedToTheWindowsListeners)
{
    struct Heard final : comm::AppMsgListener
    {
        void handleMessage (const comm::AppMsg& message) override { messages.push_back (message); }
        std::vector<comm::AppMsg> messages;
    };

    products::ConfigWin window (listener);
    Heard first;
    // This listener is registered first and destroyed while still registered. The window must
    // notice that and go on to the next one, so it cannot rely on listeners to remove themselves.
    auto gone = std::make_unique<Heard>();
    window.addListener (gone.get());
    window.addListener (&first);
    gone.reset();

    window.getContent().sendMessage ({ 3, 0, "x" });
    ASSERT_EQ (first.messages.size(), 1u);
    EXPECT_EQ (first.messages[0], (comm::AppMsg { 3, 0, "x" }));
}

TEST_F (ConfigWinTest, RowsShowThePresetsAndSaveWritesEveryRowToTheListAndTheFile)
{
    listener.useRealPanel = true;
    listener.presets.add ({ 1, 7, "VOL", "Green", true });
    // Two special cases in one preset: a controller that is not a plain number, and a colour name
    // the list does not contain.
    listener.presets.add ({ 2, midi::pitchBendControlId, "BND", "Nope", false });
    listener.presets.setActiveTabId (2);

    products::ConfigWin window (listener);
    auto& panel = dynamic_cast<products::pref::AuPref&> (window.getContent().getPanel());
    auto& first = panel.getRow (0);
    EXPECT_TRUE (first.showToggle.getToggleState());
    // The combo id is the controller number plus one, which keeps 0 free for JUCE's "nothing
    // selected". So 7 gives 8, pitch bend (-2) gives -1, and no controller (-1) gives 0.
    EXPECT_EQ (first.controllerCombo.getSelectedId(), 8);
    EXPECT_EQ (first.controllerCombo.getText(), "7 (Volume)");
    EXPECT_EQ (first.colourCombo.getSelectedId(), 3);
    EXPECT_EQ (first.colourCombo.getText(), "Green");
    EXPECT_EQ (first.labelEditor.getText(), "VOL");
    EXPECT_EQ (panel.getRow (1).controllerCombo.getSelectedId(), -1) << "pitch bend";
    EXPECT_EQ (panel.getRow (1).colourCombo.getSelectedId(), 0) << "an unknown colour name selects nothing";
    EXPECT_EQ (panel.getRow (2).controllerCombo.getSelectedId(), 0) << "rows after the last preset are cleared";

    auto& third = panel.getRow (2);
    // Forbidden characters have to be dropped before the length limit applies. Without the quote
    // and braces the text is "Expression", cut to "Exp"; cutting first would leave only "E".
    third.labelEditor.insertTextAtCaret ("E\"{x}pression");
    EXPECT_EQ (third.labelEditor.getText(), "Exp") << "three characters, none that breaks the settings line";
    // No change notification is sent, so saving has to read the controls themselves. Id 12 stands
    // for controller 11, and colour id 8 for the eighth colour.
    third.showToggle.setToggleState (true, juce::dontSendNotification);
    third.controllerCombo.setSelectedId (12, juce::dontSendNotification);
    third.colourCombo.setSelectedId (8, juce::dontSendNotification);

    click (window.getContent().getSaveButton());
    const auto& saved = listener.presets;
    // The entries are indexed up to 11 below, so a wrong size has to stop the test here.
    ASSERT_EQ (saved.size(), products::maxAuTabs);
    EXPECT_EQ (saved.getActiveTabId(), 2) << "saving keeps the active tab";
    EXPECT_EQ (saved[0], products::AuTabPreset (1, 7, "VOL", "Green", true));
    // Ids follow the row, starting at 1. The unknown colour "Nope" selected nothing in the combo,
    // so it comes back as an empty name.
    EXPECT_EQ (saved[1], products::AuTabPreset (2, -2, "BND", "", false));
    EXPECT_EQ (saved[2], products::AuTabPreset (3, 11, "Exp", "Light Blue", true));
    EXPECT_EQ (saved[11], products::AuTabPreset (12, -1, "", "", false)) << "empty rows are kept as presets";
    EXPECT_EQ (saved[11].tabColour, juce::Colour (0xff999999));

    // A second store is used so that the values come from the file rather than from the memory of
    // the store that saved them.
    model::PreferencesStore fresh;
    EXPECT_EQ (fresh.getValue ("automation", "tabs", "tab0"), "{show:true, controlId:7, tabLabel:\"VOL\", colorPreset:\"Green\"}");
    // Pitch bend is written as B, and a field without a value is left out. Keys count from tab0
    // while preset ids count from 1, so preset 2 is tab1.
    EXPECT_EQ (fresh.getValue ("automation", "tabs", "tab1"), "{show:false, controlId:B, tabLabel:\"BND\"}");
    EXPECT_EQ (fresh.getValue ("automation", "tabs", "tab2"), "{show:true, controlId:11, tabLabel:\"Exp\", colorPreset:\"Light Blue\"}");
    EXPECT_EQ (fresh.getValue ("automation", "tabs", "tab11"), "{show:false}");
    // The real panel does not write to the log, so only the window's own events appear.
    EXPECT_EQ (listener.log.joinIntoString (", "), "event 2, event 1");

    products::AuTabPresets reread;
    products::loadAuTabPresets (reread, &fresh);
    EXPECT_EQ (reread.size(), 3) << "rows without label or controller give no preset when read back";
}

TEST_F (ConfigWinTest, LoadDefaultsFillsSixRowsAndSavesNothing)
{
    listener.useRealPanel = true;
    // Every row is filled first, so the rows beyond the defaults have something that Load Defaults
    // must clear.
    for (auto i = 1; i <= products::maxAuTabs; ++i)
        listener.presets.add ({ i, i, "T" + juce::String (i), "Pink", true });

    products::ConfigWin window (listener);
    auto& panel = dynamic_cast<products::pref::AuPref&> (window.getContent().getPanel());
    EXPECT_EQ (panel.getRow (11).labelEditor.getText(), "T12");

    click (panel.getLoadDefaultsButton());
    const auto defaults = products::makeDefaultAuTabPresets();
    for (auto i = 0; i < products::maxAuTabs; ++i)
    {
        SCOPED_TRACE ("row " + juce::String (i + 1));
        auto preset = panel.getRow (i).getPreset();
        if (i < 6)
        {
            // A row does not know its tab id and returns 0, as the comparison for the empty rows
            // shows. The id is copied over so that the other fields can be compared in one go.
            preset.id = defaults[(size_t) i].id;
            EXPECT_EQ (preset, defaults[(size_t) i]);
        }
        else
        {
            EXPECT_EQ (preset, products::AuTabPreset (0, -1, "", "", false));
        }
    }
    // The defaults only reach the controls. Until Save is clicked, the list keeps its presets and
    // no file is created.
    EXPECT_EQ (listener.presets[0].tabLabel, "T1") << "nothing is saved";
    EXPECT_FALSE (platform::getPaths().getPreferencesFolder().getChildFile ("automation.txt").exists());
}

TEST_F (ConfigWinTest, ThePanelKeepsItsLayout)
{
    listener.useRealPanel = true;
    products::ConfigWin window (listener);
    window.centreWithSize (products::ConfigWin::windowWidth, products::ConfigWin::windowHeight);
    auto& panel = dynamic_cast<products::pref::AuPref&> (window.getContent().getPanel());

    EXPECT_EQ (panel.getArea ("group"), juce::Rectangle<int> (20, 60, 560, 540));
    EXPECT_EQ (panel.getArea ("buttons"), juce::Rectangle<int> (30, 560, 560, 30));
    EXPECT_EQ (panel.getLoadDefaultsButton().getBounds(), juce::Rectangle<int> (30, 560, 110, 30));
    EXPECT_EQ (panel.getLoadDefaultsButton().getButtonText(), "Load Defaults");
    // Rows are 20 high and 40 apart: 80 + 11 * 40 = 520 for the last one. It ends at 540, above
    // the button area that starts at 560.
    EXPECT_EQ (panel.getRow (0).getBounds(), juce::Rectangle<int> (20, 80, 560, 20));
    EXPECT_EQ (panel.getRow (11).getBounds(), juce::Rectangle<int> (20, 520, 560, 20));

    auto& row = panel.getRow (3);
    // These positions are relative to the row, not to the panel.
    EXPECT_EQ (row.showToggle.getBounds(), juce::Rectangle<int> (34, 0, 20, 20));
    EXPECT_EQ (row.controllerCombo.getBounds(), juce::Rectangle<int> (106, 0, 125, 20));
    EXPECT_EQ (row.colourCombo.getBounds(), juce::Rectangle<int> (293, 0, 112, 20));
    EXPECT_EQ (row.labelEditor.getBounds(), juce::Rectangle<int> (460, 0, 40, 20));
    // One entry for pitch bend, placed first, and one for each of the 128 MIDI controller numbers.
    EXPECT_EQ (row.controllerCombo.getNumItems(), 129);
    EXPECT_EQ (row.controllerCombo.getItemId (0), -1);
    EXPECT_EQ (row.controllerCombo.getItemText (0), "B (Pitch Bend)");
    EXPECT_EQ (row.colourCombo.getNumItems(), 9);
    EXPECT_EQ (row.colourCombo.getItemText (7), "Light Blue");
}

TEST_F (ConfigWinTest, GetSectionAddsAMissingSectionOnce)
{
    juce::ValueTree preferences ("PREFERENCES");
    auto section = products::pref::getSection (preferences, "COMM");
    EXPECT_EQ (section.name, "COMM");
    EXPECT_EQ (preferences.getNumChildren(), 1);
    section.tree.setProperty ("webSocketPort", 1898, nullptr);

    auto again = products::pref::getSection (preferences, "COMM");
    // Comparing two ValueTree handles asks whether they refer to the same node, so a copy with
    // equal properties would fail here.
    EXPECT_EQ (again.tree, section.tree);
    EXPECT_EQ (preferences.getNumChildren(), 1);
}

TEST_F (ConfigWinTest, ThePreferencesWindowLooksFinished)
{
    useConnectionMode (1);
    listener.useRealPanel = true;
    listener.presets.resetToDefaults();
    products::ConfigWin window (listener);
    window.centreWithSize (products::ConfigWin::windowWidth, products::ConfigWin::windowHeight);
    window.setVisible (true);
    // Lets pending messages run, so that the window is laid out and painted before the screenshot.
    pump (50);
    EXPECT_TRUE (saveScreenshot (window, "preferences-window").existsAsFile());

    useConnectionMode (2);
    products::ConfigWin connectWindow (listener);
    connectWindow.centreWithSize (products::ConfigWin::windowWidth, products::ConfigWin::windowHeight);
    connectWindow.setVisible (true);
    pump (50);
    EXPECT_TRUE (saveScreenshot (connectWindow, "preferences-window-sibelius-connect").existsAsFile());
}

} // namespace
} // namespace tsl::test
