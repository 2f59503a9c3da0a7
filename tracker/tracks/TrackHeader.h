#pragma once

#include "model/Track.h"
#include "tracker/tracks/HeaderButtons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The track's name in its header; a click on it opens the track's properties.
class TrackNameLabel : public juce::Component
{
public:
    explicit TrackNameLabel (model::Track track);

    std::function<void()> onClick;

    bool isHovered() const noexcept { return hovered; }

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    model::Track track;
    bool hovered = false;
};

// The face of a track helmet: the track's colour and name, its solo and mute buttons.
class TrackHeader : public juce::Component
{
public:
    explicit TrackHeader (juce::ValueTree track);

    std::function<void()> onNameClicked;

    TrackNameLabel& getNameLabel() noexcept { return nameLabel; }
    tracker::header::BtnSolo& getSoloButton() noexcept { return btnSolo; }
    tracker::header::BtnMute& getMuteButton() noexcept { return btnMute; }

    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    TrackNameLabel nameLabel;
    tracker::header::BtnSolo btnSolo;
    tracker::header::BtnMute btnMute;
    juce::ValueTree track;
};
