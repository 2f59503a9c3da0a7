/*
 * Opens the system's file dialog without blocking, or whatever chooser an installed maker
 * supplies.
 */
#include "gui/FileChooser.h"

#include <utility>

namespace gui
{

namespace
{
class NativeFileChooser final : public FileChooser
{
public:
    void chooseFileToOpen (const juce::String& title, const juce::File& startFolder, const juce::String& patterns,
                           Done done) override
    {
        // Held as a member because launchAsync returns at once and the dialog lives only as long
        // as this object. The last argument asks for the native dialog.
        chooser = std::make_unique<juce::FileChooser> (title, startFolder, patterns, true);
        chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [done = std::move (done)] (const juce::FileChooser& finished)
                              {
                                  if (done)
                                      done (finished.getResult());
                              });
    }

private:
    std::unique_ptr<juce::FileChooser> chooser;
};

FileChooserMaker& replacedMaker()
{
    static FileChooserMaker maker;
    return maker;
}
} // namespace

std::unique_ptr<FileChooser> makeFileChooser()
{
    // An empty std::function tests false, so the native chooser is the default until a maker is
    // set.
    if (const auto& maker = replacedMaker())
        return maker();
    return std::make_unique<NativeFileChooser>();
}

FileChooserMaker setFileChooserMaker (FileChooserMaker maker)
{
    // Returning the old maker lets the caller put it back later.
    return std::exchange (replacedMaker(), std::move (maker));
}

} // namespace gui
