/*
 * Puts a wizard page's buttons at the ends of its button row; the right-hand one spans x 472 to
 * 572.
 */
#include "gui/WizardLayout.h"

namespace gui
{

void WizardLayout::placeLeft (juce::Component& component, int width) const
{
    component.setBounds (buttonRow.getX(), buttonRow.getY(), width, buttonHeight);
}

void WizardLayout::placeRight (juce::Component& component) const
{
    component.setBounds (buttonRow.getX() + buttonRow.getWidth() - 100, buttonRow.getY(), 100, buttonHeight);
}

} // namespace gui
