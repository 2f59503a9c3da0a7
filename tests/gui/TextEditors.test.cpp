/*
 * Tests the fixed colours and font of DarkTextEditor, and how gui::NumberEditor filters digits and
 * steps its value with the arrow keys. Text and keys are handed to the editors by direct calls, so
 * no keyboard focus is needed. The message loop is run only in the test that counts change
 * notifications.
 */
#include "FakeDesktopAccess.h"

#include "gui/DarkTextEditor.h"
#include "gui/Fonts.h"
#include "gui/NumberEditor.h"

namespace
{
using TextEditorsTest = tsl::test::GuiTest;

// A text editor posts its change notification as a message, so onTextChange is called only once
// the loop has run.
void pumpMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}
} // namespace

TEST_F (TextEditorsTest, TheDarkEditorHasTheDarkColoursAndTheBoldPanelFont)
{
    DarkTextEditor editor;

    const struct
    {
        int id;
        const char* name;
        juce::uint32 argb;
    } colours[] {
        { juce::TextEditor::backgroundColourId, "background", 0xff333333 },
        { juce::TextEditor::textColourId, "text", 0xffffffff },
        { juce::TextEditor::highlightColourId, "highlight", 0xffcccccc },
        { juce::TextEditor::highlightedTextColourId, "highlighted text", 0xff333333 },
        { juce::TextEditor::outlineColourId, "outline", 0xff111111 },
        { juce::TextEditor::focusedOutlineColourId, "focused outline", 0xffd3d3d3 },
        { juce::CaretComponent::caretColourId, "caret", 0xffffffff },
    };

    for (const auto& c : colours)
        EXPECT_EQ (editor.findColour (c.id), juce::Colour (c.argb)) << c.name;

    EXPECT_EQ (editor.getName(), "");
    // A password character of 0 means the text is shown as typed.
    EXPECT_EQ (editor.getPasswordCharacter(), 0);
    EXPECT_EQ (editor.getFont(), gui::getFont (14));
}

TEST_F (TextEditorsTest, TheNumberEditorTakesAtMostThreeDigits)
{
    // Other characters are dropped before the limit of three counts: "1a2-3" has five characters
    // but keeps all three digits.
    const struct
    {
        const char* typed;
        const char* kept;
    } cases[] {
        { "42", "42" },
        { "1234", "123" },
        { "1a2-3", "123" },
        { "abc", "" },
        { " 7", "7" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("typed \"") + c.typed + "\"");
        gui::NumberEditor editor;
        editor.insertTextAtCaret (c.typed);
        EXPECT_EQ (editor.getText(), c.kept);
    }
}

TEST_F (TextEditorsTest, TheArrowKeysStepTheValueWithinItsBounds)
{
    // An empty text counts as 0, so up gives 1 and down stays at 0. With a modifier key held, the
    // arrows leave the value alone.
    const struct
    {
        const char* text;
        int key;
        juce::ModifierKeys modifiers;
        const char* result;
    } cases[] {
        { "64", juce::KeyPress::upKey, {}, "65" },
        { "64", juce::KeyPress::downKey, {}, "63" },
        { "127", juce::KeyPress::upKey, {}, "127" },
        { "0", juce::KeyPress::downKey, {}, "0" },
        { "", juce::KeyPress::upKey, {}, "1" },
        { "", juce::KeyPress::downKey, {}, "0" },
        { "500", juce::KeyPress::downKey, {}, "499" }, // stepped, not clamped to the bounds
        { "64", juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier, "64" },
        { "64", juce::KeyPress::downKey, juce::ModifierKeys::ctrlModifier, "64" },
        { "64", juce::KeyPress::upKey, juce::ModifierKeys::altModifier, "64" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("\"") + c.text + "\" key " + juce::String (c.key) + " modifiers "
                      + juce::String (c.modifiers.getRawFlags()));
        gui::NumberEditor editor;
        // The false suppresses the notification for this call. Otherwise its message would arrive
        // during pumpMessages and be counted as the key's.
        editor.setText (c.text, false);
        int changes = 0;
        editor.onTextChange = [&] { ++changes; };

        editor.keyPressed (juce::KeyPress (c.key, c.modifiers, 0));
        pumpMessages();

        EXPECT_EQ (editor.getText(), c.result);
        // An unmodified arrow notifies once even where the bound holds the text at "127" or "0";
        // with a modifier nothing is sent.
        EXPECT_EQ (changes, c.modifiers.isAnyModifierKeyDown() ? 0 : 1) << "text-change notification";
    }
}

TEST_F (TextEditorsTest, TheBoundsOfTheNumberEditorCanBeChanged)
{
    gui::NumberEditor editor;
    editor.minValue = 10;
    editor.maxValue = 20;

    editor.setText ("20", false);
    editor.keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    EXPECT_EQ (editor.getText(), "20");

    // Stepping down from an empty text now ends at the new minimum of 10, no longer at 0.
    editor.setText ("", false);
    editor.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (editor.getText(), "10");
}
