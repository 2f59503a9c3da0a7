#pragma once

#include "model/Poser.h"

#include <juce_graphics/juce_graphics.h>
#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace model
{

class Bar;
class Score;

} // namespace model

namespace tracker::timePort
{

// The snap grid the active roll tool installs on the time port.
struct GridSpec
{
    juce::uint32 colour = 0x66666600;
    juce::uint8 alpha = 255;
    // A "SNAPPROPS" tree: "snapTicks" (0 = off, else the grid step) and "gridColor" (ARGB hex).
    juce::ValueTree snapProps;
    int extra = 0;
};

// The mapping between score time (global ticks, or a bar id and ticks inside it) and pixels
// of the time axis, shared by every canvas, lane and time object of the editor. The five axis
// values live here so that every holder of the interface sees the same numbers; the plain
// arithmetic on them is done here too.
class ITimePort
{
public:
    virtual int toGlobalTicks (int barId, int pos) const = 0;
    virtual ~ITimePort() = default;
    virtual void repaintArea (float x, float y, float w, float h) = 0;
    virtual void refresh() = 0;
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;
    virtual int getScreenX() const = 0;
    virtual int getScreenY() const = 0;
    virtual float xToTicks (float x) const { return x / zoomX + scrollX; }
    virtual float ticksToX (int ticks) const { return ((float) ticks - scrollX) * zoomX; }
    virtual std::optional<model::Poser> xToPosition (float x) const = 0;
    virtual float positionToX (int barId, int pos) const = 0;
    virtual float poserToX (const model::Poser& position) const = 0;
    virtual std::optional<float> poserToOptionalX (const model::Poser& position) const = 0;
    virtual float asFloat (float v) const { return v; }
    virtual float toFloat (int v) const { return (float) v; }
    virtual float ticksToWidth (int ticks) const { return (float) ticks * zoomX; }
    virtual float pixelsToTicks (int width) const { return (float) width / zoomX; }
    virtual float floatTicksToX (float ticks) const { return (ticks - scrollX) * zoomX; }
    virtual float valueToY (float v) const { return (v - scrollY) * zoomY; }
    virtual float floatXToTicks (float x) const { return x / zoomX + scrollX; }
    virtual float yToValue (float y) const { return y / zoomY + scrollY; }
    virtual float widthToTicks (float width) const { return width / zoomX; }
    virtual float heightToValue (float h) const { return h / zoomY; }
    virtual void paintBeatLines (juce::Graphics& g, const model::Bar& bar, juce::Colour colour, float bottom, float top) = 0;
    virtual void paintGrid (juce::Graphics& g, const model::Bar& bar, float height) = 0;
    virtual void setZoomX (float pixelsPerTick) = 0;
    virtual void setZoomY (float pixelsPerValue) = 0;
    virtual float getZoomX() const { return zoomX; }
    virtual float getZoomY() const { return zoomY; }
    virtual void setScrollX (float ticks, bool updateScrollBar) = 0;
    virtual float getScoreStartX() const = 0;
    virtual float getScoreEndX() const = 0;
    virtual float getRegionStartX() const = 0;
    virtual float getRegionEndX() const = 0;
    virtual float reservedA() const { return 0.0f; }
    virtual float reservedB() const { return 0.0f; }
    virtual void reservedC() {}
    virtual model::Score* getScore() const = 0;
    // Asks the host to widen the active region by one bar: 1 at its end, 2 at its start.
    virtual void expandRegion (int where) = 0;
    virtual void setUserValue (int value) = 0;
    virtual int getUserValue() const = 0;
    // Snaps to the installed grid: mode 0 floor, 1 nearest, 2 nearest but at least one step.
    // Without a grid, with a step <= 0 or while Ctrl is held, the ticks come back unchanged.
    virtual int snapTicks (int ticks, int mode) const = 0;
    virtual std::optional<GridSpec> getGrid() const = 0;

    static constexpr float defaultPixelsPerTick = 0.15625f;

    float defaultZoomX = defaultPixelsPerTick;
    // The tick at the left edge.
    float scrollX = 0.0f;
    float scrollY = 0.0f;
    // Pixels per tick.
    float zoomX = defaultPixelsPerTick;
    float zoomY = 1.0f;
};

} // namespace tracker::timePort
