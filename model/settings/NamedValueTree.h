#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace model
{

// A state tree and the name of its XML file in the program's temp folder. A plain record:
// copies share the same tree.
struct NamedValueTree
{
    juce::ValueTree tree;
    juce::String name;

    // <program folder>/temp/<name>.
    juce::File getFile() const;

    // Replaces tree by the file's content (listeners attached to tree stay attached). True
    // when a root element was read; otherwise tree is unchanged. A damaged file is left
    // as it is.
    bool load();
    // Writes tree (the empty text for an invalid tree), creating the temp folder when it
    // is missing. True when the file was replaced.
    bool save() const;
};

// The tree an XML text holds, or an invalid tree when it holds no XML element. Processing
// instructions are only accepted as the leading declaration: juce::XmlDocument never
// returns on one that stands among an element's content, and no tree we write has one.
juce::ValueTree parseTreeText (const juce::String& text);
// The tree stored in an XML file, or an invalid tree when the file is missing or holds no
// XML element.
juce::ValueTree readTreeFile (const juce::File& file);
// The tree's XML text (declaration, CR LF line ends, long attribute lists wrapped), or ""
// for an invalid tree.
juce::String treeFileText (const juce::ValueTree& tree);
// Replaces the file with treeFileText, on the disk before the old one goes; false when it
// could not be written. With ownerOnly the file is never readable by others.
bool writeTreeFile (const juce::File& file, const juce::ValueTree& tree, bool ownerOnly = false);

// The application state's "webSocketSessionToken" property; "" when missing.
juce::String getWebSocketSessionToken (const juce::ValueTree& appState);

// The editor's UI-state tree in <program folder>/temp/"uiState.xml". Loading leaves the
// tree as it was when the file is missing or damaged; saving does not create the folder.
void loadUiStateXml (juce::ValueTree& tree);
void saveUiStateXml (juce::ValueTree tree);
juce::File getUiStateXmlFile();

} // namespace model
