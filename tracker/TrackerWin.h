#pragma once

#include "comm/AppMsg.h"
#include "tracker/TrackerHub.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace products { class AuTabPresets; }
namespace model
{

class Score;
class Transport;

} // namespace model

namespace tracker
{

// The tracker's borderless, always-on-top window without a taskbar entry. It answers the
// editor's shortcuts (Space plays or stops, Ctrl+Z and Ctrl+Y undo and redo in the host,
// Escape clears the note selection) and sends its window commands (close = 2, and those of
// its hub's buttons) to its app-message listeners: the editor product.
class TrackerWin : public juce::DocumentWindow,
                   public comm::AppMsgSender
{
public:
    // The score, transport and automation tab presets belong to the editor product; uiState
    // is its "UISTATE" tree.
    TrackerWin (model::Score& score, model::Transport& transport, juce::ValueTree uiState, products::AuTabPresets& auTabPresets);
    ~TrackerWin() override;

    TrackerHub& getHub() noexcept { return hub; }
    Tracker& getTracker() noexcept { return hub.getTracker(); }

    int getDesktopWindowStyleFlags() const override;
    juce::BorderSize<int> getBorderThickness() override { return {}; }
    juce::BorderSize<int> getContentComponentBorder() override { return {}; }

    // The product keeps the window off the top while its preferences window is open; the
    // pointer coming into the window then leaves it there.
    void setOnTopAllowed (bool allowed);
    bool isOnTopAllowed() const noexcept { return onTopAllowed; }

    // A close asked for by the window manager acts like the close button.
    void closeButtonPressed() override;

    // Every key is taken.
    bool keyPressed (const juce::KeyPress& key) override;
    void moved() override {}

    // Runs once, right after the next paint of any editor window (the program's start-up
    // time report uses it); an empty function runs nothing. Message thread only.
    static void setAfterNextPaint (std::function<void()> action);
    void paintOverChildren (juce::Graphics& g) override;

private:
    class EnterWatcher;

    model::Transport& transport;
    juce::ValueTree trackerState;
    TrackerHub hub;
    std::unique_ptr<EnterWatcher> enterWatcher;
    bool onTopAllowed = true;
};

} // namespace tracker
