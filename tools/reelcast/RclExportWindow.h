#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The bar that fills from the left as the export goes on.
class RclProgressBar final : public juce::Component
{
public:
    static constexpr juce::uint32 fillColour = 0xff8ab033;
    static constexpr juce::uint32 frameColour = 0xff666666;

    void setValue (float newValue);
    float getValue() const noexcept { return value; }

    void paint (juce::Graphics& g) override;

private:
    float value = 0.0f;
};

// The small always-on-top window "Exporting..." that shows what the export does and how
// far it has come. The program closes it; its close button does nothing.
class RclExportWindow final : public juce::DocumentWindow
{
public:
    static constexpr int contentWidth = 300;
    static constexpr int contentHeight = 200;
    static constexpr int barWidth = 220;

    class Content final : public juce::Component
    {
    public:
        Content();

        void setStatus (const juce::String& text);
        const juce::String& getStatus() const noexcept { return status; }
        RclProgressBar& getProgressBar() noexcept { return progressBar; }

        void paint (juce::Graphics& g) override;
        void resized() override;

    private:
        juce::String status;
        RclProgressBar progressBar;
    };

    RclExportWindow();
    ~RclExportWindow() override;

    void setStatus (const juce::String& text);
    void setProgress (float value);

    Content& getContent() noexcept { return content; }

    void closeButtonPressed() override { }

private:
    Content content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RclExportWindow)
};
