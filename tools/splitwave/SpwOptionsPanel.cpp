/*
 * Shows four combo boxes bound to the options tree. A pick goes to the tree through a setter, the
 * listener then calls refresh(), and refresh() sets every box and the second row from the tree, so
 * a change made elsewhere takes the same path. Bit depth and bit rate share one row, and the file
 * format decides which of them is visible.
 */
#include "tools/splitwave/SpwOptionsPanel.h"

#include "gui/Fonts.h"

namespace
{
const juce::Colour textColour { 0xff333333 };
constexpr int comboWidth = 120;
constexpr int rowHeight = 20;
} // namespace

SpwOptionsPanel::SpwOptionsPanel (SpwState optionsToShow)
    : options (std::move (optionsToShow))
{
    // The first text is the id stored in the tree, the second the label shown. The ids are
    // compared elsewhere, "Mp3" in refresh() and "Wav" and "Aiff" in getTargetExtension(), so they
    // must change together.
    fileFormat.addItem ("Default", "Default");
    fileFormat.addItem ("Wav", "WAV");
    fileFormat.addItem ("Aiff", "AIFF");
    fileFormat.addItem ("Mp3", "MP3");
    fileFormat.onChange = [this] (const juce::String& id)
    { options.setAudioFormat (id); };

    bitDepth.addItem ("Default", "Default");
    bitDepth.addItem ("16bit", "16-bit");
    bitDepth.addItem ("24bit", "24-bit");
    bitDepth.addItem ("32bit", "32-bit");
    bitDepth.onChange = [this] (const juce::String& id)
    { options.setBitDepth (id); };

    bitRate.addItem ("Default", "Default");
    for (const auto rate : { 320, 256, 224, 192, 160, 128, 112, 96, 80 })
        bitRate.addItem (juce::String (rate) + "kbps", juce::String (rate) + " kbps");
    bitRate.onChange = [this] (const juce::String& id)
    { options.setBitRate (id); };

    sampleRate.addItem ("Default", "Default");
    sampleRate.addItem ("44.1khz", "44.1 kHz");
    sampleRate.addItem ("48khz", "48 kHz");
    sampleRate.onChange = [this] (const juce::String& id)
    { options.setSampleRate (id); };

    for (auto* combo : { &fileFormat, &bitDepth, &bitRate, &sampleRate })
    {
        combo->setDefaultId ("Default");
        addAndMakeVisible (*combo);
    }

    refresh();
    options.getTree().addListener (this);
}

SpwOptionsPanel::~SpwOptionsPanel()
{
    options.getTree().removeListener (this);
}

void SpwOptionsPanel::refresh()
{
    bitDepth.setSelectedId (options.getBitDepth());
    bitRate.setSelectedId (options.getBitRate());
    sampleRate.setSelectedId (options.getSampleRate());
    fileFormat.setSelectedId (options.getAudioFormat());

    // Only visibility changes; the hidden option keeps its value. After 24bit, a switch to Mp3 and
    // back shows 24bit again.
    const auto mp3 = options.getAudioFormat() == "Mp3";
    secondRowLabel = mp3 ? "BIT RATE" : "BIT DEPTH";
    bitDepth.setVisible (! mp3);
    bitRate.setVisible (mp3);
    repaint();
}

void SpwOptionsPanel::paint (juce::Graphics& g)
{
    const auto width = getWidth() - 20;
    g.setColour (textColour);
    gui::setFont (g, 25);
    g.drawText ("EXPORT OPTIONS", 20, 20, width, rowHeight, juce::Justification::centredLeft, true);
    gui::setFont (g, 26);
    g.drawText ("FILE FORMAT", 20, fileFormatRow, width, rowHeight, juce::Justification::centredLeft, true);
    g.drawText (secondRowLabel, 20, depthOrRateRow, width, rowHeight, juce::Justification::centredLeft, true);
    g.drawText ("SAMPLE RATE", 20, sampleRateRow, width, rowHeight, juce::Justification::centredLeft, true);
}

void SpwOptionsPanel::resized()
{
    fileFormat.setBounds (20, fileFormatRow + rowHeight, comboWidth, rowHeight);
    // Same place as bitRate, since only one of them is visible. The row's label takes y 80 to 100,
    // the box 100 to 120, where the next label starts.
    bitDepth.setBounds (20, depthOrRateRow + rowHeight, comboWidth, rowHeight);
    bitRate.setBounds (20, depthOrRateRow + rowHeight, comboWidth, rowHeight);
    sampleRate.setBounds (20, sampleRateRow + rowHeight, comboWidth, rowHeight);
}

void SpwOptionsPanel::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    // The gadget's own state lives in the same tree, so changes that are no audio option are
    // ignored.
    if (property == spw::ids::audioFormat || property == spw::ids::bitDepth || property == spw::ids::bitRate
        || property == spw::ids::sampleRate)
        refresh();
}
