/*
 * Builds the argument text of the two pedal actions: each getArgs reads its state when called,
 * collects the values under their names and leaves the formatting to formatNamedArgs.
 */
#include "tools/pedalmap/PdmActions.h"

namespace
{
juce::String flagText (bool flag)
{
    return flag ? "1" : "0";
}
} // namespace

juce::String PdmActionApply::getArgs()
{
    // Lives on the stack although its type is reference-counted, so no juce::var may take hold of
    // it.
    juce::DynamicObject args;
    args.setProperty ("pedaling", pdm::pedalingToText (state.getPedaling()));
    args.setProperty ("spell", flagText (state.getSpell()));
    args.setProperty ("writeGlissWord", flagText (state.getWriteGlissWord()));
    args.setProperty ("beams", pdm::beamsToText (static_cast<int> (state.getBeams())));
    args.setProperty ("slur", flagText (state.getSlur()));
    args.setProperty ("lineType", pdm::lineTypeToText (static_cast<int> (state.getLineType())));
    args.setProperty ("writePlayback", flagText (state.getWritePlayback()));
    args.setProperty ("noSpellFirstNoteBeams", flagText (state.getNoSpellFirstNoteBeams()));
    return products::formatNamedArgs (args);
}

juce::String PdmActionInsertDiagram::getArgs()
{
    juce::DynamicObject args;
    args.setProperty ("pedaling", pdm::pedalingToText (state.getPedaling()));
    return products::formatNamedArgs (args);
}
