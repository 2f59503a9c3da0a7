#pragma once

#include "products/Action.h"
#include "tools/keyshift/KshState.h"

// Keyshift's one request, "KSH.Apply", sent through the mailbox to its host plug-in. The
// argument text is read from the state when the request is sent.
class KshActionApply final : public products::Action
{
public:
    enum SubAction
    {
        transposeMusic = 0,
        insertSignature = 1,
        play = 2
    };

    KshActionApply (KshState stateToSend, SubAction subActionToSend);

    juce::String getMethodId() const override { return "KSH.Apply"; }

    // subAction, trWrittenSig, autoPlay, mode, then the mode's own values.
    juce::String getArgs() override;

    static juce::String getSubActionText (SubAction subAction);

    // The name of the key an interval away from the source key, spelled from the letter
    // the interval reaches ("F#" for D and Maj3, "Bb" for D and -Maj3).
    static juce::String getDestinationKeyName (const KshKey& source, const music::Interval& interval);

private:
    KshState state;
    SubAction subAction;
};
