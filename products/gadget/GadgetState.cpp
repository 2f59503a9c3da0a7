/*
 * Keeps a panel's position and maximized flag as properties of a shared state tree; the setters
 * all go through write, where the check for a valid tree sits.
 */
#include "products/gadget/GadgetState.h"

#include "products/gadget/GadgetIdentifiers.h"

namespace products
{

GadgetState::GadgetState (juce::ValueTree productState) : tree (std::move (productState)) {}

int GadgetState::getX() const
{
    return tree.getProperty (gadget::ids::x, 0);
}

void GadgetState::setX (int x)
{
    write (gadget::ids::x, x);
}

int GadgetState::getY() const
{
    return tree.getProperty (gadget::ids::y, 0);
}

void GadgetState::setY (int y)
{
    write (gadget::ids::y, y);
}

bool GadgetState::hasPosition() const
{
    // Tells a stored 0 from an absent coordinate, which getX and getY both report as 0; one
    // coordinate alone is not a position.
    return tree.hasProperty (gadget::ids::x) && tree.hasProperty (gadget::ids::y);
}

bool GadgetState::isMaximized() const
{
    return tree.getProperty (gadget::ids::maximized, false);
}

void GadgetState::setMaximized (bool maximized)
{
    write (gadget::ids::maximized, maximized);
}

void GadgetState::write (const juce::Identifier& name, const juce::var& value)
{
    if (tree.isValid())
        tree.setProperty (name, value, nullptr);
}

} // namespace products
