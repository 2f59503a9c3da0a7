#pragma once

#include "platform/Paths.h"

namespace platform
{

// Crash reports. A fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) or
// std::terminate writes a text report (what happened, the faulting address, the stack) to
// "tsl_crash_log.dmp" in the log folder, overwriting an older one, leaves a mark for the
// next start and lets the process end by the same signal. Nothing is shown from the failing
// process: the next start asks takePendingCrashAlert and shows the alert.

inline const juce::String crashAlertTitle { "Oops! TSL encountered an error and needs to close." };
inline const juce::String crashAlertOpenLogButton { "Open Log File Location" }; // result 1
inline const juce::String crashAlertCloseButton { "Close" }; // result 0
inline const juce::String supportEmailAddress { "support@quorvane.example" };

juce::String getCrashAlertText();

// The report file in the log folder; creates the folder when it is missing.
juce::File getCrashDumpFile (const juce::File& logFolder = getPaths().getLogFolder());

// Installs the handlers for the whole process (replacing earlier ones). The report's path
// is fixed here, so that the handler itself only opens, writes and closes.
void installCrashHandler (const juce::File& logFolder = getPaths().getLogFolder());

// The alert text when an earlier run crashed and its alert has not been shown yet, else
// empty; the mark is cleared, so the alert is offered once.
juce::String takePendingCrashAlert (const juce::File& logFolder = getPaths().getLogFolder());

} // namespace platform
