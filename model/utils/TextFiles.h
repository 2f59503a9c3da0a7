#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace utils
{

// Returns the text with every LF that is not already preceded by CR written as CR LF;
// CR LF pairs and lone CRs stay as they are.
juce::String withCrlfLineEnds (const juce::String& text);

struct FileWriteOptions
{
    // Waits until the new content is on the disk before it replaces the target, so that a
    // crash of the machine leaves the old file or the new one, never an empty one. Settings
    // and state files want this; mailbox files, which the host reads at once, do not.
    bool flushToDisk = false;
    // The temporary file is created readable by its owner only (mode 0600), so the content
    // is never readable by others, not even while it is written.
    bool ownerOnly = false;
};

// For settings and state files.
inline constexpr FileWriteOptions settingsFileOptions { true, false };

// Writes the text as the whole content of the target (UTF-8, no byte-order mark, CR LF
// line ends) through a hidden temporary sibling (".<name>_temp<hex>.<extension>") that
// then replaces the target, so the target is either the old file or the complete new one.
// Returns false when the target could not be replaced (missing or read-only folder): it
// then stays as it was.
bool replaceFileWithText (const juce::File& target, const juce::String& text, FileWriteOptions options = {});

// Deletes the temporary siblings that replaceFileWithText leaves behind when the process
// is killed while writing, in the folder and its sub-folders. Returns how many went.
// Ones changed within the minimum age stay: another process may be writing them (the host
// side shares the mailbox folder).
int removeLeftoverTempFiles (const juce::File& folder, juce::RelativeTime minimumAge = juce::RelativeTime::minutes (1));

// Test seam: called with the temporary file once its content is written, just before it
// replaces the target. Empty by default.
void setBeforeReplaceHook (std::function<void (const juce::File& tempFile)> hook);

} // namespace utils
