/*
 * Test doubles for code that depends on a time axis. addBar fills a score with bars of known
 * length and meter, RecordingTimePort replaces the real port by plain arithmetic, and
 * RepaintCounter counts the repaints of one component. Tests set zoomX and scrollX, drive the
 * code, and then read the public records: repaints, refreshes and count.
 */
#pragma once

#include "model/Bar.h"
#include "model/Identifiers.h"
#include "model/Score.h"
#include "tracker/timePort/ITimePort.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace tsl::test::timeAxis
{

// A bar of the given length and meter appended after the last one.
inline model::Bar addBar (model::Score& score, int barId, int length, int num = 4, int den = 4)
{
    model::Bar bar (score.getOrCreateBar (barId));
    score.setBarLength (barId, length);
    bar.setMeter (num, den);
    bar.setExtNumber (barId);
    return bar;
}

// A time axis without a score: bar b starts at tick (b - 1) * 1024. It records the areas it
// is asked to repaint.
class RecordingTimePort final : public tracker::timePort::ITimePort
{
public:
    RecordingTimePort()
    {
        // One pixel per tick, so with scrollX at 0 a tick and its x are the same number.
        zoomX = 1.0f;
    }

    // No bar is looked up, so a missing bar is no special case: bar 3 at 10 is 2 * 1024 + 10 =
    // 2058, and bar 0 at 0 is -1024.
    static int toGlobal (int barId, int pos) { return (barId - 1) * 1024 + pos; }

    int toGlobalTicks (int barId, int pos) const override { return toGlobal (barId, pos); }
    void repaintArea (float x, float y, float w, float h) override { repaints.push_back ({ x, y, w, h }); }
    void refresh() override { ++refreshes; }
    int getWidth() const override { return 1000; }
    int getHeight() const override { return 200; }
    int getScreenX() const override { return 0; }
    int getScreenY() const override { return 0; }
    std::optional<model::Poser> xToPosition (float) const override { return std::nullopt; }
    float positionToX (int barId, int pos) const override { return ticksToX (toGlobal (barId, pos)); }
    float poserToX (const model::Poser& p) const override { return positionToX (p.barId, p.pos); }
    // Has a value for every bar id, since the arithmetic cannot find a bar missing.
    std::optional<float> poserToOptionalX (const model::Poser& p) const override { return poserToX (p); }
    void paintBeatLines (juce::Graphics&, const model::Bar&, juce::Colour, float, float) override { }
    void paintGrid (juce::Graphics&, const model::Bar&, float) override { }
    void setZoomX (float z) override { zoomX = z; }
    void setZoomY (float z) override { zoomY = z; }
    void setScrollX (float ticks, bool) override { scrollX = ticks; }
    float getScoreStartX() const override { return ticksToX (0); }
    float getScoreEndX() const override { return 0.0f; }
    float getRegionStartX() const override { return 0.0f; }
    float getRegionEndX() const override { return 0.0f; }
    model::Score* getScore() const override { return nullptr; }
    void expandRegion (int) override { }
    void setUserValue (int) override { }
    int getUserValue() const override { return 0; }
    // Acts as if no grid were installed: the ticks come back unsnapped.
    int snapTicks (int ticks, int) const override { return ticks; }
    std::optional<tracker::timePort::GridSpec> getGrid() const override { return std::nullopt; }

    std::vector<juce::Rectangle<float>> repaints;
    int refreshes = 0;
};

// Counts the repaints asked of a component that has no window: JUCE tells a component's
// cached image about every repaint before it looks for a window. The component owns it.
class RepaintCounter final : public juce::CachedComponentImage
{
public:
    static RepaintCounter& watch (juce::Component& component)
    {
        auto* counter = new RepaintCounter (component);
        component.setCachedComponentImage (counter);
        // Installing the image makes a visible component repaint, and the new counter already
        // hears that, so the count starts over here.
        counter->count = 0;
        return *counter;
    }

    void paint (juce::Graphics& g) override { component.paintEntireComponent (g, true); }
    bool invalidateAll() override
    {
        ++count;
        // True lets the repaint travel on to the parent as it would without a counter; false would
        // end it here.
        return true;
    }
    bool invalidate (const juce::Rectangle<int>&) override
    {
        ++count;
        return true;
    }
    void releaseResources() override { }

    int count = 0;

private:
    // Private, so that watch is the one way in and the counter is on the heap, where the component
    // can delete it.
    explicit RepaintCounter (juce::Component& componentToWatch)
        : component (componentToWatch)
    {
    }

    juce::Component& component;
};

} // namespace tsl::test::timeAxis
