/*
 * Reads and writes typed values through JUCE value trees, keeping nothing beside the tree itself.
 * A fingering travels as JSON text and a diagram size as a word, converted anew at each call, so a
 * change made through another copy shows at the next read.
 */
#include "tools/bowchart/BwcState.h"

BwcState::BwcState()
    : tree (bwc::ids::BWC_STATE)
{
}

BwcState::BwcState (juce::ValueTree stateTree)
    : tree (std::move (stateTree))
{
}

BwcFingering BwcState::getFingering() const
{
    return BwcFingering::fromJsonText (tree[bwc::ids::fingering].toString());
}

void BwcState::setFingering (const BwcFingering& fingering)
{
    tree.setProperty (bwc::ids::fingering, fingering.toJsonText(), nullptr);
}

int BwcState::getDiagramSize() const
{
    const auto text = tree[bwc::ids::diagramSize].toString();
    if (text == "Small")
        return small;
    if (text == "Big")
        return big;
    // The stored word "Default" ends here too: size 1 survives the round trip, while 7 is written
    // as "Default" and comes back as 1.
    return standard;
}

void BwcState::setDiagramSize (int size)
{
    tree.setProperty (bwc::ids::diagramSize, diagramSizeToText (size), nullptr);
}

juce::String BwcState::diagramSizeToText (int size)
{
    if (size == small)
        return "Small";
    if (size == big)
        return "Big";
    return "Default";
}

BwcLibraryState::BwcLibraryState()
    : tree (bwc::ids::STATE)
{
}

BwcLibraryState::BwcLibraryState (juce::ValueTree libraryTree)
    : tree (std::move (libraryTree))
{
}

juce::ValueTree BwcLibraryState::getItemList()
{
    return tree.getOrCreateChildWithName (bwc::ids::ITEM_LIST, nullptr);
}

juce::String BwcLibraryState::getFilterLetter() const
{
    return tree[bwc::ids::filterLetter].toString();
}

void BwcLibraryState::setFilterLetter (const juce::String& letter)
{
    tree.setProperty (bwc::ids::filterLetter, letter, nullptr);
}

juce::ValueTree BwcLibraryState::makeItem (const BwcFingering& fingering)
{
    // The item has no parent yet, so the caller has to add it to the list from getItemList to keep
    // it.
    juce::ValueTree item (bwc::ids::ITEM);
    item.setProperty (bwc::ids::storeName, fingering.getChordName(), nullptr);
    item.setProperty (bwc::ids::fingering, fingering.toJsonText(), nullptr);
    return item;
}
