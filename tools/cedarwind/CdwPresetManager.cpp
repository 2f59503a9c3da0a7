/*
 * Lets the user switch between the factory and the custom preset, and load, create or edit the
 * custom preset file. The preferences tree is the shared state: buttons and actions write the mode
 * or the file path into it, and the widget and its label listen to it to update what they show.
 * Creating a preset runs from the dialog's text through a file name inside the presets folder to
 * the written file, and only then to the preferences. Work that may finish later, such as choosing
 * a file or deleting a closed dialog, holds a weak reference because the widget may be gone by
 * then.
 */
#include "tools/cedarwind/CdwPresetManager.h"

#include "gui/Fonts.h"
#include "model/utils/TextFiles.h"
#include "platform/DesktopOpen.h"
#include "products/AppBridge.h"

namespace cdw
{

namespace
{
const juce::Colour titleInk { 0xfff2d3a5 };
const juce::Colour dialogTitleInk { 0xffefd09a };
const juce::Colour dialogBackground { 0xffbc4211 };

// The file name at the end of a path (either separator), without its last
// extension. The path comes from the preferences file, so it is not trusted to
// be absolute.
juce::String presetNameOf (const juce::String& path)
{
    // A missing separator leaves the text whole, so both steps can run on any path:
    // "C:\sets\low.a.txt" passes the first unchanged and leaves the second as "low.a.txt".
    const auto name = path.fromLastOccurrenceOf ("/", false, false)
                          .fromLastOccurrenceOf ("\\", false, false);
    // Just the last extension goes, so "low.a.txt" becomes "low.a".
    return name.containsChar ('.') ? name.upToLastOccurrenceOf (".", false, false)
                                   : name;
}

// The file the preferences name, when it is one.
std::optional<juce::File> existingFile (const juce::String& path)
{
    // juce::File expects an absolute path and asserts on others in debug builds, so the text is
    // tested before a File is made from it.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return std::nullopt;
    const juce::File file (path);
    if (! file.existsAsFile())
        return std::nullopt;
    return file;
}
} // namespace

//==============================================================================
PresetManagerCurrentLabel::PresetManagerCurrentLabel (
    CdwPreferences preferencesToShow)
    : preferences (std::move (preferencesToShow))
{
    // Listeners belong to one ValueTree object, not to the data it shares with others, so the
    // label registers through its own preferences member, which lives as long as the label does.
    preferences.getTree().addListener (this);
}

PresetManagerCurrentLabel::~PresetManagerCurrentLabel()
{
    preferences.getTree().removeListener (this);
}

// Changes the colours only: the custom preset's name stays visible, greyed, while the factory
// preset is in use.
void PresetManagerCurrentLabel::setActive (bool shouldBeActive)
{
    active = shouldBeActive;
    repaint();
}

// Read from the preferences at each paint and not stored, so a repaint is enough to show a new
// name.
juce::String PresetManagerCurrentLabel::getShownName() const
{
    return presetNameOf (preferences.getUserPresetFile());
}

void PresetManagerCurrentLabel::paint (juce::Graphics& g)
{
    const auto ink = juce::Colour (active ? 0xff111111 : 0xff383838);
    g.fillAll (juce::Colour (active ? 0xffffffff : 0xff9f9f9f));
    g.setColour (ink);
    g.drawRect (getLocalBounds(), 1);
    g.setFont (gui::getFont (26));
    g.drawText (getShownName(), getLocalBounds().reduced (3),
                juce::Justification::centredRight, true);
}

void PresetManagerCurrentLabel::valueTreePropertyChanged (
    juce::ValueTree& tree, const juce::Identifier& property)
{
    // Changes in child trees are reported to listeners of the parent as well, hence the check on
    // the tree and not just the property.
    if (tree == preferences.getTree() && property == cdw::ids::userPresetFile)
        repaint();
}

//==============================================================================
PresetManagerDialogNew::Content::Content()
{
    editor.setText ("user-preset-1", false);
    create.setText ("Create");
    create.onClick = [this]
    {
        if (onCreate)
            onCreate();
    };
    cancel.setText ("Cancel");
    cancel.onClick = [this]
    {
        if (onCancel)
            onCancel();
    };
    addAndMakeVisible (editor);
    addAndMakeVisible (create);
    addAndMakeVisible (cancel);
}

void PresetManagerDialogNew::Content::resized()
{
    // Reducing both sides by 20 gives 10-pixel margins. At a width of 400, a is 380 and the create
    // button spans 230 to 390. The clamp keeps the editor's width from going negative while the
    // content has no size yet.
    const auto a = std::max (getWidth() - 20, 0);
    const auto b = std::max (getHeight() - 20, 0);
    editor.setBounds (10, 50, a, 20);
    create.setBounds (a - 150, b - 30, 160, 40);
    cancel.setBounds (10, b - 30, 80, 40);
}

void PresetManagerDialogNew::Content::paint (juce::Graphics& g)
{
    g.setColour (dialogTitleInk);
    g.setFont (gui::getFont (25));
    g.drawText ("NEW PRESET", 10, 20, 200, 20, juce::Justification::centredLeft,
                false);
}

PresetManagerDialogNew::PresetManagerDialogNew()
    : juce::DocumentWindow ("New Preset", juce::Colour (0xffd3d3d3),
                            juce::DocumentWindow::allButtons)
{
    setUsingNativeTitleBar (true);
    // The content is a member, so the window must not delete it; false means the window does not
    // size itself to the content.
    setContentNonOwned (&content, false);
    content.onCreate = [this]
    {
        // The text is passed on as typed; getPresetFile turns it into a usable file name.
        if (onCreate)
            onCreate (content.getEditor().getText());
    };
    content.onCancel = [this]
    {
        if (onCancel)
            onCancel();
    };
}

// The member content is destroyed before the window base class, so it is detached first.
PresetManagerDialogNew::~PresetManagerDialogNew() { clearContentComponent(); }

void PresetManagerDialogNew::paint (juce::Graphics& g)
{
    g.fillAll (dialogBackground);
}

// The title bar's close button takes the same path as Cancel, leaving it to the owner to hide and
// delete the window.
void PresetManagerDialogNew::closeButtonPressed()
{
    if (onCancel)
        onCancel();
}

//==============================================================================
PresetManagerWidget::PresetManagerWidget (products::IProduct& productToServe,
                                          CdwPreferences preferencesToEdit)
    : preferences (std::move (preferencesToEdit))
    , product (productToServe)
    , label (preferences)
{
    // Each button stands for one value of the same boolean mode, so one of the two matches at any
    // time. The button is captured by reference, which holds because both are members.
    const auto bindMode = [this] (products::GadgetButton& button, bool userMode)
    {
        button.attach (
            preferences.getTree(), cdw::ids::presetMode,
            [userMode, &button] (juce::ValueTree& tree, const juce::Identifier&,
                                 bool)
            {
                CdwPreferences (tree).setPresetMode (userMode);
                // Pressing the button of the current mode changes nothing in the tree and so
                // brings no change message; the refresh keeps the button's look in step.
                button.refresh();
            },
            [userMode] (const juce::ValueTree& tree, const juce::Identifier&)
            {
                return CdwPreferences (tree).isUserMode() == userMode;
            });
    };
    factory.setText ("Factory Preset");
    factory.setCorners (true, false, false, true);
    bindMode (factory, false);
    custom.setText ("Custom Preset");
    custom.setCorners (false, true, true, false);
    bindMode (custom, true);

    load.setText ("Load Preset");
    load.onClick = [this]
    { loadPreset(); };
    createNew.setText ("Create New");
    createNew.onClick = [this]
    { showDialogNew(); };
    edit.setText ("Edit...");
    edit.onClick = [this]
    { editPreset(); };

    for (auto* child : std::initializer_list<juce::Component*> {
             &factory, &custom, &load, &createNew, &edit, &label })
        addAndMakeVisible (child);

    preferences.getTree().addListener (this);
    // The listener reports later changes only, so the stored mode is applied once by hand.
    refreshMode();
}

PresetManagerWidget::~PresetManagerWidget()
{
    preferences.getTree().removeListener (this);
}

juce::File PresetManagerWidget::getPresetsFolder() const
{
    // Created on demand at each call, so the file chooser and a new preset do not depend on an
    // earlier step having made the folder.
    const auto folder = product.getPreferencesFolder().getChildFile ("Presets");
    folder.createDirectory();
    return folder;
}

std::optional<juce::File>
PresetManagerWidget::getPresetFile (const juce::String& name) const
{
    // The typed name names a file inside the presets folder, never a path: both
    // separators split it, "." and ".." parts go, and what remains becomes a
    // legal file name.
    juce::StringArray parts;
    // The empty last argument means no quote characters, so quotation marks in a name do not keep
    // a separator from splitting it.
    parts.addTokens (name, "/\\", {});
    juce::StringArray kept;
    for (const auto& part : parts)
    {
        // Trimmed before the comparison, so " .. " is dropped like "..".
        const auto trimmed = part.trim();
        if (trimmed.isNotEmpty() && trimmed != "." && trimmed != "..")
            kept.add (trimmed);
    }

    // Control characters go after the parts are joined with "-": "../My/ Low A " keeps "My" and
    // "Low A" and gives "My-Low A".
    juce::String printable;
    for (const auto c : kept.joinIntoString ("-"))
        if (c >= 0x20 && c != 0x7f)
            printable += juce::String::charToString (c);

    // Removing illegal characters can expose spaces at the ends, hence the second trim. A name
    // such as "?" or "../.." leaves nothing and yields no file.
    const auto legal = juce::File::createLegalFileName (printable).trim();
    if (legal.isEmpty())
        return std::nullopt;
    // The product code keeps presets of different products apart, and the .txt ending matches the
    // filter used in loadPreset.
    return getPresetsFolder().getChildFile (
        legal + "." + product.getCode().toLowerCase() + "-preset.txt");
}

// Brings every control in line with the stored mode: both mode buttons, since one goes off as the
// other comes on, and the file buttons, which work in custom mode only.
void PresetManagerWidget::refreshMode()
{
    const auto userMode = preferences.isUserMode();
    factory.refresh();
    custom.refresh();
    for (auto* button : { &load, &createNew, &edit })
        button->setEnabled (userMode);
    label.setActive (userMode);
    repaint();
}

void PresetManagerWidget::loadPreset()
{
    // Kept in a member so that the chooser outlives this method while the user is still picking a
    // file.
    fileChooser = gui::makeFileChooser();
    fileChooser->chooseFileToOpen (
        "Select preset file folder...", getPresetsFolder(), "*.txt",
        [self = juce::WeakReference<PresetManagerWidget> (this)] (
            const juce::File& chosen)
        {
            // Cancelling arrives as an empty File and leaves the current preset as it was.
            if (self == nullptr || chosen == juce::File() || ! chosen.existsAsFile())
                return;
            // Only the path is stored; the label redraws through its own listener, and the mode is
            // not touched.
            self->preferences.setUserPresetFile (chosen.getFullPathName());
        });
}

void PresetManagerWidget::showDialogNew()
{
    // Replaces a dialog that is still open, so the new one starts with the default name. Its
    // callbacks may capture this directly because the widget owns the dialog.
    dialogNew = std::make_unique<PresetManagerDialogNew>();
    dialogNew->onCancel = [this]
    { closeDialogNew(); };
    dialogNew->onCreate = [this] (const juce::String& name)
    {
        createPreset (name);
    };
    dialogNew->centreWithSize (400, 200);
    dialogNew->setAlwaysOnTop (true);
    dialogNew->setVisible (true);
}

void PresetManagerWidget::closeDialogNew()
{
    if (dialogNew == nullptr)
        return;

    // The window's own button is still being clicked: hide it now, delete it afterwards (or
    // with this widget, whichever comes first).
    dialogNew->setVisible (false);
    // Moving the pointer leaves dialogNew empty, so a repeated close returns early and a new
    // dialog can be opened before the old one is deleted.
    closedDialog = std::move (dialogNew);
    juce::MessageManager::callAsync ([self = juce::WeakReference<PresetManagerWidget> (this)]
                                     {
                                         if (self != nullptr)
                                             self->closedDialog.reset(); });
}

// Each failure shows its message over the dialog and returns with the dialog still open, so the
// user can try another name.
void PresetManagerWidget::createPreset (const juce::String& name)
{
    auto* window = dialogNew.get();
    const auto file = getPresetFile (name);
    if (! file.has_value())
    {
        products::showMessageBox (cannotCreateMessage, window);
        return;
    }
    // An existing preset is not overwritten, since it may hold the user's own edits.
    if (file->existsAsFile())
    {
        products::showMessageBox (fileExistsMessage, window);
        return;
    }

    const auto text =
        getDefaultPresetText ? getDefaultPresetText() : juce::String();
    // existsAsFile is false for a folder, so a folder of that name has to be caught separately
    // here.
    if (file->isDirectory() || ! utils::replaceFileWithText (*file, text, utils::settingsFileOptions))
    {
        products::showMessageBox (cannotCreateMessage, window);
        return;
    }

    // Stored only after the write has succeeded, so a failed attempt leaves the previous preset
    // selected.
    preferences.setUserPresetFile (file->getFullPathName());
    closeDialogNew();
    platform::openInDesktop (*file);
}

void PresetManagerWidget::editPreset()
{
    // An empty or relative path, a missing file and a folder all end in the same message.
    if (const auto file = existingFile (preferences.getUserPresetFile()))
        platform::openInDesktop (*file);
    else
        products::showMessageBox (fileMissingMessage, this);
}

void PresetManagerWidget::resized()
{
    // At the drawer's width of 240, a is 220 and half is 110: the mode buttons meet at 120, and
    // the right-hand controls end at 230, 10 pixels from the edge.
    const auto a = std::max (getWidth() - 20, 0);
    const auto half = a / 2;
    factory.setBounds (10, 40, half, 40);
    custom.setBounds (half + 10, 40, half, 40);
    load.setBounds (10, 100, 80, 40);
    label.setBounds (a - 110, 100, 120, 40);
    createNew.setBounds (10, 160, 80, 40);
    edit.setBounds (a - 50, 160, 60, 20);
}

void PresetManagerWidget::paint (juce::Graphics& g)
{
    g.setColour (titleInk);
    g.setFont (gui::getFont (25));
    g.drawText ("MANAGE PRESETS", 10, 10, getWidth() - 20, 20,
                juce::Justification::centredLeft, true);
}

void PresetManagerWidget::valueTreePropertyChanged (
    juce::ValueTree& tree, const juce::Identifier& property)
{
    // Changes of the file path are left to the label, which listens for them itself.
    if (tree == preferences.getTree() && property == cdw::ids::presetMode)
        refreshMode();
}

} // namespace cdw
