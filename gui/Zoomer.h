#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace gui
{

// The editor's zoom control: a ribbed thumb wheel seen edge-on, rolled with the mouse. The
// wheel's angle stands for the value; at rest (angle 0) it shows the centre value, and it
// turns at most 72 degrees either way, to the minimum and the maximum.
class Zoomer : public juce::Component,
               private juce::ValueTree::Listener
{
public:
    Zoomer();
    ~Zoomer() override;

    // Called with each value the user asks for.
    std::function<void (float zoom)> onZoom;

    static constexpr float ridgeSpacing = 8.0f;
    static constexpr float fullTurn = juce::MathConstants<float>::twoPi;
    static constexpr float maxAngle = 0.4f * juce::MathConstants<float>::pi;

    void setRange (float minimum, float maximum, float centre);
    void setVertical (bool vertical);
    bool isHorizontal() const noexcept { return horizontal != 0; }

    // Follows a number property of a tree (a copy of the tree is kept).
    void attach (const juce::ValueTree& tree, const juce::Identifier& property);

    // The user's request: shown clamped to the range, reported and stored as asked.
    void setZoom (float x);
    void setZoomQuietly (float x);
    float getZoom() const noexcept { return zoom; }

    float angleForZoom (float value) const;
    float zoomForAngle (float angle) const;

    float getMinZoom() const noexcept { return minZoom; }
    float getMaxZoom() const noexcept { return maxZoom; }
    float getCentreZoom() const noexcept { return centreZoom; }
    float getWheelDiameter() const noexcept { return wheelDiameter; }
    float getRidgeAngle() const noexcept { return ridgeAngle; }
    float getInsetX() const noexcept { return insetX; }
    float getInsetY() const noexcept { return insetY; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    float clampToRange (float x) const;

    // The ridge angle when the wheel is wide enough to carry ridges, else 0.
    float getUsableRidgeAngle() const noexcept;

    // Where a ridge at angle a lies along the wheel.
    float ridgePosition (float a) const;

    int horizontal = 1;
    float minZoom = 0.0f;
    float maxZoom = 100.0f;
    float centreZoom = 50.0f;
    float insetY = 0.0f;
    float insetX = 0.0f;
    float zoom = 0.0f;
    float wheelDiameter = 0.0f;
    float ridgeAngle = -1.0f;
    float dragStartAngle = 0.0f;
    std::optional<juce::ValueTree> boundTree;
    juce::Identifier boundProperty;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Zoomer)
};

} // namespace gui
