/*
 * Tests the panel in which the user picks the plugin key, and the settings behind it. Key presses
 * are handed straight to the picker, and the tests then read three results: the key name that
 * would be stored, the text on display and the error message. The later tests go through the
 * preferences store, where a new panel finds its first key and where the validated flag lives both
 * as text and as a cached value.
 */
#include "products/wizard/WizardTestSupport.h"

#include "products/wizard/KeyPicker.h"
#include "products/wizard/PluginKeySettings.h"

namespace tsl::test
{
namespace
{

const juce::String combinationError { "Only single keys are allowed.\nPlease avoid key combinations\n(Shift, Control, etc..)" };
const juce::String unsupportedError { "Unsupported key, please choose another" };

class KeyPickerTest : public WizardTestBase
{
};

TEST_F (KeyPickerTest, AcceptsSingleAllowedKeysAndRefusesTheRest)
{
    // An accepted key has a name, shows it in capitals and leaves the error empty. A refused one
    // has an empty name, shows "..." and gives one of the two messages.
    struct Case
    {
        const char* what;
        juce::KeyPress key;
        juce::String keyName, shown, error;
    };

    // The letter needs no Shift: a plain 'a' is named "A", while Shift with the same key is a
    // combination. F20 and F21 mark the upper end of the allowed function keys.
    const std::vector<Case> cases {
        { "F8", juce::KeyPress (juce::KeyPress::F8Key), "F8", "F8", {} },
        { "A", juce::KeyPress ('a'), "A", "A", {} },
        { "space bar", juce::KeyPress (juce::KeyPress::spaceKey), "spacebar", "SPACEBAR", {} },
        { "cursor left", juce::KeyPress (juce::KeyPress::leftKey), "cursor left", "CURSOR LEFT", {} },
        { "F20", juce::KeyPress (juce::KeyPress::F20Key), "F20", "F20", {} },
        { "Ctrl+F8", juce::KeyPress (juce::KeyPress::F8Key, juce::ModifierKeys::ctrlModifier, 0), "", "...", combinationError },
        { "Shift+A", juce::KeyPress ('a', juce::ModifierKeys::shiftModifier, 0), "", "...", combinationError },
        { "Alt+F8", juce::KeyPress (juce::KeyPress::F8Key, juce::ModifierKeys::altModifier, 0), "", "...", combinationError },
        { "numpad 0", juce::KeyPress (juce::KeyPress::numberPad0), "", "...", unsupportedError },
        { "F21", juce::KeyPress (juce::KeyPress::F21Key), "", "...", unsupportedError },
        { "semicolon", juce::KeyPress (';'), "", "...", unsupportedError },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A new panel for each case, so that no key or error is left over from the one before.
        products::pref::general::KeyPickerPanel panel;
        panel.setSize (340, 80);
        // Starting from a valid key shows that a refused press also drops the earlier choice: the
        // name must become empty, not stay "F1".
        panel.getPicker().setKeyName ("F1");

        EXPECT_TRUE (panel.getPicker().keyPressed (c.key)) << "every key press is consumed";
        EXPECT_EQ (panel.getKeyName(), c.keyName);
        EXPECT_EQ (panel.getPicker().getDisplayText(), c.shown);
        EXPECT_EQ (panel.getErrorText(), c.error);
    }
}

TEST_F (KeyPickerTest, AnAllowedKeyClearsTheErrorOfARefusedOne)
{
    products::pref::general::KeyPickerPanel panel;
    panel.getPicker().keyPressed (juce::KeyPress (juce::KeyPress::numberPad5));
    EXPECT_EQ (panel.getErrorText(), unsupportedError);
    panel.getPicker().keyPressed (juce::KeyPress (juce::KeyPress::tabKey));
    EXPECT_EQ (panel.getErrorText(), "");
    EXPECT_EQ (panel.getKeyName(), "tab");
}

TEST_F (KeyPickerTest, ThePanelStartsWithTheStoredKey)
{
    // Has to run before a key is stored. The panel reads its key when it is built, so a second
    // panel is needed to see "spacebar".
    EXPECT_EQ (products::pref::general::KeyPickerPanel().getKeyName(), "") << "no settings file";
    ASSERT_TRUE (products::pref::general::setPluginKey ("spacebar"));
    products::pref::general::KeyPickerPanel panel;
    EXPECT_EQ (panel.getKeyName(), "spacebar");
    EXPECT_EQ (panel.getPicker().getDisplayText(), "SPACEBAR");
}

TEST_F (KeyPickerTest, TheValidatedFlagReadsOneOrTrueInAnyCaseAsTrue)
{
    const std::vector<std::pair<juce::String, bool>> cases {
        { "1", true }, { "true", true }, { "TRUE", true }, { "True", true }, { "0", false }, { "yes", false }, { "", false },
    };

    auto* store = model::PreferencesStore::getInstance();
    // Must come before the loop, whose first setValue ends the state without a stored value.
    EXPECT_FALSE (products::pref::general::isPluginKeyValidated()) << "missing file";

    for (const auto& [text, expected] : cases)
    {
        SCOPED_TRACE (text);
        store->setValue ("general", "general", "pluginKeyValidated", text);
        // The cached flag is set to the opposite of the expected result, so a reader that returned
        // the cache instead of the stored text would fail in every case.
        store->setPluginKeyValidatedFlag (! expected);
        EXPECT_EQ (products::pref::general::isPluginKeyValidated(), expected);
        EXPECT_EQ (store->getPluginKeyValidatedFlag(), expected) << "the store keeps what was read";
    }

    // Setting the flag updates both places, the stored text and the cached value, and always
    // writes the spelling "true".
    products::pref::general::setPluginKeyValidated (true);
    EXPECT_EQ (store->getValue ("general", "general", "pluginKeyValidated"), "true");
    EXPECT_TRUE (store->getPluginKeyValidatedFlag());
}

} // namespace
} // namespace tsl::test
