#pragma once

#include "gui/DarkTextEditor.h"
#include "model/Track.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The small panel in which the user edits a track's name and short name. Its editors always
// show the track's current names.
class TrackPropsPanel : public juce::Component,
                        private juce::ValueTree::Listener
{
public:
    explicit TrackPropsPanel (model::Track track);
    ~TrackPropsPanel() override;

    std::function<void()> onDone;

    DarkTextEditor& getNameEditor() noexcept { return nameEditor; }
    DarkTextEditor& getShortNameEditor() noexcept { return shortNameEditor; }

    // Writes both texts into the track, changed or not, sends them to the host, then onDone.
    void applyEdits();
    void refreshFromTrack();

    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    DarkTextEditor nameEditor;
    DarkTextEditor shortNameEditor;
    model::Track track;
    // Listened to: a tree's listeners belong to the tree object that registered them.
    juce::ValueTree tree;
};
