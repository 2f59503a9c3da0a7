#pragma once

#include "products/gadget/Gadget2.h"
#include "products/gadget/GadgetButton.h"
#include "tools/reelcast/RclActions.h"
#include "tools/reelcast/RclRollPort.h"
#include "tools/reelcast/RclScore.h"

#include <functional>

// Reelcast's panel: the transport buttons, "Export Video" and "M" in the head, the
// scrolling roll in the body. It sends nothing itself; the product sets the callbacks.
class RclGadget final : public products::Gadget2,
                        private juce::ValueTree::Listener
{
public:
    static constexpr juce::uint32 playColour = 0xff8cc63f;
    static constexpr juce::uint32 windColour = 0xff3fa9f5;

    RclGadget (juce::ValueTree rclState, rcl::Score score, rcl::ScoreView view);
    ~RclGadget() override;

    std::function<void (rcl::TransportAction)> onTransport;
    std::function<void()> onExportVideo;

    products::GadgetButton& getPlayButton() noexcept { return playButton; }
    products::GadgetButton& getRewindButton() noexcept { return rewindButton; }
    products::GadgetButton& getForwardButton() noexcept { return forwardButton; }
    products::GadgetButton& getExportButton() noexcept { return exportButton; }
    products::GadgetButton& getMaximizeButton() noexcept { return maximizeButton; }
    RclRollPort& getRollPort() noexcept { return rollPort; }

protected:
    void paintHead (juce::Graphics& g) override;
    void layoutBody() override;

private:
    void transport (rcl::TransportAction action);
    void showPlaying();
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    rcl::Score score;
    // Listeners stay with the tree object they were added to: this one is kept.
    juce::ValueTree scoreTree;
    products::GadgetButton playButton;
    products::GadgetButton rewindButton;
    products::GadgetButton forwardButton;
    products::GadgetButton exportButton;
    products::GadgetButton maximizeButton;
    RclRollPort rollPort;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RclGadget)
};
