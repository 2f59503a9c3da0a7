#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace gui
{

// Asks the user for one existing file without blocking: the callback gets the file chosen,
// or an empty file when the dialog was cancelled. Deleting the chooser closes its dialog.
class FileChooser
{
public:
    using Done = std::function<void (const juce::File& file)>;

    virtual ~FileChooser() = default;
    // patterns: wildcards such as "*.txt", separated by ";".
    virtual void chooseFileToOpen (const juce::String& title, const juce::File& startFolder, const juce::String& patterns,
                                   Done done) = 0;
};

// The operating system's file dialog, unless a test replaced the maker.
std::unique_ptr<FileChooser> makeFileChooser();

// Replaces how file choosers are made and hands back the maker it replaces; an empty maker
// brings back the system's dialog.
using FileChooserMaker = std::function<std::unique_ptr<FileChooser>()>;
FileChooserMaker setFileChooserMaker (FileChooserMaker maker);

} // namespace gui
