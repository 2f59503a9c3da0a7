#pragma once

#include "tracker/RegionExpander.h"
#include "tracker/au/AuCon.h"
#include "tracker/roll/RollPort.h"
#include "tracker/tools/ToolsTarget.h"
#include "tracker/tracks/TrackHelmet.h"
#include "tracker/ve/VelLane.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace tracker::timePort
{
class TimePort;
}

// The column holding the track helmets.
class HelmetsArea : public juce::Component
{
public:
    void addHelmet (TrackHelmet* helmet);

    void paint (juce::Graphics& g) override;

private:
    std::vector<juce::Component::SafePointer<TrackHelmet>> helmets;
};

class TrackPane;

// The lanes of all tracks, over the time axis.
class DocPane : public tracker::tools::ToolsTargetComponent,
                public juce::KeyListener
{
public:
    explicit DocPane (tracker::timePort::TimePort& timePort);

    tracker::timePort::TimePort& getTimePort() const noexcept { return timePort; }

    void addTrackPane (TrackPane* pane);
    void removeTrackPane (TrackPane* pane);
    // The first pane whose track has the given track's "id"; null when none.
    TrackPane* findTrackPane (const juce::ValueTree& track) const;
    // The panes still alive, in the order they were added.
    std::vector<TrackPane*> getTrackPanes() const;

    void paintOverChildren (juce::Graphics& g) override;
    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress&, juce::Component*) override { return false; }

private:
    tracker::timePort::TimePort& timePort;
    std::vector<juce::Component::SafePointer<TrackPane>> panes;
};

// One track's lanes: the piano roll over the whole row, the velocity or automation lanes over
// its lower half.
class TrackPane : public tracker::tools::ToolsTargetComponent,
                  public RegionExpander,
                  private juce::ValueTree::Listener
{
public:
    TrackPane (tracker::timePort::ITimePort& port, juce::ValueTree track, juce::ValueTree trackerState);

    juce::ValueTree getTrack() const { return track; }
    tracker::roll::RollPort& getRollPort() noexcept { return rollPort; }
    tracker::au::AuCon& getAuCon() noexcept { return auCon; }
    const tracker::au::AuCon& getAuCon() const noexcept { return auCon; }
    tracker::ve::VelCon& getVelCon() noexcept { return velCon; }

    tracker::timePort::ITimePort& getPort() const noexcept { return port; }

    void resized() override;
    void paintOverChildren (juce::Graphics& g) override;

private:
    tracker::roll::RollPort rollPort;
    tracker::au::AuCon auCon;
    tracker::ve::VelCon velCon;
    tracker::timePort::ITimePort& port;
    juce::ValueTree track;
};

// Owns the helmet and the pane of one track and keeps them at the same height.
class TrackCon
{
public:
    TrackCon (HelmetsArea& helmetsArea, DocPane& docPane, juce::ValueTree track, juce::ValueTree trackerState);
    ~TrackCon();

    juce::ValueTree getTrack() const { return track; }
    TrackHelmet& getHelmet() noexcept { return helmet; }
    TrackPane& getPane() noexcept { return pane; }

    int getY() const noexcept { return y; }
    int getHeight() const noexcept { return height; }
    void setY (int newY);
    // A negative height is taken as 0.
    void setHeight (int newHeight);

    // Shows the automation container with the lane of that tab only, in place of the velocities.
    void showAuLane (int tabId);
    void hideAuLanes();
    bool isAuLaneShown (int tabId) const;

private:
    juce::ValueTree track;
    HelmetsArea& helmetsArea;
    DocPane& docPane;
    TrackHelmet helmet;
    TrackPane pane;
    int y = 0;
    int height = 0;
};
