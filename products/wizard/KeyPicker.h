#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace products
{

namespace pref::general
{

// What a key picker tells the panel around it.
class IKeyPickerPanel
{
public:
    virtual ~IKeyPickerPanel() = default;

    virtual void showError (const juce::String& text) = 0;
    virtual void clearError() = 0;
};

// A box that takes the plug-in key by having it pressed: a single key without shift, ctrl
// or alt whose description is one of the allowed plug-in key names. Every key press that
// reaches it is consumed, Tab and Escape included.
class KeyPicker final : public juce::Component
{
public:
    explicit KeyPicker (IKeyPickerPanel& panel);

    const juce::String& getKeyName() const noexcept { return keyName; }
    void setKeyName (const juce::String& name);

    // What the box shows: the key name in capitals, or "..." without a key.
    juce::String getDisplayText() const;

    bool keyPressed (const juce::KeyPress& key) override;
    void paint (juce::Graphics& g) override;

    static constexpr float fontHeight = 14.0f;

private:
    juce::String keyName;
    IKeyPickerPanel& panel;
};

// The picker with the text of its last error beside it.
class KeyPickerPanel final : public IKeyPickerPanel,
                             public juce::Component
{
public:
    static constexpr int pickerWidth = 130;
    static constexpr int pickerHeight = 24;

    // The picker starts with the setting "pluginKey".
    KeyPickerPanel();

    juce::String getKeyName() const { return picker.getKeyName(); }
    // Reads "pluginKey" again.
    void reloadKeyName();

    const juce::String& getErrorText() const noexcept { return errorText; }
    KeyPicker& getPicker() noexcept { return picker; }

    void showError (const juce::String& text) override;
    void clearError() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The error stands to the right of the picker, within the panel's top 58 pixels: below
    // them the wizard has its button row.
    juce::Rectangle<int> getErrorArea() const;

private:
    KeyPicker picker { *this };
    juce::String errorText;
};

} // namespace pref::general

} // namespace products
