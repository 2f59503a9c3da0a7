#pragma once

#include "products/Product.h"
#include "tools/reelcast/RclExportWindow.h"
#include "tools/reelcast/RclGadget.h"
#include "tools/reelcast/RclNoteHighlighter.h"
#include "tools/reelcast/RclScore.h"
#include "tools/reelcast/RclScorePlaybackMgr.h"
#include "tools/reelcast/RclVideoExporter.h"

#include <memory>

// Reelcast: shows the open score as a scrolling playback roll, follows and drives Sibelius
// playback, and exports the roll as a video. "USER_TRIGGER" fetches the score ("init") and
// opens the panel on the reply.
class RclProduct final : public products::Product
{
public:
    static constexpr int exportPaddingMs = 2000;
    static constexpr const char* stateFileName = "Reelcast.xml";

    RclProduct();
    ~RclProduct() override;

    juce::String getCode() const override { return "RCL"; }
    juce::String getId() const override { return "Reelcast"; }
    juce::String getName() const override { return "Reelcast"; }

    void processHostMessageStr (juce::StringRef methodId, juce::StringRef payload) override;

    void onInitReply (const juce::var& reply);
    // Replaces the open panel (if any) by a new one and shows it where the state places it.
    void createAndShowGadget();
    // Saves the panel's place to "Reelcast.xml" and closes the panel.
    void closeGadget();
    // "Export Video": closes the panel, asks the host for the score's audio, then renders
    // the video off the message thread; the panel comes back when it is done.
    void exportVideo();
    void exportVideoGenerateVideo (const juce::var& reply);

    RclExportWindow* getExportWindow() const noexcept { return exportWindow.get(); }
    RclVideoExporter* getExporter() const noexcept { return exporter.get(); }
    RclRollPort* getExportPort() const noexcept { return exportPort.get(); }

    RclGadget* getGadget() const noexcept { return gadget.get(); }
    rcl::Score& getScore() noexcept { return score; }
    rcl::ScoreView& getScoreView() noexcept { return scoreView; }
    rcl::ScorePlaybackMgr& getPlaybackMgr() noexcept { return *playbackMgr; }
    juce::ValueTree getState() const { return state; }

private:
    rcl::Score score;
    juce::ValueTree state { rcl::ids::RCL_STATE };
    std::unique_ptr<RclGadget> gadget;
    // A panel closed from its own close button, deleted once the click has returned.
    std::unique_ptr<RclGadget> closedGadget;
    std::unique_ptr<RclExportWindow> exportWindow;
    // Stopped and joined before the port and the score copy it paints go.
    std::unique_ptr<RclVideoExporter> exporter;
    std::unique_ptr<rcl::ScorePlaybackMgr> playbackMgr;
    // The off-screen roll of the last export, on a private copy of the score.
    std::shared_ptr<RclRollPort> exportPort;
    std::shared_ptr<rcl::ScorePlaybackNoteHighlighter> exportHighlighter;
    rcl::ScoreView scoreView { score };

    void endExport (const juce::String& error);
};
