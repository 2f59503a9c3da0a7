#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The "TEMPO" tab at the left of the tracker: a press shows or hides the tempo tray through
// the TEMPO "show" property.
class TempoTab : public juce::Component
{
public:
    // The "TEMPO" child of the editor's UI state.
    explicit TempoTab (juce::ValueTree tempoState);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;

private:
    static constexpr float cornerSize = 5.0f;

    juce::ValueTree tempo;
};
