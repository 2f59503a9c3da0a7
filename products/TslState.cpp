/*
 * Reads and sets a flag in the shared tree, passing no undo manager, so setting it cannot be
 * undone.
 */
#include "products/TslState.h"

#include "model/Identifiers.h"

namespace products
{

bool TslState::isWelcomeWizardFinished() const
{
    return tree.hasProperty (ids::welcomeWizardFinished) && static_cast<bool> (tree[ids::welcomeWizardFinished]);
}

void TslState::setWelcomeWizardFinished()
{
    tree.setProperty (ids::welcomeWizardFinished, true, nullptr);
}

} // namespace products
