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

// Begins finding the installed typefaces on a thread of its own: first the font files of the
// families that stand in for the Windows ones (a few files, found by name), so that the first
// window needing a font finds them ready; then, a second after the start or as soon as it is
// wanted, JUCE's list of every installed typeface (it reads every font file of the system).
// Call it on the message thread before anything uses a font; later calls do nothing, and so
// does a call on a single processor.
void startFindingInstalledTypefaces();

// Ends a search begun by startFindingInstalledTypefaces before JUCE shuts down, which deletes
// the list the search fills: a list not begun yet is not read, one being read is waited for.
void finishFindingInstalledTypefaces();

// Waits for JUCE's list of installed typefaces (making it when no search is under way). The
// list is not thread-safe: call this before anything that reads it, such as
// juce::Font::findAllTypefaceNames or a typeface JUCE makes for a system font.
void waitForInstalledTypefaceList();

// juce::Font::findAllTypefaceNames, once the list is ready.
juce::StringArray findInstalledTypefaceNames();

// For a font on a stand-in family (by its installed name), the typeface that
// juce::Typeface::createSystemTypefaceFor (font) would give, made from the family's font files
// without JUCE's list; null when those files were not found (JUCE's own is needed then).
juce::Typeface::Ptr createTypefaceFromFontFiles (const juce::Font& font);

// The same as juce::Font::getDefaultTypefaceForFont (font) would give: a style the family
// lacks becomes its first one.
juce::Typeface::Ptr createTypefaceFromFontFilesForStyleOf (const juce::Font& font);

// The installed typeface used for a family the program names: "Tahoma" and "Segoe UI" get
// a proportional sans-serif, "Consolas" a monospaced face. Other names come back unchanged.
juce::String getSubstituteTypefaceName (const juce::String& familyName);

} // namespace gui
