/*
 * Docks a side component at the right edge of a row and opens the name editor over its header. A
 * name click shows the panel. Return or an outside press runs applyEdits, which writes the names
 * and then hides the panel through onDone.
 */
#include "tracker/tracks/TrackHelmet.h"

void TrayHelmet::setContent (juce::Component* component)
{
    // The SafePointer turns null when the component is deleted elsewhere, so a dead one is never
    // removed here.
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

//==============================================================================
TrackHelmet::TrackHelmet (juce::ValueTree trackToShow)
    : header (trackToShow)
    , track (std::move (trackToShow))
    , propsPanel (model::Track (track))
{
    header.onNameClicked = [this]
    {
        // Visible first: only a showing component can take the keyboard focus.
        propsPanel.setVisible (true);
        propsPanel.toFront (true);
    };

    propsPanel.onDone = [this]
    { propsPanel.setVisible (false); };

    watcher.onClickOutside = [this]
    {
        propsPanel.applyEdits();
        propsPanel.setVisible (false);
    };
    watcher.watch (&propsPanel);

    addAndMakeVisible (header);
    addChildComponent (propsPanel);
}

void TrackHelmet::resized()
{
    // The base class places the side strip: at a width of 200 it starts at 170.
    TrayHelmet::resized();
    header.setBounds (0, 0, getWidth(), getHeight());
    propsPanel.setBounds (5, 0, getWidth() - 10, 80);
}
