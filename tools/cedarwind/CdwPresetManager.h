#pragma once

#include "gui/DarkTextEditor.h"
#include "gui/FileChooser.h"
#include "products/IProduct.h"
#include "products/gadget/GadgetButton.h"
#include "tools/cedarwind/CdwState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace cdw
{

// The name of the custom preset file, without its folder and its last
// extension; grey while the factory preset is in use.
class PresetManagerCurrentLabel final : public juce::Component,
                                        private juce::ValueTree::Listener
{
public:
    explicit PresetManagerCurrentLabel (CdwPreferences preferences);
    ~PresetManagerCurrentLabel() override;

    void setActive (bool shouldBeActive);
    bool isActive() const noexcept { return active; }
    // The text the label shows.
    juce::String getShownName() const;

    void paint (juce::Graphics& g) override;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree,
                                   const juce::Identifier& property) override;

    CdwPreferences preferences;
    bool active = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManagerCurrentLabel)
};

// The "New Preset" window: a name and "Create" or "Cancel".
class PresetManagerDialogNew final : public juce::DocumentWindow
{
public:
    class Content final : public juce::Component
    {
    public:
        Content();

        DarkTextEditor& getEditor() noexcept { return editor; }
        products::GadgetButton& getCreateButton() noexcept { return create; }
        products::GadgetButton& getCancelButton() noexcept { return cancel; }

        std::function<void()> onCreate;
        std::function<void()> onCancel;

        void paint (juce::Graphics& g) override;
        void resized() override;

    private:
        DarkTextEditor editor;
        products::GadgetButton create;
        products::GadgetButton cancel;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Content)
    };

    PresetManagerDialogNew();
    ~PresetManagerDialogNew() override;

    std::function<void()> onCancel;
    std::function<void (const juce::String& name)> onCreate;

    Content& getContent() noexcept { return content; }

    void paint (juce::Graphics& g) override;
    void closeButtonPressed() override;

private:
    Content content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManagerDialogNew)
};

// The presets drawer: the built-in table or a custom preset file, which the
// user picks, creates from the built-in text or opens in the system's editor.
class PresetManagerWidget final : public juce::Component,
                                  private juce::ValueTree::Listener
{
public:
    PresetManagerWidget (products::IProduct& product, CdwPreferences preferences);
    ~PresetManagerWidget() override;

    // The text of a new preset file; a new file is written empty while it is not
    // set.
    std::function<juce::String()> getDefaultPresetText;

    // "Presets" in the product's preferences folder, created when missing.
    juce::File getPresetsFolder() const;
    // The file a preset of that name is written to, or nothing when the name
    // holds nothing that can name a file.
    std::optional<juce::File> getPresetFile (const juce::String& name) const;

    void refreshMode();
    void loadPreset();
    void showDialogNew();
    void createPreset (const juce::String& name);
    void editPreset();

    products::GadgetButton& getFactoryButton() noexcept { return factory; }
    products::GadgetButton& getCustomButton() noexcept { return custom; }
    products::GadgetButton& getLoadButton() noexcept { return load; }
    products::GadgetButton& getCreateNewButton() noexcept { return createNew; }
    products::GadgetButton& getEditButton() noexcept { return edit; }
    PresetManagerCurrentLabel& getLabel() noexcept { return label; }
    PresetManagerDialogNew* getDialogNew() const noexcept
    {
        return dialogNew.get();
    }

    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr const char* fileExistsMessage =
        "File already exists. Please choose another name.";
    static constexpr const char* cannotCreateMessage =
        "Could not create preset file.";
    static constexpr const char* fileMissingMessage =
        "Could not find the file on disk. Please create a new one or load it "
        "again.";

private:
    void valueTreePropertyChanged (juce::ValueTree& tree,
                                   const juce::Identifier& property) override;
    void closeDialogNew();

    products::GadgetButton factory;
    products::GadgetButton custom;
    products::GadgetButton load;
    products::GadgetButton createNew;
    products::GadgetButton edit;
    CdwPreferences preferences;
    std::unique_ptr<PresetManagerDialogNew> dialogNew;
    std::unique_ptr<PresetManagerDialogNew> closedDialog;
    products::IProduct& product;
    PresetManagerCurrentLabel label;
    std::unique_ptr<gui::FileChooser> fileChooser;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetManagerWidget)
    JUCE_DECLARE_NON_COPYABLE (PresetManagerWidget)
};

} // namespace cdw
