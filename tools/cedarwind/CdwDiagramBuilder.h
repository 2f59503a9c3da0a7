#pragma once

#include "products/gadget/GadgetButton.h"
#include "tools/cedarwind/CdwFingering.h"
#include "tools/cedarwind/CdwState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

// One finger hole of the diagram. A click asks for a new state through onClick; the hole
// shows a state only once it comes back through the tree.
class CdwDiagramHole final : public juce::Component
{
public:
    CdwDiagramHole();

    std::function<void (CdwHolePosition)> onClick;

    void setPosition (CdwHolePosition newPosition);
    CdwHolePosition getPosition() const noexcept { return position; }

    void paint (juce::Graphics& g) override;
    // Shift half covers an open or covered hole; a plain click covers an open hole and opens
    // the others.
    void mouseDown (const juce::MouseEvent& e) override;

    static constexpr int size = 20;

private:
    CdwHolePosition position = CdwHolePosition::Open;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CdwDiagramHole)
};

// The flute drawn with one hole per finger; it always shows the state's "fingering" and
// writes every click back there.
class CdwDiagramBuilder final : public juce::Component,
                                private juce::ValueTree::Listener
{
public:
    explicit CdwDiagramBuilder (CdwState state);
    ~CdwDiagramBuilder() override;

    int getNumHoles() const noexcept { return static_cast<int> (holes.size()); }
    CdwDiagramHole& getHole (int index) { return *holes[static_cast<size_t> (index)]; }
    juce::Drawable& getOutline() noexcept { return *outline; }

    // The builder's own holes: five or six after the flute type.
    void buildHoles();
    void layoutHoles();
    void refreshHoles();
    void setHolePosition (int index, CdwHolePosition position);

    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr int refreshedHoleCount = 6;
    static constexpr float holeGap = 3.0f;
    static constexpr float firstHoleTop = 30.0f;
    // The flute's outline, 50 x 195 units, drawn one unit to the pixel.
    static const char* const outlineSvg;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    CdwState state;
    std::unique_ptr<juce::Drawable> outline;
    std::vector<std::unique_ptr<CdwDiagramHole>> holes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CdwDiagramBuilder)
};

// The diagram with its "Insert" button and the hint under them.
class CdwDiagBuilderContainer final : public juce::Component
{
public:
    explicit CdwDiagBuilderContainer (CdwState state);

    std::function<void()> onInsert;

    CdwDiagramBuilder& getDiagram() noexcept { return diagram; }
    products::GadgetButton& getInsertButton() noexcept { return insert; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr int insertWidth = 75;

private:
    CdwDiagramBuilder diagram;
    products::GadgetButton insert;
    CdwState state;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CdwDiagBuilderContainer)
};
