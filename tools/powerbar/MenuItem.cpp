/*
 * Links items into a tree in both directions, so that a colour lookup can climb from child to
 * parent.
 */
#include "tools/powerbar/MenuItem.h"

juce::Colour MenuItem::getColour() const
{
    if (ownColour.has_value())
        return *ownColour;
    if (parent != nullptr)
        return parent->getColour();
    return juce::Colour (defaultColour);
}

void MenuItem::addChild (MenuItem* child)
{
    if (child == nullptr)
        return;
    children.push_back (child);
    child->parent = this;
}
