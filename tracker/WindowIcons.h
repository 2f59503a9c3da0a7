#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The pictures of the tracker window's own buttons and notice, drawn here at their sizes.
namespace tracker::icons
{

// 12 x 13: a white cross.
juce::Image createCloseIcon();
// A frame of size x size: 12 (normal), 14 (hovered); 21 shows two stacked frames (restore).
juce::Image createMaximizeIcon (int size);
inline constexpr int maximizeIconSize = 12;
inline constexpr int maximizeHoverIconSize = 14;
inline constexpr int fullScreenIconSize = 21;
// 57 x 52: an amber warning triangle with an exclamation mark.
juce::Image createNoticeIcon();

// SVG texts with a 20 x 20 view box: curved arrows turning left (undo) and right (redo).
extern const char* const undoSvg;
extern const char* const redoSvg;

// A drawable parsed from one of the SVG texts above.
std::unique_ptr<juce::Drawable> createDrawable (const char* svgText);

} // namespace tracker::icons
