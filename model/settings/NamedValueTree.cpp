/*
 * Reads and writes state trees as XML files. Loading takes the file's text through parseTreeText,
 * which rejects unfit text, to treeFromXml; saving turns the tree into text and replaces the file.
 * A failed read comes back as an invalid tree, and both load and loadUiStateXml test for that
 * before they replace the caller's tree.
 */
#include "model/settings/NamedValueTree.h"

#include "model/Identifiers.h"
#include "model/utils/LenientText.h"
#include "model/utils/TextFiles.h"
#include "platform/Paths.h"

namespace model
{

juce::File NamedValueTree::getFile() const
{
    return platform::getPaths().getTempFolder().getChildFile (name);
}

bool NamedValueTree::load()
{
    auto loaded = readTreeFile (getFile());
    if (!loaded.isValid())
        return false;

    // Points this record at the new tree; copies of the record made earlier go on holding the old
    // one.
    tree = loaded;
    return true;
}

bool NamedValueTree::save() const
{
    const auto file = getFile();
    const auto folder = file.getParentDirectory();

    // The write does not create a missing folder, so it has to exist by then.
    if (folder.getFullPathName().isEmpty() || !folder.isDirectory())
        folder.createDirectory();

    return writeTreeFile (file, tree);
}

namespace
{
bool hasProcessingInstructionAfterDeclaration (const juce::String& text)
{
    auto body = text.trimStart();
    // Skips a leading declaration up to its "?>". The check is a plain text search, so a "<?"
    // inside a comment also rejects the text.
    if (body.startsWith ("<?"))
        body = body.fromFirstOccurrenceOf ("?>", false, false);

    return body.contains ("<?");
}

// Like juce::ValueTree::fromXml, but text between elements, which no tree has, is skipped
// instead of failing an assertion and adding an invalid child.
juce::ValueTree treeFromXml (const juce::XmlElement& xml)
{
    juce::ValueTree tree (xml.getTagName());
    // Attribute values arrive as text, so a property saved as the number 3 is read back as the
    // string "3".
    for (int i = 0; i < xml.getNumAttributes(); ++i)
        tree.setProperty (xml.getAttributeName (i), xml.getAttributeValue (i), nullptr);

    for (const auto* child : xml.getChildIterator())
        if (! child->isTextElement())
            tree.appendChild (treeFromXml (*child), nullptr);

    return tree;
}
} // namespace

juce::ValueTree parseTreeText (const juce::String& text)
{
    if (text.isEmpty() || hasProcessingInstructionAfterDeclaration (text))
        return {};

    const auto xml = juce::XmlDocument::parse (text);
    if (xml == nullptr || xml->getTagName().isEmpty())
        return {};

    return treeFromXml (*xml);
}

juce::ValueTree readTreeFile (const juce::File& file)
{
    return parseTreeText (utils::loadFileAsTextLeniently (file));
}

juce::String treeFileText (const juce::ValueTree& tree)
{
    return tree.isValid() ? tree.toXmlString() : juce::String();
}

bool writeTreeFile (const juce::File& file, const juce::ValueTree& tree, bool ownerOnly)
{
    // A copy, so that ownerOnly does not change the shared settings options.
    auto options = utils::settingsFileOptions;
    options.ownerOnly = ownerOnly;
    return utils::replaceFileWithText (file, treeFileText (tree), options);
}

juce::String getWebSocketSessionToken (const juce::ValueTree& appState)
{
    return appState.getProperty (ids::webSocketSessionToken).toString();
}

juce::File getUiStateXmlFile()
{
    return platform::getPaths().getTempFolder().getChildFile ("uiState.xml");
}

void loadUiStateXml (juce::ValueTree& tree)
{
    if (auto loaded = readTreeFile (getUiStateXmlFile()); loaded.isValid())
        tree = loaded;
}

void saveUiStateXml (juce::ValueTree tree)
{
    writeTreeFile (getUiStateXmlFile(), tree);
}

} // namespace model
