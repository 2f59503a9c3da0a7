/*
 * Builds the window titles and option texts from the shared values. The titles copy hostAppName at
 * the moment of the call, so a later change of that name needs another updateScoreWindowTitles.
 */
#include "model/ProgramConstants.h"

namespace program
{

void updateScoreWindowTitles (const juce::String& scoreTitle)
{
    scoreWindowTitle = scoreTitle + " - " + hostAppName;
    scoreWindowTitleModified = scoreTitle + "* - " + hostAppName;
}

juce::String hostAppNameForExecutable (const juce::String& executablePath)
{
    return executablePath.contains ("Sibelius 7.5") ? "Sibelius 7.5" : "Sibelius";
}

namespace stemsExportOptionValues
{
juce::String bitRateValue (int kilobitsPerSecond)
{
    return juce::String (kilobitsPerSecond) + bitRateSuffix;
}
} // namespace stemsExportOptionValues

} // namespace program
