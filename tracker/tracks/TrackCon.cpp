/*
 * Builds one row per track from a helmet in one area and a pane of lanes in another. TrackCon owns
 * both, adds them to their areas and gives them the same position and height, while the areas hold
 * only safe pointers. Inside a pane the roll fills the row, and the automation and velocity
 * containers share one rectangle over its lower half.
 */
#include "tracker/tracks/TrackCon.h"

#include "model/Identifiers.h"
#include "tracker/timePort/TimePort.h"

#include <algorithm>

//==============================================================================
void HelmetsArea::addHelmet (TrackHelmet* helmet)
{
    // The area does not own the helmet. Deleting a helmet detaches it from its parent, as for any
    // juce::Component, and turns this entry null.
    helmets.emplace_back (helmet);
    addAndMakeVisible (helmet);
}

void HelmetsArea::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffee82ee));
}

//==============================================================================
DocPane::DocPane (tracker::timePort::TimePort& timePortToUse)
    : timePort (timePortToUse)
{
}

void DocPane::addTrackPane (TrackPane* pane)
{
    panes.emplace_back (pane);
    addAndMakeVisible (pane);
}

void DocPane::removeTrackPane (TrackPane* pane)
{
    // Only the list entry goes here; the pane stays a child component until it is deleted.
    panes.erase (std::remove_if (panes.begin(), panes.end(), [pane] (const auto& entry)
                                 { return entry.getComponent() == pane; }),
                 panes.end());
}

TrackPane* DocPane::findTrackPane (const juce::ValueTree& track) const
{
    // An invalid tree has a void id, so without the validity test a pane lacking a track would
    // match an invalid argument.
    for (const auto& entry : panes)
        if (auto* pane = entry.getComponent())
            if (pane->getTrack().isValid() && pane->getTrack()[ids::id] == track[ids::id])
                return pane;

    return nullptr;
}

std::vector<TrackPane*> DocPane::getTrackPanes() const
{
    std::vector<TrackPane*> alive;
    for (const auto& entry : panes)
        if (auto* pane = entry.getComponent())
            alive.push_back (pane);
    return alive;
}

void DocPane::paintOverChildren (juce::Graphics& g)
{
    if (paintOver)
        paintOver (g);
}

//==============================================================================
TrackPane::TrackPane (tracker::timePort::ITimePort& portToUse, juce::ValueTree trackToUse, juce::ValueTree trackerState)
    : rollPort (portToUse, trackToUse, trackerState)
    , auCon (portToUse, trackToUse)
    , velCon (portToUse, trackToUse)
    , port (portToUse)
    , track (std::move (trackToUse))
{
    addAndMakeVisible (rollPort);
    // addChildComponent leaves a component hidden, so both containers start out of sight; being
    // added after the roll, they lie in front of it.
    addChildComponent (auCon);
    addChildComponent (velCon);
}

void TrackPane::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    rollPort.setBounds (0, 0, w, h);

    // A height of 101 gives lanes 50 high starting at 51. The width leaves the rightmost 20 pixels
    // of the roll uncovered, and hidden lanes are placed too, ready to be shown.
    const int c = h / 2;
    const int laneWidth = juce::jmax (0, w - 20);
    auCon.setBounds (0, h - c, laneWidth, juce::jmax (0, c));
    velCon.setBounds (0, h - c, laneWidth, juce::jmax (0, c));
}

void TrackPane::paintOverChildren (juce::Graphics& g)
{
    paintExpander (g, *this, port);
}

//==============================================================================
TrackCon::TrackCon (HelmetsArea& helmetsAreaToUse, DocPane& docPaneToUse, juce::ValueTree trackToUse, juce::ValueTree trackerState)
    : track (std::move (trackToUse))
    , helmetsArea (helmetsAreaToUse)
    , docPane (docPaneToUse)
    , helmet (track)
    , pane (docPaneToUse.getTimePort(), track, std::move (trackerState))
{
    helmet.setContent (&pane.getRollPort().getKeyboard());
    docPane.addTrackPane (&pane);
    helmetsArea.addHelmet (&helmet);
}

TrackCon::~TrackCon()
{
    // Runs while the pane still exists, as members are destroyed after this body.
    docPane.removeTrackPane (&pane);
}

void TrackCon::setY (int newY)
{
    y = newY;
    helmet.setTopLeftPosition (0, y);
    pane.setTopLeftPosition (0, y);
}

void TrackCon::setHeight (int newHeight)
{
    height = juce::jmax (0, newHeight);
    // Widths are read from the areas now, so this must be called again when an area's width
    // changes, even if the height stays the same.
    helmet.setBounds (0, helmet.getY(), helmetsArea.getWidth(), height);
    pane.setBounds (0, pane.getY(), docPane.getWidth(), height);
}

void TrackCon::showAuLane (int tabId)
{
    auto& auCon = pane.getAuCon();
    // Velocities and automation occupy the same rectangle, so one makes way for the other. The
    // lane is chosen before the container appears, and hideAuLanes does not bring the velocities
    // back.
    pane.getVelCon().setVisible (false);
    auCon.setActiveLane (tabId);
    auCon.setVisible (true);
}

void TrackCon::hideAuLanes()
{
    pane.getAuCon().setVisible (false);
}

bool TrackCon::isAuLaneShown (int tabId) const
{
    // The lane alone does not settle it, because hideAuLanes hides the container without choosing
    // another lane.
    return pane.getAuCon().getShownLane() == tabId && pane.getAuCon().isVisible();
}
