#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The header panel at the left of a row; it keeps a side component in a 30-pixel strip
// along its right edge.
class TrayHelmet : public juce::Component
{
public:
    void setContent (juce::Component* component);
    juce::Component* getContent() const { return content.getComponent(); }

    void resized() override;

private:
    juce::Component::SafePointer<juce::Component> content;
};

// The header of one track row: colour, name, solo and mute, and the row's keyboard strip.
class TrackHelmet : public TrayHelmet
{
public:
    explicit TrackHelmet (juce::ValueTree track);

    juce::ValueTree getTrack() const { return track; }

    void paint (juce::Graphics& g) override;

private:
    juce::ValueTree track;
};
