#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tracker
{

// The editor's window until the tracker itself is shown in it: an empty document window
// whose close button asks the product to close it.
class PlaceholderTrackerWin final : public juce::DocumentWindow
{
public:
    PlaceholderTrackerWin();

    std::function<void()> onCloseButton;

    void closeButtonPressed() override;
};

} // namespace tracker
