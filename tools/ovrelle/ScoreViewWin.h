#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ovrelle
{

// The score view: for now a dark, empty page.
class ScoreView final : public juce::Component
{
public:
    void paint (juce::Graphics& g) override;

    static constexpr juce::uint32 backgroundColour = 0xff333333;
};

// Ovrelle's top-level window, with a native title bar holding only a close button. It shows
// its own score view; the close button only calls onClose.
class ScoreViewWin final : public juce::DocumentWindow
{
public:
    explicit ScoreViewWin (const juce::String& title);
    ~ScoreViewWin() override;

    std::function<void()> onClose;

    ScoreView& getScoreView() noexcept { return scoreView; }

    void closeButtonPressed() override;

    static constexpr int viewSize = 800;

private:
    ScoreView scoreView;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScoreViewWin)
};

} // namespace ovrelle
