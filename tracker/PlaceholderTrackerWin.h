#pragma once

#include "model/Score.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tracker
{

// The editor's window until the tracker itself is shown in it: a document window that
// names the loaded score and its staves, and whose close button asks the product to
// close it.
class PlaceholderTrackerWin final : public juce::DocumentWindow
{
public:
    // The score belongs to the editor product and outlives the window.
    explicit PlaceholderTrackerWin (const Score& score);

    std::function<void()> onCloseButton;

    void closeButtonPressed() override;

    // Shows the score as it is now (after a load).
    void scoreChanged();

private:
    class ScoreSummary;
};

} // namespace tracker
