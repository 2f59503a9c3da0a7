#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace model
{

// Orderings of model nodes. Every sorted list of the model is kept in ascending order of
// one of them: bars by "id", track bars by "barId", curve nodes and tempo points by
// "barId" and then "pos".

// Negative, zero or positive: by "barId" when the two stored bar ids differ, else by "pos".
int compareByPoser (const juce::ValueTree& a, const juce::ValueTree& b);

bool lessById (const juce::ValueTree& a, const juce::ValueTree& b);
bool lessByBarId (const juce::ValueTree& a, const juce::ValueTree& b);

// a's "barId" is smaller, or equal with a smaller "pos".
bool isBeforeByBarAndPos (const juce::ValueTree& a, const juce::ValueTree& b);

// Re-orders the children of a node, without an undo manager; the node's listeners hear of
// every child that moves. Only the stable form keeps equal children in their order.
void sortChildrenByPoser (juce::ValueTree node, bool stable = false);
void sortChildrenById (juce::ValueTree node);
void sortChildrenByBarId (juce::ValueTree node);

} // namespace model
