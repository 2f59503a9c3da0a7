/*
 * Leaves all parsing to juce::String, so failure looks the same as zero.
 */
#include "gui/StringToFloat.h"

float stringToFloat (juce::String text)
{
    return text.getFloatValue();
}
