#pragma once

#include "tools/powerbar/MenuBar.h"

#include <juce_data_structures/juce_data_structures.h>

// A button bar as its product shows it: filled from the user's definition file, and keeping
// its screen position in its product's position tree whenever it moves.
class PowerBarMenu final : public MenuBar
{
public:
    // The tree gets "x" and "y" of every move; an invalid tree keeps nothing.
    explicit PowerBarMenu (juce::ValueTree positionState = {});
    ~PowerBarMenu() override;

    // Fills the bar from the first "*.txt" file (letter case ignored) in the folder: tabs,
    // their buttons, labels, colours, pictures and actions. Whatever the file holds that is
    // not understood is passed over; a missing folder or file leaves the bar as it is.
    void loadDefinition (const juce::File& folder);
    const juce::File& getDefinitionFolder() const noexcept { return definitionFolder; }

    // The colour of a definition's "color" value: "#" removed, "FF" put in front of six
    // remaining characters, then the hexadecimal digits in order (others skipped), of which
    // the last eight count.
    static juce::Colour parseColour (const juce::String& value);

    void moved() override;

private:
    juce::File definitionFolder;
    juce::ValueTree positionTree;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PowerBarMenu)
};
