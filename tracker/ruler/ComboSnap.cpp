/*
 * Links the snap drop-down to its state tree by using the tick count, written as text, as the
 * option id.
 */
#include "tracker/ruler/ComboSnap.h"

#include "model/Identifiers.h"
#include "model/ModelAccessors.h"

namespace tracker::ruler
{

int SnapProps::getSnapTicks() const { return property::getInt (tree, ids::snapTicks); }
void SnapProps::setSnapTicks (int ticks) { property::setInt (tree, ids::snapTicks, ticks); }

ComboSnap::ComboSnap (SnapProps snapProps)
    : props (std::move (snapProps))
{
    // A whole note is 1024 ticks, so 1/4 is 256.
    addOption ("off", "Off");
    addOption ("1024", "1");
    addOption ("512", "1/2");
    addOption ("256", "1/4");
    addOption ("128", "1/8");
    addOption ("64", "1/16");
    addOption ("32", "1/32");

    onChange = [this] (const juce::String& id)
    {
        // Tests whether a step was found, not its value, so the 0 of "off" is still written while
        // an unknown id changes nothing.
        if (const auto ticks = idToSnapTicks (id))
            props.setSnapTicks (*ticks);
    };
}

void ComboSnap::setSnapTicks (int ticks)
{
    setValue (ticks == 0 ? juce::String ("off") : juce::String (ticks));
}

std::optional<int> ComboSnap::idToSnapTicks (const juce::String& id)
{
    if (id.isEmpty() || id == "0" || id == "off")
        return 0;

    for (const auto ticks : { 1024, 512, 256, 128, 64, 32 })
        if (id == juce::String (ticks))
            return ticks;

    return std::nullopt;
}

} // namespace tracker::ruler
