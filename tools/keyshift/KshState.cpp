/*
 * Keeps Keyshift's choices as properties of one shared tree: keys, intervals and modes as text,
 * switches as booleans. Getters read the tree afresh at each call and turn a missing value into a
 * default or into nothing. Setters bypass undo, and when a value really changes, the tree's
 * listeners run before the setter returns.
 */
#include "tools/keyshift/KshState.h"

#include "model/Exception.h"
#include "tools/keyshift/KshIdentifiers.h"
#include "tools/keyshift/KshKeyKnobIdentifiers.h"

KshState::KshState()
    : tree (ksh::ids::STATE)
{
}

KshState::KshState (juce::ValueTree stateTree)
    : tree (std::move (stateTree))
{
}

std::optional<KshKey> KshState::getSourceKey() const
{
    if (!tree.hasProperty (ksh::ids::sourceKey))
        return std::nullopt;

    // Only an absent property means that there is no source key; a stored text without "_" still
    // gives C major.
    return KshKey::fromText (tree[ksh::ids::sourceKey].toString());
}

void KshState::setSourceKey (const KshKey& key)
{
    tree.setProperty (ksh::ids::sourceKey, key.toString(), nullptr);
}

KshKey KshState::getSelectedKey() const
{
    if (!tree.hasProperty (ksh::ids::selectedKey))
        return {};

    return KshKey::fromText (tree[ksh::ids::selectedKey].toString());
}

void KshState::setSelectedKey (const KshKey& key)
{
    tree.setProperty (ksh::ids::selectedKey, key.toString(), nullptr);
}

std::optional<music::Interval> KshState::readInterval (const juce::Identifier& property) const
{
    if (!tree.hasProperty (property))
        return std::nullopt;

    // Text that raises a model::Exception counts as no interval; other exceptions pass on to the
    // caller.
    try
    {
        return music::Interval::fromText (tree[property].toString());
    }
    catch (const model::Exception&)
    {
        return std::nullopt;
    }
}

std::optional<music::Interval> KshState::getSelectedInterval() const
{
    return readInterval (ksh::ids::selectedInterval);
}

void KshState::setSelectedInterval (const music::Interval& interval)
{
    tree.setProperty (ksh::ids::selectedInterval, interval.toString(), nullptr);
}

void KshState::removeSelectedInterval()
{
    // Absence is how "no interval" is stored, and the knob shows it as position 0.
    tree.removeProperty (ksh::ids::selectedInterval, nullptr);
}

std::optional<music::Interval> KshState::getLastPressedInterval() const
{
    return readInterval (ksh::ids::lastPressedInterval);
}

void KshState::setLastPressedInterval (const music::Interval& interval)
{
    tree.setProperty (ksh::ids::lastPressedInterval, interval.toString(), nullptr);
}

int KshState::getKnobKeyType() const
{
    // A missing property reads as an empty text and therefore as major.
    return tree[ksh::ids::knobKeyType].toString() == "Minor" ? minorKeys : majorKeys;
}

void KshState::setKnobKeyType (int keyType)
{
    // Any other number is ignored and leaves the stored type in place.
    if (keyType == majorKeys || keyType == minorKeys)
        tree.setProperty (ksh::ids::knobKeyType, keyType == minorKeys ? "Minor" : "Major", nullptr);
}

int KshState::getTransposingMode() const
{
    return tree[ksh::ids::transposingMode].toString() == "Interval" ? intervalMode : keyMode;
}

void KshState::setTransposingMode (int mode)
{
    if (mode == keyMode || mode == intervalMode)
        tree.setProperty (ksh::ids::transposingMode, mode == intervalMode ? "Interval" : "Key", nullptr);
}

bool KshState::getTransposeWrittenSignatures() const
{
    return static_cast<bool> (tree[ksh::ids::transposeWrittenSignatures]);
}

void KshState::setTransposeWrittenSignatures (bool shouldTranspose)
{
    tree.setProperty (ksh::ids::transposeWrittenSignatures, shouldTranspose, nullptr);
}

bool KshState::getAutoPlay() const
{
    // A missing property converts to false, so auto play is off until it is set.
    return static_cast<bool> (tree[ksh::ids::autoPlay]);
}

void KshState::setAutoPlay (bool shouldPlay)
{
    tree.setProperty (ksh::ids::autoPlay, shouldPlay, nullptr);
}
