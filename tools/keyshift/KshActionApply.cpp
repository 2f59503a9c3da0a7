/*
 * Turns the panel's state into the argument text of one "KSH.Apply" request. getArgs writes the
 * common options first, then branches on the transposing mode: key mode sends the selected key and
 * its type, interval mode sends the interval. In interval mode a signature request also carries
 * the destination key, which getDestinationKeyName spells from the source key.
 */
#include "tools/keyshift/KshActionApply.h"

#include "model/music/Pitch.h"

KshActionApply::KshActionApply (KshState stateToSend, SubAction subActionToSend)
    : state (std::move (stateToSend))
    , subAction (subActionToSend)
{
}

juce::String KshActionApply::getSubActionText (SubAction action)
{
    switch (action)
    {
        case transposeMusic:
            return "TransposeMusic";
        case insertSignature:
            return "InsertSignature";
        case play:
            return "Play";
    }
    return {};
}

juce::String KshActionApply::getDestinationKeyName (const KshKey& source, const music::Interval& interval)
{
    const music::Pitch sourcePitch (source.getName() + "0");
    auto target = music::Pitch::fromDiatonicIndex (sourcePitch.getDiatonicIndex() + interval.getSteps(), 0);

    const auto degree = interval.getDegree();
    // The accidental is the semitones the interval needs minus those the natural letter already
    // gives. D up a major third needs 4 and F natural gives 3, so +1 makes F#; down a major third
    // needs -4 and B natural gives -3, so -1 makes Bb.
    target.setAccidental (music::qualityOffset (degree, interval.getQuality()) + music::degreeToSemitones (degree)
                          + sourcePitch.getMidiNote() - target.getMidiNote());
    return target.getNameWithoutOctave();
}

juce::String KshActionApply::getArgs()
{
    juce::DynamicObject args;
    args.setProperty ("subAction", getSubActionText (subAction));
    args.setProperty ("trWrittenSig", state.getTransposeWrittenSignatures() ? "1" : "0");
    args.setProperty ("autoPlay", state.getAutoPlay() ? "1" : "0");

    if (state.getTransposingMode() == KshState::intervalMode)
    {
        args.setProperty ("mode", "I");

        if (const auto interval = state.getSelectedInterval())
        {
            args.setProperty ("itvType", interval->getHostQualityCode());
            // Counted in letter steps, so an upward third goes out as 2.
            args.setProperty ("itvDegree", juce::String (interval->getSteps()));

            if (subAction == insertSignature)
                args.setProperty ("destKeyName", getDestinationKeyName (state.getSourceKey().value_or (KshKey {}), *interval));
        }
        else
        {
            // With no interval chosen both values go out as empty text, and destKeyName is left
            // out even for a signature.
            args.setProperty ("itvType", "");
            args.setProperty ("itvDegree", "");
        }
    }
    else
    {
        args.setProperty ("mode", "K");
        args.setProperty ("destKeyName", state.getSelectedKey().getName());
        args.setProperty ("destKeyType", state.getKnobKeyType() == KshState::minorKeys ? "Minor" : "Major");
    }

    return products::formatNamedArgs (args);
}
