/*
 * Opens folder dialogs through one replaceable maker kept in a static: makeFolderChooser calls the
 * maker while one is set and otherwise returns a chooser built on JUCE's FileChooser, which
 * reports its result later through the callback.
 */
#include "gui/FolderChooser.h"

#include <utility>

namespace gui
{

namespace
{
class NativeFolderChooser final : public FolderChooser
{
public:
    void chooseFolder (const juce::String& title, const juce::File& startFolder, Done done) override
    {
        // Kept as a member because launchAsync returns at once and the dialog lasts only as long
        // as this object; another call replaces it and so closes the earlier dialog.
        chooser = std::make_unique<juce::FileChooser> (title, startFolder, "*", true);
        chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                              [done = std::move (done)] (const juce::FileChooser& finished)
                              {
                                  if (done)
                                      done (finished.getResult());
                              });
    }

private:
    std::unique_ptr<juce::FileChooser> chooser;
};

FolderChooserMaker& replacedMaker()
{
    static FolderChooserMaker maker;
    return maker;
}
} // namespace

std::unique_ptr<FolderChooser> makeFolderChooser()
{
    if (const auto& maker = replacedMaker())
        return maker();
    return std::make_unique<NativeFolderChooser>();
}

FolderChooserMaker setFolderChooserMaker (FolderChooserMaker maker)
{
    return std::exchange (replacedMaker(), std::move (maker));
}

} // namespace gui
