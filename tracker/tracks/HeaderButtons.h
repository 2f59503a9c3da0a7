#pragma once

#include "model/Track.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tracker::header
{

// A small square toggle face of a track header: a letter on a rounded key, lit in the
// button's colour while on.
class HeaderButton : public juce::Component
{
public:
    HeaderButton();

    juce::uint32 getButtonColour() const noexcept { return colour; }
    void setButtonColour (juce::uint32 argb);

    const juce::String& getLabel() const noexcept { return label; }
    void setLabel (const juce::String& text);

    // 0 off, 1 on.
    int getState() const noexcept { return state; }
    void setState (int newState);

    void paint (juce::Graphics& g) override;

private:
    juce::uint32 colour = 0xffff0000;
    juce::String label { "B" };
    int state = 0;
};

// Mutes and unmutes the track, here and in the host; on while the track is muted.
class BtnMute : public HeaderButton,
                private juce::ValueTree::Listener
{
public:
    explicit BtnMute (juce::ValueTree track);
    ~BtnMute() override;

    void mouseDown (const juce::MouseEvent& e) override;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void readState();

    juce::ValueTree tree;
};

// Solos and unsolos the track, here and in the host; on while the track is soloed.
class BtnSolo : public HeaderButton,
                private juce::ValueTree::Listener
{
public:
    explicit BtnSolo (juce::ValueTree track);
    ~BtnSolo() override;

    void mouseDown (const juce::MouseEvent& e) override;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void readState();

    juce::ValueTree tree;
};

} // namespace tracker::header
