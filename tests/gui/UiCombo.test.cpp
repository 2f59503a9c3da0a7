/*
 * Exercises a combo box whose list opens as a window of its own, and a check box with three
 * states, against a fake desktop. Tests feed made-up mouse events to the widgets or press through
 * the desktop, then read back the list, the global listeners and the ids passed to onChange. The
 * combo reports a choice and leaves storing it to its owner, so the tests set the selection
 * themselves. Painting is checked by drawing into an image and comparing single pixels.
 */
#include "FakeDesktopAccess.h"

#include "gui/UiCheckBox.h"
#include "gui/UiCombo.h"

using tsl::test::FakeDesktopAccess;
using tsl::test::makeCanvas;
using tsl::test::pixelText;

namespace
{
// A combo of three snap choices inside a panel at (100, 50) of a top-level holder, as the
// tempo lane's snap selector is set up. Choices are recorded; the owner stores them back.
class UiComboTest : public tsl::test::WidgetTest
{
protected:
    UiComboTest()
    {
        holder.setBounds (100, 50, 400, 300);
        holder.addAndMakeVisible (combo);
        combo.setBounds (30, 40, 120, 22);
        combo.addItem ("off", "Off");
        combo.addItem ("8", "Eighths");
        combo.addItem ("16", "Sixteenths");
        combo.setDefaultId ("off");
        combo.setSelectedId ("off");
        // Only records the id and does not call setSelectedId(), so the selection stays as the
        // test set it, even after a choice.
        combo.onChange = [this] (const juce::String& id) { chosen.add (id); };
    }

    void clickCombo() { combo.mouseDown (FakeDesktopAccess::makeEvent (combo, { 5.0f, 5.0f })); }

    juce::Component holder;
    ui::Combo combo;
    juce::StringArray chosen;
};

juce::Image paintCombo (ui::Combo& combo)
{
    auto canvas = makeCanvas (combo.getWidth(), combo.getHeight());
    juce::Graphics g (canvas);
    combo.paintEntireComponent (g, false);
    return canvas;
}
} // namespace

TEST_F (UiComboTest, OpensItsListAsATemporaryWindowBelowTheBox)
{
    clickCombo();

    auto* list = combo.getPopUpMenu();
    ASSERT_NE (list, nullptr);
    // The holder has no parent, so its position counts as a screen position: left 100 + 30, top 50
    // + 40 + 22, just under the box. Three rows of 20 px give the height 60.
    EXPECT_EQ (list->getBounds(), juce::Rectangle<int> (130, 112, 120, 60));
    EXPECT_EQ (desktop->getWindowFlags (*list),
               juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowHasDropShadow);
    EXPECT_TRUE (list->isVisible());
    EXPECT_TRUE (list->isAlwaysOnTop());
    // While its list is open the combo listens to the whole desktop, to hear of presses outside
    // itself.
    EXPECT_TRUE (desktop->hasGlobalListener (&combo));

    ASSERT_EQ (list->getOptionRects().size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE ("row " + juce::String (i));
        const auto& rect = *list->getOptionRects()[(size_t) i];
        EXPECT_EQ (rect.getBounds(), juce::Rectangle<int> (0, i * 20, 120, 20));
        EXPECT_EQ (rect.getItem().id, combo.getItems()[(size_t) i].id);
        EXPECT_TRUE (rect.isVisible());
    }
}

TEST_F (UiComboTest, AComboWithoutEntriesOpensAListOfHeightZero)
{
    ui::Combo empty;
    holder.addAndMakeVisible (empty);
    empty.setBounds (0, 0, 80, 20);

    empty.showPopUpMenu();

    ASSERT_NE (empty.getPopUpMenu(), nullptr);
    EXPECT_EQ (empty.getPopUpMenu()->getHeight(), 0);
    EXPECT_TRUE (empty.getPopUpMenu()->getOptionRects().empty());
}

TEST_F (UiComboTest, AChoiceIsReportedOnlyWhenItChangesTheSelectionAndAlwaysClosesTheList)
{
    const struct
    {
        const char* row;
        int index;
        juce::StringArray reported;
    } cases[] {
        { "the selected entry", 0, {} },
        { "another entry", 2, { "16" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.row);
        chosen.clear();
        clickCombo();
        ASSERT_NE (combo.getPopUpMenu(), nullptr);

        // The option and its list are deleted inside the option's own mouse-down.
        auto& option = *combo.getPopUpMenu()->getOptionRects()[(size_t) c.index];
        // Do not use option after this call: the combo has let go of its list by the time it
        // returns.
        option.mouseDown (FakeDesktopAccess::makeEvent (option, { 3.0f, 3.0f }));

        EXPECT_EQ (chosen, c.reported);
        EXPECT_EQ (combo.getPopUpMenu(), nullptr);
        EXPECT_FALSE (desktop->hasGlobalListener (&combo));
        EXPECT_EQ (combo.getSelectedId(), "off") << "the owner stores the choice, not the combo";
    }
}

TEST_F (UiComboTest, WithoutACallbackAChoiceOnlyClosesTheList)
{
    combo.onChange = nullptr;
    // Row 2 is "16", so the choice differs from the selection and reaches the point where a
    // callback would be called.
    combo.setSelectedId ("8");
    clickCombo();

    auto& option = *combo.getPopUpMenu()->getOptionRects()[2];
    option.mouseDown (FakeDesktopAccess::makeEvent (option, { 3.0f, 3.0f }));

    EXPECT_EQ (combo.getPopUpMenu(), nullptr);
    EXPECT_EQ (combo.getSelectedId(), "8");
}

TEST_F (UiComboTest, APressOnTheComboOrTheListKeepsItOpenAndAPressElsewhereClosesIt)
{
    juce::Component elsewhere;
    holder.addAndMakeVisible (elsewhere);
    elsewhere.setBounds (200, 200, 50, 50);

    clickCombo();
    auto* list = combo.getPopUpMenu();
    ASSERT_NE (list, nullptr);

    // The last pixel of the 120 x 22 box. The press on the list likewise hits the last row of its
    // 60 px, so a hit test one pixel short would close it.
    desktop->pressAt (combo, { 119.0f, 21.0f });
    // A click on the combo while its list is open must not build a new one, hence the comparison
    // with the first pointer.
    clickCombo();
    desktop->pressAt (*list, { 60.0f, 59.0f });
    EXPECT_EQ (combo.getPopUpMenu(), list) << "presses on the combo and on the list";

    desktop->pressAt (elsewhere, { 1.0f, 1.0f });
    EXPECT_EQ (combo.getPopUpMenu(), nullptr);
    EXPECT_EQ (desktop->getNumGlobalListeners(), 0u);
}

TEST_F (UiComboTest, OpeningAgainReplacesTheListAndDestroyingTheComboClosesIt)
{
    auto combo2 = std::make_unique<ui::Combo>();
    combo2->addItem ("a", "A");
    combo2->showPopUpMenu();
    // A SafePointer turns null when its component is deleted. A plain pointer could not show that,
    // and the new list might even get the same address.
    juce::Component::SafePointer<ui::ComboPopUpMenu> first (combo2->getPopUpMenu());
    combo2->showPopUpMenu();
    EXPECT_EQ (first.getComponent(), nullptr) << "the first list is deleted";
    ASSERT_NE (combo2->getPopUpMenu(), nullptr);
    EXPECT_TRUE (desktop->isOnDesktop (*combo2->getPopUpMenu()));
    EXPECT_EQ (desktop->getNumGlobalListeners(), 1u);

    // The second list is still open here, so the destructor has to take the listener off the
    // desktop, which would otherwise keep a dangling pointer.
    combo2.reset();
    EXPECT_EQ (desktop->getNumGlobalListeners(), 0u);
}

TEST_F (UiComboTest, FindsTheFirstEntryWithAnId)
{
    // Two entries now share the id "8", and the one added first has to win.
    combo.addItem ("8", "Second eighths");

    ASSERT_TRUE (combo.findItem ("8").has_value());
    EXPECT_EQ (combo.findItem ("8")->label, "Eighths");
    EXPECT_FALSE (combo.findItem ("OFF").has_value()) << "ids are case-sensitive";
}

TEST_F (UiComboTest, PaintsIdleAndActiveBoxes)
{
    // Selecting the default id "off" gives the idle look. "missing" has no entry but still differs
    // from the default, so it paints as active.
    const struct
    {
        const char* selected;
        const char* fill;
        bool highlightLine;
    } cases[] {
        { "off", "ff888888", true },
        { "16", "ff666666", false },
        { "missing", "ff666666", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("selected ") + c.selected);
        combo.setSelectedId (c.selected);
        const auto image = paintCombo (combo);

        // (60, 19) is near the bottom, clear of the line at y 2 and the arrow at x 112, so it
        // shows the plain fill.
        EXPECT_EQ (pixelText (image, 60, 19), c.fill);
        EXPECT_EQ (pixelText (image, 60, 0), "ff000000") << "outline";
        EXPECT_EQ (pixelText (image, 112, 10), "ffffffff") << "arrow";
        EXPECT_EQ (pixelText (image, 60, 2) != c.fill, c.highlightLine) << "highlight line";
    }
}

TEST_F (UiComboTest, ShowsTheLabelOnlyForAKnownSelection)
{
    // Searches x 4 to 79 and y 5 to 16, which leaves out the white arrow near x 112. One
    // near-white pixel is enough, since glyph edges blend with the fill.
    const auto hasWhiteText = [] (const juce::Image& image) {
        for (int x = 4; x < 80; ++x)
            for (int y = 5; y < 17; ++y)
                if (image.getPixelAt (x, y).getBrightness() > 0.95f)
                    return true;
        return false;
    };

    combo.setSelectedId ("16");
    EXPECT_TRUE (hasWhiteText (paintCombo (combo)));
    combo.setSelectedId ("missing");
    EXPECT_FALSE (hasWhiteText (paintCombo (combo)));
}

TEST_F (UiComboTest, AHoveredOptionIsHighlighted)
{
    combo.showPopUpMenu();
    auto& option = *combo.getPopUpMenu()->getOptionRects()[1];
    option.mouseEnter (FakeDesktopAccess::makeEvent (option, { 1.0f, 1.0f }));
    EXPECT_TRUE (option.isHovered());

    auto canvas = makeCanvas (120, 60);
    {
        juce::Graphics g (canvas);
        combo.getPopUpMenu()->paintEntireComponent (g, false);
    }
    // Rows are 20 px high, so y 10 lies in row 0 and y 30 in the hovered row 1. An alpha of 0x33
    // is a fifth: 51 + 0.2 * (255 - 51) = 91.8, stored as 91, or 0x5b.
    EXPECT_EQ (pixelText (canvas, 110, 10), "ff333333");
    EXPECT_EQ (pixelText (canvas, 110, 30), "ff5b5b5b") << "0x33ffffff over 0xff333333";

    option.mouseExit (FakeDesktopAccess::makeEvent (option, { 1.0f, 1.0f }));
    EXPECT_FALSE (option.isHovered());
}

using UiCheckBoxTest = tsl::test::GuiTest;

TEST_F (UiCheckBoxTest, AClickAsksForTheOtherStateAndChangesNothing)
{
    // State 0 is painted as a tick, 1 as nothing and 2 as a dash. A click on a ticked box asks for
    // 1, a click on either of the others for 0.
    const struct
    {
        int state;
        int requested;
    } cases[] { { 0, 1 }, { 1, 0 }, { 2, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("state " + juce::String (c.state));
        ui::CheckBox box;
        int requested = -1;
        box.onClick = [&] (int state) { requested = state; };
        box.setState (c.state);

        box.mouseDown (FakeDesktopAccess::makeEvent (box, {}));

        EXPECT_EQ (requested, c.requested);
        EXPECT_EQ (box.getState(), c.state);
    }

    ui::CheckBox silent;
    silent.mouseDown (FakeDesktopAccess::makeEvent (silent, {}));
    EXPECT_EQ (silent.getState(), 1);
}

TEST_F (UiCheckBoxTest, PaintsTickDashOrNothing)
{
    const struct
    {
        int state;
        bool tick;
        bool dash;
    } cases[] { { 0, true, false }, { 1, false, false }, { 2, false, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("state " + juce::String (c.state));
        ui::CheckBox box;
        box.setBounds (0, 0, 20, 20);
        box.setState (c.state);
        auto canvas = makeCanvas (20, 20);
        {
            juce::Graphics g (canvas);
            box.paintEntireComponent (g, false);
        }

        EXPECT_EQ (pixelText (canvas, 3, 3), "ffffffff");
        EXPECT_EQ (pixelText (canvas, 10, 0), "ff111111") << "outline";
        // The tick passes through (0.45w, 0.7h); the dash lies along h/2.
        EXPECT_EQ (canvas.getPixelAt (9, 13).getBrightness() < 0.5f, c.tick) << "tick";
        // h/2 is 10, the border between pixel rows 9 and 10, so a dark pixel in either one counts.
        // x 4 is a spot the tick leaves clear.
        EXPECT_EQ (canvas.getPixelAt (4, 10).getBrightness() < 0.5f || canvas.getPixelAt (4, 9).getBrightness() < 0.5f, c.dash) << "dash";
    }
}

TEST_F (UiComboTest, AChosenListIsHiddenAtOnceAndItsWindowDeletedAfterThePress)
{
    clickCombo();
    // Watches the window itself, because combo.getPopUpMenu() is null as soon as the choice is
    // made.
    juce::Component::SafePointer<ui::ComboPopUpMenu> list (combo.getPopUpMenu());
    ASSERT_NE (list, nullptr);

    auto& option = *list->getOptionRects()[2];
    option.mouseDown (FakeDesktopAccess::makeEvent (option, { 3.0f, 3.0f }));

    // The press is still going on in the list's window: the window stays until it is over.
    ASSERT_NE (list, nullptr);
    EXPECT_FALSE (list->isVisible());
    EXPECT_EQ (combo.getPopUpMenu(), nullptr);

    // The deletion waits for the message loop, so the loop has to run before the list can be gone.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (list, nullptr);
}
