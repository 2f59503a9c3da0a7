#pragma once

#include "model/settings/NamedValueTree.h"

namespace products
{

namespace pref
{

// The child of the editor's "PREFERENCES" tree of the given type, appended empty when
// there is none. Writes through the result land in the preferences tree.
model::NamedValueTree getSection (juce::ValueTree preferences, const juce::Identifier& type);

} // namespace pref

} // namespace products
