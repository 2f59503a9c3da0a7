#pragma once

#include "model/HitPoint.h"
#include "model/Poser.h"
#include "tracker/timePort/TimeCanvas.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tracker::ruler
{

class HitPointForm;

// A hit point's yellow label on the ruler, its left edge at the hit point. A click selects
// it (raised, with wheels) and opens its form; a selected label can be dragged along the
// ruler, and the drop moves the hit point.
class HitPointLabel : public timePort::TimeObject
{
public:
    explicit HitPointLabel (timePort::ITimePort* port);
    ~HitPointLabel() override;

    std::function<void (HitPointLabel&)> onClick;
    std::function<juce::Component*()> getCanvas;

    juce::Colour outlineColour { 0xff333333 };
    juce::Colour textColour { 0xff333333 };
    juce::Colour fillColour { 0xccfcee21 };
    std::optional<model::HitPoint> hitPoint;
    // 0 idle, 1 pointer over it, 2 pressed, 3 being dragged.
    int state = 0;
    int selected = 0;
    int dragX = 0;
    // Used only when no hit point is held.
    model::Poser poser;

    static constexpr int width = 100;
    static constexpr int top = 28;
    static constexpr int labelHeight = 12;
    // How far below the label's top its form opens.
    static constexpr int formOffsetY = 20;

    float getX() const override;
    float getWidth() const override { return (float) width; }
    float getY() const override { return (float) top; }
    float getHeight() const override { return (float) labelHeight; }

    void mouseDown (const gui::MouseEvent& event) override;
    void mouseDrag (const gui::MouseEvent& event) override;
    void mouseUp (const gui::MouseEvent& event) override;
    void mouseEnter (const gui::MouseEvent& event) override;
    void mouseExit (const gui::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    void showHitPointForm();
    // Takes the form away at once. From one of the form's own callbacks the form is only
    // hidden now and deleted once the message loop is back.
    void destroyForm (bool fromFormCallback = false);
    HitPointForm* getForm() const noexcept { return form.get(); }

    void repaintCanvas();

private:
    std::unique_ptr<HitPointForm> form;
};

// The hit-point labels of the ruler, one per "HITPOINT" of the score's list, kept in step
// with the list through a tree listener. At most one label is selected, and only it may
// have its form open.
class HitPointLabelsContainer : public juce::ValueTree::Listener
{
public:
    HitPointLabelsContainer (juce::ValueTree hitPointList, timePort::ITimePort& port, timePort::TimeObject& root,
                             juce::Component& canvas);
    ~HitPointLabelsContainer() override;

    static inline const juce::String newHitPointLabel { "New hit point" };

    // Adds a hit point at the position to the list (its label follows at once) and asks the
    // host for it.
    void addHitPointAt (const model::Poser& position);
    HitPointLabel& addHitPointLabel (std::optional<model::HitPoint> hitPoint);
    // A label for every hit point of the list, in order.
    void syncLabels();
    // The label of that very tree goes, with its form.
    void removeHitPointLabel (const juce::ValueTree& hitPointTree);
    void selectLabel (HitPointLabel& label);
    void paintLabels (juce::Graphics& g);

    const std::vector<std::unique_ptr<HitPointLabel>>& getLabels() const noexcept { return labels; }
    // The label of the hit point with that host id; null when none.
    HitPointLabel* findLabelById (int hitPointId) const;
    const juce::ValueTree& getHitPointList() const noexcept { return hitPointList; }

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;

    std::vector<std::unique_ptr<HitPointLabel>> labels;
    juce::ValueTree hitPointList;
    timePort::ITimePort& labelPort;
    timePort::TimeObject& labelRoot;
    juce::Component& labelCanvas;
};

} // namespace tracker::ruler
