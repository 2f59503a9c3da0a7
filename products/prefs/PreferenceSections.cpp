/*
 * Looks up a preferences child by type, adding it outside undo; ValueTree copies share data, so
 * the caller's own tree gains it.
 */
#include "products/prefs/PreferenceSections.h"

namespace products
{

namespace pref
{

model::NamedValueTree getSection (juce::ValueTree preferences, const juce::Identifier& type)
{
    auto section = preferences.getChildWithName (type);

    if (! section.isValid())
    {
        section = juce::ValueTree (type);
        preferences.appendChild (section, nullptr);
    }

    return { section, type.toString() };
}

} // namespace pref

} // namespace products
