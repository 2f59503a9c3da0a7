#pragma once

#include "comm/AppMsg.h"
#include "tracker/Tracker.h"
#include "tracker/TrackerHubMsg.h"
#include "tracker/au/AuToolbar.h"
#include "tracker/ve/VelTab.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace products { class AuTabPresets; }
namespace model
{

class Score;
class Transport;

} // namespace model

namespace tracker
{

// The red button at the top right of the window; its click is set by the window.
class CloseButton : public juce::TextButton
{
public:
    CloseButton();

    static constexpr juce::uint32 baseColour = 0xffff1a30;
    bool isHovered() const noexcept { return hovered; }

    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;

private:
    juce::Image icon;
    bool hovered = false;
};

// Switches the window between full screen and its previous bounds.
class MaximizeButton : public juce::TextButton
{
public:
    explicit MaximizeButton (juce::ResizableWindow& window);

    static constexpr juce::uint32 baseColour = 0xff999999;
    bool isHovered() const noexcept { return hovered; }
    // The icon painted now: normal, hovered or full screen.
    const juce::Image& getShownIcon() const;

    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;

private:
    juce::ResizableWindow& window;
    juce::Image normalIcon;
    juce::Image hoverIcon;
    juce::Image fullScreenIcon;
    bool hovered = false;
};

// A small button of the title strip; a press sends its action to the host.
class UndoRedoButton : public juce::Component
{
public:
    enum State
    {
        normal = 0,
        hovered = 1,
        pressed = 2
    };

    int getState() const noexcept { return state; }

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

protected:
    explicit UndoRedoButton (const char* svgText);
    virtual void sendAction() = 0;

private:
    void setState (int newState);

    std::unique_ptr<juce::Drawable> icon;
    int state = normal;
};

class UndoButton final : public UndoRedoButton
{
public:
    UndoButton();

protected:
    void sendAction() override;
};

class RedoButton final : public UndoRedoButton
{
public:
    RedoButton();

protected:
    void sendAction() override;
};

// Tells the user that the plug-in key is not verified; a click asks for the key wizard
// (window command 0).
class PluginKeyNotValidatedNotice : public juce::Component,
                                    public comm::AppMsgSender
{
public:
    PluginKeyNotValidatedNotice();

    static constexpr const char* text = "The Plugin Key has not been verified.\nYour edits may not take effect.\nClick here to configure it.";

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;

private:
    juce::Image icon;
};

// The content of the tracker window: its title strip with the close, maximize, undo and redo
// buttons, the resizable border, the tracker, the automation tab bar, the velocity tab, the
// "CFG" button and the plug-in key notice. Window commands (the notice's and "CFG"'s) go out
// through the window's app-message sender.
class TrackerHub : public juce::Component,
                   public au::AuToolbarMsgListener,
                   public TrackerHubMsgListener,
                   public comm::AppMsgListener
{
public:
    TrackerHub (juce::DocumentWindow& window, comm::AppMsgSender& windowCommands,
                model::Score& score, model::Transport& transport, juce::ValueTree uiState, products::AuTabPresets& auTabPresets);
    ~TrackerHub() override;

    // The strip along the top that drags the window.
    class MiniBar : public juce::Component
    {
    public:
        explicit MiniBar (juce::Component& window);

        void paint (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent& event) override;
        void mouseDrag (const juce::MouseEvent& event) override;

    private:
        juce::Component::SafePointer<juce::Component> window;
        juce::ComponentDragger dragger;
    };

    // Resizes the window from its edges; draws nothing.
    class ResizableBorder : public juce::ResizableBorderComponent
    {
    public:
        ResizableBorder (juce::Component& window, juce::ComponentBoundsConstrainer& limits);

        void paint (juce::Graphics&) override {}
    };

    // Shows the notice (never in WebSocket mode) or removes it.
    // Lights the "Ve" tab exactly while the velocity lanes are shown (they also change
    // through the automation tabs and the restored UI state).
    void syncVelocityTab();
    void showPluginKeyNotice (bool show);
    PluginKeyNotValidatedNotice* getNotice() const noexcept { return notice.get(); }

    // Reads the automation tab presets again from the settings file, then rebuilds the tab
    // bar and every track's automation lanes (the lane shown stays shown when its tab is left).
    void reloadAuTabs();

    Tracker& getTracker() noexcept { return tracker; }
    CloseButton& getCloseButton() noexcept { return closeButton; }
    MaximizeButton& getMaximizeButton() noexcept { return maximizeButton; }
    juce::TextButton& getSettingsButton() noexcept { return settingsButton; }
    ResizableBorder& getResizableBorder() noexcept { return resizableBorder; }
    juce::ComponentBoundsConstrainer& getConstrainer() noexcept { return constrainer; }
    MiniBar& getMiniBar() noexcept { return miniBar; }
    ve::VelTab& getVelTab() noexcept { return velTab; }
    au::AuToolbar& getAuToolbar() noexcept { return auToolbar; }
    UndoButton& getUndoButton() noexcept { return undoButton; }
    RedoButton& getRedoButton() noexcept { return redoButton; }

    // A tab of the automation tab bar was chosen: it becomes the presets' active tab and its
    // lane is shown, or hidden when shown.
    void handleMessage (const au::AuToolbarMsg& message) override;
    // The velocity tab: 0 shows the velocity lanes, 1 hides them.
    void handleMessage (const TrackerHubMsg& message) override;
    // The notice's request, passed on to the window's listeners.
    void handleMessage (const comm::AppMsg& message) override;

    void resized() override;

    static constexpr int stripHeight = 20;
    static constexpr int stripBottom = 30;
    static constexpr int bottomBand = 30;
    static constexpr int tabWidth = 40;
    static constexpr int bandHeight = 30;
    static constexpr int closeSize = 30;

private:
    comm::AppMsgSender& windowCommands;
    products::AuTabPresets& auTabPresets;
    Tracker tracker;
    CloseButton closeButton;
    MaximizeButton maximizeButton;
    juce::TextButton settingsButton { "CFG" };
    juce::ComponentBoundsConstrainer constrainer;
    ResizableBorder resizableBorder;
    MiniBar miniBar;
    ve::VelTab velTab;
    au::AuToolbar auToolbar;
    std::unique_ptr<PluginKeyNotValidatedNotice> notice;
    UndoButton undoButton;
    RedoButton redoButton;
};

} // namespace tracker
