#pragma once

#include "gui/MessageBus.h"
#include "tracker/timePort/ITimePort.h"
#include "tracker/ruler/Ruler.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace model
{

class Score;
class Transport;

} // namespace model

namespace tracker::timePort
{

class TimePort;

// The child of the time port that holds the ruler and paints the play line and the hit-point
// lines over the lanes.
class TimePortPane : public juce::Component,
                     private juce::ValueTree::Listener
{
public:
    TimePortPane (TimePort& port, model::Score& score, model::Transport& transport);
    ~TimePortPane() override;

    ruler::Ruler& getRuler() noexcept { return ruler; }

    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void readPosers();

    ruler::Ruler ruler;
    TimePort& port;
    model::Transport& transport;
    juce::ValueTree transportTree;
    juce::ValueTree hitPointList;
    model::Poser playLinePoser;
    model::Poser playStartPoser;
};

// The horizontal time axis of the tracker: the ITimePort mapping, the horizontal scroll bar
// and the pane with the ruler. It writes "horizontalZoom" and "scrollTicks" into the given
// "TRACKER" state tree.
class TimePort : public juce::Component,
                 public ITimePort,
                 public gui::MessageThrough,
                 private juce::ScrollBar::Listener
{
public:
    TimePort (model::Score& score, model::Transport& transport, juce::ValueTree trackerState);
    ~TimePort() override;

    int toGlobalTicks (int barId, int pos) const override;
    void repaintArea (float x, float y, float w, float h) override;
    void refresh() override;
    int getWidth() const override { return juce::Component::getWidth(); }
    int getHeight() const override { return juce::Component::getHeight(); }
    int getScreenX() const override { return juce::Component::getScreenX(); }
    int getScreenY() const override { return juce::Component::getScreenY(); }
    std::optional<model::Poser> xToPosition (float x) const override;
    float positionToX (int barId, int pos) const override;
    float poserToX (const model::Poser& position) const override;
    std::optional<float> poserToOptionalX (const model::Poser& position) const override;
    void paintBeatLines (juce::Graphics& g, const model::Bar& bar, juce::Colour colour, float bottom, float top) override;
    void paintGrid (juce::Graphics& g, const model::Bar& bar, float height) override;
    void setZoomX (float pixelsPerTick) override;
    void setZoomY (float pixelsPerValue) override;
    void setScrollX (float ticks, bool updateScrollBar) override;
    float getScoreStartX() const override { return ticksToX (0); }
    float getScoreEndX() const override;
    float getRegionStartX() const override;
    float getRegionEndX() const override;
    model::Score* getScore() const override { return &score; }
    void expandRegion (int where) override;
    void setUserValue (int value) override { userValue = value; }
    int getUserValue() const override { return userValue; }
    int snapTicks (int ticks, int mode) const override;
    std::optional<GridSpec> getGrid() const override { return grid; }

    void setGrid (const GridSpec& newGrid) { grid = newGrid; }
    // The track styles the reply to an expand-region request is loaded with; without them
    // the editor product's are used.
    void setTrackStyles (juce::ValueTree styles) { trackStyles = std::move (styles); }
    // Keeps the scroll bar's total range at the score's length and its step at a quarter view.
    void updateScrollRange();

    TimePortPane& getPane() noexcept { return pane; }
    ruler::Ruler& getRuler() noexcept { return pane.getRuler(); }
    juce::ScrollBar& getScrollBar() noexcept { return scrollBar; }
    juce::ValueTree getTrackerState() const { return trackerState; }

    void resized() override;

    static constexpr int minGridSpacing = 5;

private:
    void scrollBarMoved (juce::ScrollBar* bar, double newRangeStart) override;
    void setVisibleScrollRange (double start, double length);
    void writeScrollTicks();

    TimePortPane pane;
    juce::ScrollBar scrollBar { false };
    int userValue = 0;
    model::Score& score;
    model::Transport& transport;
    juce::ValueTree trackStyles;
    std::optional<GridSpec> grid;
    juce::ValueTree trackerState;
};

} // namespace tracker::timePort
