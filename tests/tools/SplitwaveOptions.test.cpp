/*
 * Tests the export options panel against the state tree it edits. A test builds the panel on the
 * fixture's SpwState, picks combo entries by id, then reads the result back through the state's
 * getters or the combos, so the binding is checked in both directions. Bit depth and bit rate
 * share the second row, and the stored audio format decides which of the two is visible. Hiding a
 * row leaves its stored value alone, and showing the panel must not write to the tree.
 */
#include "support/GuiTestSupport.h"
#include "support/PropertyChangeCounter.h"
#include "tools/splitwave/SpwOptionsPanel.h"

#include <gtest/gtest.h>

namespace
{
// The items keep their order, so comparing with a literal array also checks the order of the menu.
juce::StringArray idsOf (const ui::Combo& combo)
{
    juce::StringArray ids;
    for (const auto& item : combo.getItems())
        ids.add (item.id);
    return ids;
}

juce::StringArray labelsOf (const ui::Combo& combo)
{
    juce::StringArray labels;
    for (const auto& item : combo.getItems())
        labels.add (item.label);
    return labels;
}

// Folds visibility and selection into one string, so a row that should be absent compares as
// "(hidden)". It looks at the combo's own visible flag and its parent instead of isShowing(),
// which would be false here because the panel is never put on a desktop.
juce::String shown (const SpwOptionsPanel& panel, const ui::Combo& combo)
{
    return combo.isVisible() && combo.getParentComponent() == &panel ? combo.getSelectedId() : juce::String ("(hidden)");
}

class SplitwaveOptions : public tsl::test::GuiTest
{
protected:
    // Lives in the fixture, so it outlasts the panels, which are locals of the test bodies.
    SpwState options;
};
} // namespace

TEST_F (SplitwaveOptions, OffersTheFormatsDepthsRatesAndSampleRates)
{
    SpwOptionsPanel panel (options);
    EXPECT_EQ (idsOf (panel.getFileFormatCombo()), (juce::StringArray { "Default", "Wav", "Aiff", "Mp3" }));
    EXPECT_EQ (labelsOf (panel.getFileFormatCombo()), (juce::StringArray { "Default", "WAV", "AIFF", "MP3" }));
    EXPECT_EQ (idsOf (panel.getBitDepthCombo()), (juce::StringArray { "Default", "16bit", "24bit", "32bit" }));
    EXPECT_EQ (labelsOf (panel.getBitDepthCombo()), (juce::StringArray { "Default", "16-bit", "24-bit", "32-bit" }));
    EXPECT_EQ (idsOf (panel.getBitRateCombo()), (juce::StringArray { "Default", "320kbps", "256kbps", "224kbps", "192kbps", "160kbps", "128kbps", "112kbps", "96kbps", "80kbps" }));
    EXPECT_EQ (labelsOf (panel.getBitRateCombo()).joinIntoString (","), "Default,320 kbps,256 kbps,224 kbps,192 kbps,160 kbps,128 kbps,112 kbps,96 kbps,80 kbps");
    EXPECT_EQ (idsOf (panel.getSampleRateCombo()), (juce::StringArray { "Default", "44.1khz", "48khz" }));
    EXPECT_EQ (labelsOf (panel.getSampleRateCombo()), (juce::StringArray { "Default", "44.1 kHz", "48 kHz" }));

    panel.setSize (200, 200);
    // The rows stand 40 apart, at 60, 100 and 140. Bit depth and bit rate have the same bounds, so
    // swapping them is a matter of visibility and needs no new layout.
    EXPECT_EQ (panel.getFileFormatCombo().getBounds(), juce::Rectangle<int> (20, 60, 120, 20));
    EXPECT_EQ (panel.getBitDepthCombo().getBounds(), juce::Rectangle<int> (20, 100, 120, 20));
    EXPECT_EQ (panel.getBitRateCombo().getBounds(), juce::Rectangle<int> (20, 100, 120, 20));
    EXPECT_EQ (panel.getSampleRateCombo().getBounds(), juce::Rectangle<int> (20, 140, 120, 20));
}

TEST_F (SplitwaveOptions, AnEmptyTreeShowsDefaultsAndTheBitDepthRow)
{
    SpwOptionsPanel panel (options);
    EXPECT_EQ (shown (panel, panel.getFileFormatCombo()), "Default");
    EXPECT_EQ (shown (panel, panel.getBitDepthCombo()), "Default");
    EXPECT_EQ (shown (panel, panel.getBitRateCombo()), "(hidden)");
    EXPECT_EQ (shown (panel, panel.getSampleRateCombo()), "Default");
    EXPECT_EQ (panel.getSecondRowLabel(), "BIT DEPTH");
    EXPECT_EQ (options.getTree().getNumProperties(), 0) << "showing writes nothing";
}

TEST_F (SplitwaveOptions, Mp3SwapsTheSecondRowAndKeepsTheBitDepth)
{
    SpwOptionsPanel panel (options);
    panel.getBitDepthCombo().selectId ("24bit");
    // The state has to hold the choice as soon as selectId returns; no message loop runs in
    // between.
    EXPECT_EQ (options.getBitDepth(), "24bit");
    EXPECT_EQ (shown (panel, panel.getBitDepthCombo()), "24bit");

    panel.getFileFormatCombo().selectId ("Mp3");
    EXPECT_EQ (options.getAudioFormat(), "Mp3");
    EXPECT_EQ (panel.getSecondRowLabel(), "BIT RATE");
    EXPECT_EQ (shown (panel, panel.getBitDepthCombo()), "(hidden)");
    EXPECT_EQ (shown (panel, panel.getBitRateCombo()), "Default");
    // The depth stays stored while its combo is hidden. Going back to Wav below relies on this to
    // show 24bit again.
    EXPECT_EQ (options.getBitDepth(), "24bit");

    panel.getBitRateCombo().selectId ("192kbps");
    EXPECT_EQ (options.getBitRate(), "192kbps");

    panel.getFileFormatCombo().selectId ("Wav");
    EXPECT_EQ (panel.getSecondRowLabel(), "BIT DEPTH");
    EXPECT_EQ (shown (panel, panel.getBitDepthCombo()), "24bit");
    EXPECT_EQ (shown (panel, panel.getBitRateCombo()), "(hidden)");
    EXPECT_EQ (options.getBitRate(), "192kbps");

    panel.getSampleRateCombo().selectId ("44.1khz");
    EXPECT_EQ (options.getSampleRate(), "44.1khz");
}

TEST_F (SplitwaveOptions, OnlyExactlyMp3ShowsTheBitRate)
{
    // The format has to match in case and length: "Mp3 " with a trailing blank does not count. The
    // format is set before the panel is built, so this covers the first layout, not a later
    // change.
    for (const auto* format : { "mp3", "MP3", "Mp3 ", "Aiff", "" })
    {
        SCOPED_TRACE (format);
        options.setAudioFormat (format);
        SpwOptionsPanel panel (options);
        EXPECT_EQ (panel.getSecondRowLabel(), "BIT DEPTH");
        EXPECT_TRUE (panel.getBitDepthCombo().isVisible());
        EXPECT_FALSE (panel.getBitRateCombo().isVisible());
    }
}

TEST_F (SplitwaveOptions, ChoosingTheShownItemWritesNothing)
{
    options.setSampleRate ("48khz");
    SpwOptionsPanel panel (options);
    // Starts counting after the sample rate is set, so the setup is not counted.
    tsl::test::PropertyChangeCounter changes (options.getTree());

    panel.getSampleRateCombo().selectId ("48khz");
    panel.getFileFormatCombo().selectId ("Default");
    panel.getBitDepthCombo().selectId ("Default");
    EXPECT_EQ (changes.getPropertyChanges(), 0);
    // "Default" is shown for a missing property. Choosing it must leave the property missing and
    // not store the word.
    EXPECT_FALSE (options.getTree().hasProperty ("audioFormat"));
}

TEST_F (SplitwaveOptions, TwoPanelsOnOneTreeStayInStep)
{
    // The panels do not know of each other; a choice in the first can reach the second through the
    // shared tree alone.
    SpwOptionsPanel first (options);
    SpwOptionsPanel second (options);
    first.getFileFormatCombo().selectId ("Mp3");
    EXPECT_EQ (second.getSecondRowLabel(), "BIT RATE");
    EXPECT_EQ (second.getFileFormatCombo().getSelectedId(), "Mp3");

    // A file read later replaces the values: the panels follow.
    options.getTree().setProperty ("sampleRate", "44.1khz", nullptr);
    EXPECT_EQ (first.getSampleRateCombo().getSelectedId(), "44.1khz");
    EXPECT_EQ (second.getSampleRateCombo().getSelectedId(), "44.1khz");
}

TEST_F (SplitwaveOptions, PaintsItsLabelsInTheTextColour)
{
    SpwOptionsPanel panel (options);
    panel.setSize (200, 200);
    auto canvas = tsl::test::makeCanvas (200, 200);
    {
        juce::Graphics g (canvas);
        panel.paintEntireComponent (g, true);
    }
    // Counts dark pixels in the 100 x 20 strip above the first combo. The alpha test is needed
    // because a transparent pixel also reads as red 0, so an unpainted canvas would otherwise
    // pass.
    auto dark = 0;
    for (int y = 20; y < 40; ++y)
        for (int x = 20; x < 120; ++x)
            dark += canvas.getPixelAt (x, y).getAlpha() > 200 && canvas.getPixelAt (x, y).getRed() < 0x40 ? 1 : 0;
    EXPECT_GT (dark, 20) << "\"EXPORT OPTIONS\" is drawn";
}
