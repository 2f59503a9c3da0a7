#pragma once

#include <juce_core/juce_core.h>

// The names of the program's trees: node types and property names. Each text is also the
// element or attribute name under which a tree is stored in its XML file, so every text
// here is part of a stored format and must keep its exact spelling.
//
// The constants are inline variables: in every source file that includes this header they
// are initialised before the file's own static objects, which may therefore use them.
// Two constants with the same text (here or in another header) are the same identifier.
namespace ids
{

// Node types of the score model ("SCORE" tree) and of the play-state tree ("TRANSPORT").
inline const juce::Identifier SCORE { "SCORE" };
inline const juce::Identifier SOUNDSET { "SOUNDSET" };
inline const juce::Identifier TRANSPORT { "TRANSPORT" };
inline const juce::Identifier BARLIST { "BARLIST" };
inline const juce::Identifier BAR { "BAR" };
inline const juce::Identifier TRACKLIST { "TRACKLIST" };
inline const juce::Identifier TRACK { "TRACK" };
inline const juce::Identifier TRACKBARLIST { "TRACKBARLIST" };
inline const juce::Identifier TRACKBAR { "TRACKBAR" };
inline const juce::Identifier NOTELIST { "NOTELIST" };
inline const juce::Identifier NOTE { "NOTE" };
inline const juce::Identifier CHORDFRAMELIST { "CHORDFRAMELIST" };
inline const juce::Identifier CHORDFRAME { "CHORDFRAME" };
inline const juce::Identifier CURVELIST { "CURVELIST" };
inline const juce::Identifier CURVE { "CURVE" };
inline const juce::Identifier NODE { "NODE" };
inline const juce::Identifier LEFTWINGNODELIST { "LEFTWINGNODELIST" };
inline const juce::Identifier RIGHTWINGNODELIST { "RIGHTWINGNODELIST" };
inline const juce::Identifier CORE { "CORE" };
inline const juce::Identifier LEFTWING { "LEFTWING" };
inline const juce::Identifier RIGHTWING { "RIGHTWING" };
inline const juce::Identifier CURVEPOINT { "CURVEPOINT" };
inline const juce::Identifier HITPOINTLIST { "HITPOINTLIST" };
inline const juce::Identifier HITPOINT { "HITPOINT" };

// Properties of the score model and the transport. A name carried by several node types
// is one identifier; its value type may differ from node to node.
inline const juce::Identifier activeRegion { "activeRegion" };
inline const juce::Identifier lastPoser { "lastPoser" };
inline const juce::Identifier playLineDelayMillis { "playLineDelayMillis" };
inline const juce::Identifier playStatus { "playStatus" };
inline const juce::Identifier playLinePoser { "playLinePoser" };
inline const juce::Identifier playLineMeter { "playLineMeter" };
inline const juce::Identifier playFromPoser { "playFromPoser" };
inline const juce::Identifier currentPlayStartedFrom { "currentPlayStartedFrom" };
inline const juce::Identifier timeMillis { "timeMillis" };
inline const juce::Identifier id { "id" };
inline const juce::Identifier extNumber { "extNumber" };
inline const juce::Identifier globalPos { "globalPos" };
inline const juce::Identifier length { "length" };
inline const juce::Identifier meter { "meter" };
inline const juce::Identifier name { "name" };
inline const juce::Identifier shortName { "shortName" };
inline const juce::Identifier instrumentType { "instrumentType" };
inline const juce::Identifier mute { "mute" };
inline const juce::Identifier solo { "solo" };
inline const juce::Identifier color { "color" };
inline const juce::Identifier trackId { "trackId" };
inline const juce::Identifier barId { "barId" };
inline const juce::Identifier selected { "selected" };
inline const juce::Identifier deleteRequested { "deleteRequested" };
inline const juce::Identifier type { "type" };
inline const juce::Identifier pitch { "pitch" };
inline const juce::Identifier pos { "pos" };
inline const juce::Identifier dur { "dur" };
inline const juce::Identifier vel { "vel" };
inline const juce::Identifier soundDelta { "soundDelta" };
inline const juce::Identifier useSoundDelta { "useSoundDelta" };
inline const juce::Identifier soundDur { "soundDur" };
inline const juce::Identifier useSoundDur { "useSoundDur" };
inline const juce::Identifier soundVel { "soundVel" };
inline const juce::Identifier useSoundVel { "useSoundVel" };
inline const juce::Identifier phantomIdf { "phantomIdf" };
inline const juce::Identifier index { "index" };
inline const juce::Identifier potNum { "potNum" };
inline const juce::Identifier chromaticBass { "chromaticBass" };
inline const juce::Identifier diatonicBass { "diatonicBass" };
inline const juce::Identifier pitchList { "pitchList" };
inline const juce::Identifier controlNum { "controlNum" };
inline const juce::Identifier val { "val" };
inline const juce::Identifier floatVal { "floatVal" };
inline const juce::Identifier nodeType { "nodeType" };
inline const juce::Identifier dist { "dist" };
inline const juce::Identifier label { "label" };
inline const juce::Identifier startLevel { "startLevel" };
inline const juce::Identifier reachShape { "reachShape" };
inline const juce::Identifier motionType { "motionType" };
inline const juce::Identifier spanDuration { "spanDuration" };
inline const juce::Identifier spanToPoser { "spanToPoser" };
inline const juce::Identifier muted { "muted" };
inline const juce::Identifier open { "open" };

// Application state (the tree "APP_STATE" itself is the application's own, app/AppIdentifiers.h).
inline const juce::Identifier hostVersion { "hostVersion" };
inline const juce::Identifier webSocketSessionToken { "webSocketSessionToken" };

// The editor product's state ("TSL_STATE") and UI state ("UISTATE").
inline const juce::Identifier welcomeWizardFinished { "welcomeWizardFinished" };
inline const juce::Identifier TRACKER { "TRACKER" };
inline const juce::Identifier openNearMouse { "openNearMouse" };
inline const juce::Identifier winNormalStateBounds { "winNormalStateBounds" };
inline const juce::Identifier windowState { "windowState" };
inline const juce::Identifier verticalZoom { "verticalZoom" };

// Preferences.
inline const juce::Identifier PREFERENCES { "PREFERENCES" };
inline const juce::Identifier COMM { "COMM" };
inline const juce::Identifier webSocketPort { "webSocketPort" };

inline const juce::Identifier UISTATE { "UISTATE" };

// Track styles.
inline const juce::Identifier TRACKSTYLES { "TRACKSTYLES" };
inline const juce::Identifier TRACKSTYLE { "TRACKSTYLE" };
inline const juce::Identifier trackName { "trackName" };
inline const juce::Identifier isDefault { "isDefault" };

// The editor's tempo lane.
inline const juce::Identifier TEMPO { "TEMPO" };
inline const juce::Identifier show { "show" };
inline const juce::Identifier nodeReachShape { "nodeReachShape" };
inline const juce::Identifier chompMode { "chompMode" };
inline const juce::Identifier togglePosition { "togglePosition" };
inline const juce::Identifier SNAPPING { "SNAPPING" };
inline const juce::Identifier enabled { "enabled" };
inline const juce::Identifier ticks { "ticks" };

// The editor's editing tools.
inline const juce::Identifier TOOL { "TOOL" };
inline const juce::Identifier active { "active" };
inline const juce::Identifier SNAPPROPS { "SNAPPROPS" };
inline const juce::Identifier snapTicks { "snapTicks" };

// The editor's views.
inline const juce::Identifier gridColor { "gridColor" };
inline const juce::Identifier TSL_STATE { "TSL_STATE" };
inline const juce::Identifier pianoRollVerticalZoom { "pianoRollVerticalZoom" };
inline const juce::Identifier pianoRollScrollY { "pianoRollScrollY" };
inline const juce::Identifier horizontalZoom { "horizontalZoom" };
inline const juce::Identifier scrollTicks { "scrollTicks" };
inline const juce::Identifier bpmViewRange { "bpmViewRange" };

// Reserved: defined but neither read nor written.
inline const juce::Identifier PITCHLIST { "PITCHLIST" };
inline const juce::Identifier NODESTRIPES { "NODESTRIPES" };
inline const juce::Identifier NODESTRIPE { "NODESTRIPE" };
inline const juce::Identifier nodeSrc { "nodeSrc" };
inline const juce::Identifier influenceTo { "influenceTo" };
inline const juce::Identifier MUTEDMARKS { "MUTEDMARKS" };
inline const juce::Identifier wingType { "wingType" };
inline const juce::Identifier APP { "APP" };
inline const juce::Identifier winState { "winState" };
inline const juce::Identifier TOGGLESIZEKNOB { "TOGGLESIZEKNOB" };
inline const juce::Identifier UI { "UI" };
inline const juce::Identifier toolType { "toolType" };
inline const juce::Identifier timeScrollX_ { "timeScrollX_" };
inline const juce::Identifier LANE { "LANE" };

// Shared by the tools' own state files: the root of a tool's stored state, a window's
// stored position, a stored fingering.
inline const juce::Identifier STATE { "STATE" };
inline const juce::Identifier x { "x" };
inline const juce::Identifier y { "y" };
inline const juce::Identifier fingering { "fingering" };

} // namespace ids
