#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace gui
{

// Asks the user for a folder without blocking: the callback gets the folder chosen, or an
// empty file when the dialog was cancelled. Deleting the chooser closes its dialog.
class FolderChooser
{
public:
    using Done = std::function<void (const juce::File& folder)>;

    virtual ~FolderChooser() = default;
    virtual void chooseFolder (const juce::String& title, const juce::File& startFolder, Done done) = 0;
};

// The operating system's folder dialog, unless a test replaced the maker.
std::unique_ptr<FolderChooser> makeFolderChooser();

// Replaces how folder choosers are made and hands back the maker it replaces; an empty
// maker brings back the system's dialog.
using FolderChooserMaker = std::function<std::unique_ptr<FolderChooser>()>;
FolderChooserMaker setFolderChooserMaker (FolderChooserMaker maker);

} // namespace gui
