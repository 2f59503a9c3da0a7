/*
 * Puts standard JUCE widgets into a real desktop window, saves a picture of it and compares chosen
 * pixels with the expected colours. The test makes TsxLookAndFeel the default before it builds the
 * window, runs the message loop for a moment, then takes one snapshot that serves both as the PNG
 * and as the source of the pixel checks. SampleWindow holds the content as a plain member, and the
 * test reaches the widgets through it. The window lives in an inner scope so that it is gone
 * before the default look is reset and the local look is destroyed.
 */
#include "support/GuiTestSupport.h"

#include "gui/Drawing.h"
#include "gui/Fonts.h"
#include "gui/TsxLookAndFeel.h"

using tsl::test::pixelText;

namespace
{
// A window with one of each standard widget the program uses, for looking at under a
// virtual display. The snapshot is kept as tessarel-look-and-feel.png in the temp folder.
class SampleContent final : public juce::Component
{
public:
    SampleContent()
    {
        for (auto* c : std::initializer_list<juce::Component*> { &nameLabel, &nameEditor, &instrumentLabel, &instrumentBox,
                                                                 &clefLabel, &clefBox, &loopToggle, &loopLabel,
                                                                 &clickToggle, &clickLabel, &okButton, &cancelButton,
                                                                 &applyButton, &verticalBar, &horizontalBar, &tooltip })
            addAndMakeVisible (c);

        nameLabel.setText ("Score name:", juce::dontSendNotification);
        nameEditor.setText ("Sonata in C for cello and piano");
        // The range runs from 0 up to but not including 6, which selects "Sonata" and so brings
        // the highlight colours into the picture.
        nameEditor.setHighlightedRegion ({ 0, 6 });
        instrumentLabel.setText ("Instrument:", juce::dontSendNotification);
        // Ids are handed out from 1, because a combo box uses id 0 for "nothing selected". Id 3
        // below is therefore "Violoncello".
        instrumentBox.addItemList ({ "Violin", "Viola", "Violoncello", "Double bass" }, 1);
        instrumentBox.setSelectedId (3, juce::dontSendNotification);
        clefLabel.setText ("Clef:", juce::dontSendNotification);
        clefBox.addItemList ({ "Treble", "Bass" }, 1);
        // No id is selected in this box, so it stays in its empty state, which the test samples.
        clefBox.setTextWhenNothingSelected ("(none)");

        loopToggle.setToggleState (true, juce::dontSendNotification);
        loopLabel.setText ("Loop playback", juce::dontSendNotification);
        clickLabel.setText ("Metronome click", juce::dontSendNotification);

        // Forces the hover look without a mouse, so one snapshot holds a highlighted button beside
        // the plain Cancel button.
        okButton.setState (juce::Button::buttonOver);
        applyButton.setEnabled (false);

        verticalBar.setRangeLimits (0.0, 100.0);
        // The arguments are start and length: this thumb covers 30 to 55 of 0 to 100, and the
        // horizontal one below covers 10 to 50.
        verticalBar.setCurrentRange (30.0, 25.0);
        horizontalBar.setRangeLimits (0.0, 100.0);
        horizontalBar.setCurrentRange (10.0, 40.0);

        // Setting the size triggers resized(), which places the children, and it gives the window
        // a content size to fit itself to.
        setSize (420, 290);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xfff0f0f0));

        // A panel header as the tool panels draw theirs.
        const juce::Rectangle<float> header (12.0f, 10.0f, 370.0f, 44.0f);
        g.setColour (juce::Colour (0xff3a3a3a));
        gui::fillRoundedRectangle (g, header, 8.0f, true, true, false, false);
        g.setColour (juce::Colour (0xff111111));
        gui::drawRoundedRectangle (g, header, 8.0f, 1.0f, true, true, false, false);
        g.setColour (juce::Colours::white);
        gui::setFont (g, 6);
        g.drawText ("Tessarel", header.reduced (12.0f, 0.0f), juce::Justification::centredLeft, false);
        g.setColour (juce::Colour (0xffbbbbbb));
        gui::setFont (g, 12);
        g.drawText ("Look and feel", header.reduced (12.0f, 0.0f), juce::Justification::centredRight, false);
    }

    void resized() override
    {
        // Positions are absolute within the 420 x 290 content. The right-hand column ends at x 382
        // (104 + 278, 280 + 102, 310 + 72), in line with the header's right edge at 12 + 370.
        nameLabel.setBounds (12, 66, 90, 22);
        nameEditor.setBounds (104, 66, 278, 22);
        instrumentLabel.setBounds (12, 96, 90, 22);
        instrumentBox.setBounds (104, 96, 160, 22);
        clefLabel.setBounds (12, 126, 90, 22);
        clefBox.setBounds (104, 126, 160, 22);
        loopToggle.setBounds (104, 160, 16, 16);
        loopLabel.setBounds (124, 157, 150, 22);
        clickToggle.setBounds (104, 186, 16, 16);
        clickLabel.setBounds (124, 183, 150, 22);
        tooltip.setBounds (280, 160, 102, 22);
        okButton.setBounds (150, 222, 72, 24);
        cancelButton.setBounds (230, 222, 72, 24);
        applyButton.setBounds (310, 222, 72, 24);
        verticalBar.setBounds (396, 10, 12, 236);
        horizontalBar.setBounds (12, 266, 384, 12);
    }

    juce::Label nameLabel, instrumentLabel, clefLabel, loopLabel, clickLabel;
    juce::TextEditor nameEditor;
    juce::ComboBox instrumentBox, clefBox;
    juce::ToggleButton loopToggle, clickToggle;
    juce::TextButton okButton { "OK" }, cancelButton { "Cancel" }, applyButton { "Apply" };
    juce::ScrollBar verticalBar { true }, horizontalBar { false };

    // Calls the look's tooltip drawing from an ordinary child component, so the tooltip appears in
    // the snapshot without a pop-up window or a hovering mouse.
    struct Tooltip final : public juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.setColour (juce::Colours::black);
            getLookAndFeel().drawTooltip (g, "Plays in a loop", getWidth(), getHeight());
            g.setColour (juce::Colour (0xff767676));
            g.drawRect (getLocalBounds());
        }
    } tooltip;
};

class SampleWindow final : public juce::DocumentWindow
{
public:
    SampleWindow()
        : DocumentWindow ("Tessarel - Look and feel", juce::Colour (0xfff0f0f0), juce::DocumentWindow::closeButton)
    {
        // With JUCE's own title bar the bar is part of the component, so it is in the snapshot and
        // shifts the content down.
        setUsingNativeTitleBar (false);
        // The content is a member, so the window must not delete it; the true makes the window
        // follow the content's size.
        setContentNonOwned (&content, true);
        setTopLeftPosition (40, 40);
    }

    void closeButtonPressed() override {}

    SampleContent content;
};

using LookAndFeelWindowTest = tsl::test::GuiTest;
} // namespace

TEST_F (LookAndFeelWindowTest, AWindowOfStandardWidgetsLooksFinished)
{
    tsl::test::ignoreXErrors();
    TsxLookAndFeel laf;
    juce::LookAndFeel::setDefaultLookAndFeel (&laf);

    {
        SampleWindow window;
        window.setVisible (true);
        ASSERT_TRUE (window.isOnDesktop());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);

        const auto shot = window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f);
        const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tessarel-look-and-feel.png");
        // A FileOutputStream on an existing file appends to it, so the picture of an earlier run
        // has to go first.
        file.deleteFile();
        {
            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk());
            juce::PNGImageFormat().writeImageToStream (shot, out);
        }

        auto& c = window.content;
        // Turns a widget's own coordinates into window coordinates, since the snapshot covers the
        // whole window. Pixel (3, 3) of the OK button is (153, 225) in the content, plus the
        // content's offset within the window.
        const auto at = [&] (juce::Component& widget, int x, int y) {
            const auto p = window.getLocalPoint (&widget, juce::Point<int> (x, y));
            return pixelText (shot, p.x, p.y);
        };

        EXPECT_EQ (at (c.okButton, 3, 3), "ffe5f1fb") << "highlighted button fill";
        EXPECT_EQ (at (c.okButton, 0, 0), "ff0078d7") << "highlighted button outline";
        EXPECT_EQ (at (c.cancelButton, 3, 3), "ffe1e1e1") << "button fill";
        EXPECT_EQ (at (c.cancelButton, 0, 0), "ffadadad") << "button outline";
        EXPECT_EQ (at (c.instrumentBox, 0, 0), "ff333333") << "combo box outline";
        EXPECT_EQ (at (c.clefBox, 150, 10), "ffffffff") << "empty combo box";
        EXPECT_EQ (at (c.loopToggle, 1, 1), "ff333333") << "toggle box";
        EXPECT_EQ (at (c.verticalBar, 0, 0), "ff333333") << "scroll bar";
    }

    // The default look is global and laf is a local variable, so the default has to be given up
    // before the function ends.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
