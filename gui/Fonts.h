#pragma once

#include <juce_graphics/juce_graphics.h>

namespace gui
{

// Every font the program draws with is named by a style index, 0 to 26; each index stands
// for one use even where two give the same font. Indices outside the range give style 24's
// font (Segoe UI, regular, 12 px).
//
// The styles name Windows families (Tahoma, Segoe UI, Consolas); the font returned carries
// the installed typeface that stands in for the family (getSubstituteTypefaceName), with the
// style name and the height of the style.
juce::Font getFont (int styleIndex);

// Selects getFont (styleIndex) in g.
void setFont (juce::Graphics& g, int styleIndex);

// A new font on the display typeface that is carried inside the executable, at JUCE's
// default height. The typeface is made on first use and kept until JUCE shuts down.
juce::Font getEmbeddedFont();

// Begins listing the installed typefaces (it reads every font file of the system) on a
// thread of its own, so that the first window needing a font finds the list ready. Call it
// on the message thread before anything uses a font; later calls do nothing, and so does
// a call on a single processor.
void startFindingInstalledTypefaces();

// Waits for a search begun by startFindingInstalledTypefaces to end: before JUCE shuts down,
// which deletes the list the search fills.
void finishFindingInstalledTypefaces();

// The installed typeface used for a family the program names: "Tahoma" and "Segoe UI" get
// a proportional sans-serif, "Consolas" a monospaced face. Other names come back unchanged.
juce::String getSubstituteTypefaceName (const juce::String& familyName);

} // namespace gui
