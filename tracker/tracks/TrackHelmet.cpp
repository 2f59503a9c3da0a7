#include "tracker/tracks/TrackHelmet.h"

void TrayHelmet::setContent (juce::Component* component)
{
    if (auto* current = content.getComponent())
        removeChildComponent (current);

    content = component;

    if (component != nullptr)
        addAndMakeVisible (component);
}

void TrayHelmet::resized()
{
    if (auto* current = content.getComponent())
        current->setBounds (getWidth() - 30, 0, 30, getHeight());
}

TrackHelmet::TrackHelmet (juce::ValueTree trackToUse) : track (std::move (trackToUse)) {}

void TrackHelmet::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff333333));
}
