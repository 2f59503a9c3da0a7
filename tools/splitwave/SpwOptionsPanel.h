#pragma once

#include "gui/UiCombo.h"
#include "tools/splitwave/SpwState.h"

// The audio options of an export, shown in the side drawer of Splitwave's panel: file
// format, bit depth (bit rate for MP3) and sample rate, each written to the options tree as
// soon as it is picked. The panel follows the tree, so two panels on one tree agree.
class SpwOptionsPanel final : public juce::Component,
                              private juce::ValueTree::Listener
{
public:
    explicit SpwOptionsPanel (SpwState options);
    ~SpwOptionsPanel() override;

    // Selections and the second row's label from the tree.
    void refresh();

    ui::Combo& getFileFormatCombo() noexcept { return fileFormat; }
    ui::Combo& getBitDepthCombo() noexcept { return bitDepth; }
    ui::Combo& getBitRateCombo() noexcept { return bitRate; }
    ui::Combo& getSampleRateCombo() noexcept { return sampleRate; }
    const juce::String& getSecondRowLabel() const noexcept { return secondRowLabel; }

    static constexpr int fileFormatRow = 40;
    static constexpr int depthOrRateRow = 80;
    static constexpr int sampleRateRow = 120;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    SpwState options;
    ui::Combo fileFormat;
    ui::Combo bitDepth;
    ui::Combo bitRate;
    ui::Combo sampleRate;
    juce::String secondRowLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpwOptionsPanel)
};
