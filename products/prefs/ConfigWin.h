#pragma once

#include "comm/AppMsg.h"
#include "products/prefs/AutomationPrefsPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>

namespace products
{

// The editor's connection options: the WebSocket port, kept as "webSocketPort" in the
// "COMM" section of the preferences. Closing it (or saving) calls onClose.
class CommConfigWin final : public juce::DocumentWindow
{
public:
    explicit CommConfigWin (juce::ValueTree preferences);
    ~CommConfigWin() override;

    std::function<void()> onClose;

    void closeButtonPressed() override;

    class Content;
    Content& getContent() noexcept { return *content; }

private:
    std::unique_ptr<Content> content;
};

//==============================================================================
// The editor's preferences window: the automation tab presets, "Save Preferences",
// "Cancel" and, over the keystroke connection, "Set Plugin Key".
class ConfigWin final : public juce::DocumentWindow,
                        public comm::AppMsgSender,
                        public comm::AppMsgListener
{
public:
    enum Event : int
    {
        setPluginKey = 0,
        closeRequested = 1,
        presetsSaved = 2
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void configWinEvent (int event) = 0;
        // The automation preferences panel, made each time the window opens.
        virtual std::unique_ptr<AutomationPrefsPanel> createAutomationPrefsPanel() = 0;
    };

    static constexpr int windowWidth = 600;
    static constexpr int windowHeight = AutomationPrefsPanel::numRows * AutomationPrefsPanel::rowPitch + 180;
    static constexpr int contentHeight = AutomationPrefsPanel::numRows * AutomationPrefsPanel::rowPitch + 360;

    class Content final : public juce::Component,
                          public comm::AppMsgSender
    {
    public:
        explicit Content (Listener& contentListener);
        ~Content() override;

        // Opens the connection options (kept until that window closes itself).
        void showCommConfigWin();
        CommConfigWin* getCommConfigWin() const noexcept { return commConfigWin.get(); }

        AutomationPrefsPanel& getPanel() noexcept { return *panel; }
        juce::TextButton& getSetPluginKeyButton() noexcept { return setPluginKeyButton; }
        juce::TextButton& getSaveButton() noexcept { return saveButton; }
        juce::TextButton& getCancelButton() noexcept { return cancelButton; }

        void resized() override;

    private:
        std::unique_ptr<AutomationPrefsPanel> panel;
        std::map<juce::String, juce::Rectangle<int>> areas;
        std::unique_ptr<CommConfigWin> commConfigWin;
        juce::TextButton setPluginKeyButton { "Set Plugin Key" };
        juce::TextButton saveButton { "Save Preferences" };
        juce::TextButton cancelButton { "Cancel" };
        Listener& listener;
    };

    explicit ConfigWin (Listener& windowListener);
    ~ConfigWin() override;

    Content& getContent() noexcept { return content; }

    // Messages of the content go on, unchanged, to this window's listeners.
    void handleMessage (const comm::AppMsg& message) override { sendMessage (message); }

    void closeButtonPressed() override;
    void resized() override;

private:
    Listener& listener;
    Content content;
};

} // namespace products
