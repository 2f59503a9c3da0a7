/*
 * Keeps a snap chooser in step with the property tree it is bound to, by copying the tick value at
 * construction and again on each change the tree reports.
 */
#include "tracker/tools/ToolPropsPanels.h"

#include "model/Identifiers.h"

// comboSnap is declared before snapTree, so it is built from the argument before the move empties
// it.
SnapToolPropsPanel::SnapToolPropsPanel (juce::ValueTree snapProps)
    : comboSnap (tracker::ruler::SnapProps (snapProps))
    , snapTree (std::move (snapProps))
{
    addAndMakeVisible (comboSnap);
    comboSnap.setSnapTicks (tracker::ruler::SnapProps (snapTree).getSnapTicks());
    snapTree.addListener (this);
}

SnapToolPropsPanel::~SnapToolPropsPanel()
{
    snapTree.removeListener (this);
}

void SnapToolPropsPanel::setColour (juce::Colour newColour)
{
    ToolPropsPanel::setColour (newColour);
    comboSnap.setFillColour (newColour);
    comboSnap.repaint();
}

void SnapToolPropsPanel::resized()
{
    comboSnap.setBounds (2, 2, juce::jmax (0, getWidth() - 4), juce::jmax (0, getHeight() - 4));
}

void SnapToolPropsPanel::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A juce::ValueTree listener also hears changes in child trees, hence the test on the tree
    // itself.
    if (tree != snapTree || property != ids::snapTicks)
        return;

    comboSnap.setSnapTicks (tracker::ruler::SnapProps (snapTree).getSnapTicks());
    repaint();
}
