#pragma once

#include "gui/ClickOutsideWatcher.h"
#include "tracker/tracks/TrackHeader.h"
#include "tracker/tracks/TrackPropsPanel.h"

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
// A click on the name opens the track's properties; Return in them or a press anywhere
// else applies them and closes the panel.
class TrackHelmet : public TrayHelmet
{
public:
    explicit TrackHelmet (juce::ValueTree track);

    juce::ValueTree getTrack() const { return track; }
    TrackHeader& getHeader() noexcept { return header; }
    TrackPropsPanel& getPropsPanel() noexcept { return propsPanel; }
    ClickOutsideWatcher& getWatcher() noexcept { return watcher; }

    void resized() override;

private:
    TrackHeader header;
    juce::ValueTree track;
    TrackPropsPanel propsPanel;
    ClickOutsideWatcher watcher;
};
