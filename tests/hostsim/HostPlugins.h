#pragma once

#include "hostsim/manuscript/FakeSibelius.h"
#include "hostsim/manuscript/Interpreter.h"

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace hostsim
{
/**
    The host plug-ins as Sibelius runs them: "TSE.plg", the editor's "TSL.plg" and the
    tools' "TSL_*.plg" files in the root of the program's tree (the program writes its
    files there), run by the ManuScript interpreter against a fake Sibelius. The tools'
    plug-ins see a drum staff with its first bar selected (manuscript::makeDrumScore), the
    editor's the sample score (manuscript::makeSampleScore), which its edits change.

    Each call reads the files again, so a plug-in the program has just written is the one
    that runs. A plug-in that fails is logged with its plug-in, method and line. Every
    member is thread-safe.
*/
class HostPlugins
{
public:
    using Log = std::function<void (const std::string&)>;

    /** root: the tree's root; launcher: what LaunchApplication starts (the program). */
    HostPlugins (std::filesystem::path root, std::function<bool (const std::string&)> launcher);

    void setLog (Log log);

    /** Whether the tree holds "TSE.plg" and the named plug-in's file. */
    bool canRun (const std::string& pluginName) const;

    /** The user runs a plug-in from the Plug-ins menu (its "Run"); false when it failed. */
    bool run (const std::string& pluginName);

    /** The editor's host plug-in "TSL" handles one guest line (the text after "G<id>:"),
        through "TSE" as its run does, on the editor's score. The "Play" and "Stop" it asked
        of Sibelius, in order; nothing when the plug-ins failed. */
    std::optional<std::vector<std::string>> handleGuestLine (const std::string& text);

    /** The score the editor's host plug-in works on: the sample score at first. The tools'
        plug-ins work on the drum score. */
    std::shared_ptr<manuscript::FakeScore> getEditorScore() const;
    /** The labels of the editor's score's hit points, in time order. */
    std::vector<std::string> getEditorHitPointLabels() const;

    /** Sibelius Connect's "callMethod" on "TSE" with the call's arguments as JSON; the
        JSON of its answer's "methodRes", or nothing when the plug-ins failed. */
    std::optional<std::string> callMethod (const std::string& msgIdJson, const std::string& pluginName,
                                           const std::string& methodName, const std::string& argsJson);

    /** The changes the plug-ins made to the score, one line each. */
    std::vector<std::string> getScoreChanges() const;
    /** The message boxes the plug-ins showed. */
    std::vector<std::string> getMessageBoxes() const;

private:
    void log (const std::string& line) const;
    // The editor's plug-in works on its score, the tools' on theirs.
    void activateScoreFor (const std::string& pluginName);
    // Loads TSE and the plug-in; false (logged) when either is missing or does not parse.
    bool loadLocked (const std::string& pluginName);

    const std::filesystem::path root;
    mutable std::mutex mutex;
    Log logSink;
    std::shared_ptr<manuscript::FakeSibelius> sibelius = std::make_shared<manuscript::FakeSibelius>();
    std::shared_ptr<manuscript::FakeScore> toolScore = manuscript::makeDrumScore();
    std::shared_ptr<manuscript::FakeScore> editorScore = manuscript::makeSampleScore();
    manuscript::Interpreter interpreter;
    std::map<std::string, std::string> loadedTexts;
};

/** A JSON text as a ManuScript value (objects become dictionaries, arrays sparse arrays);
    null when it is no JSON. */
manuscript::Value valueFromJson (const std::string& json);
/** A ManuScript value as JSON (dictionaries become objects, arrays arrays). */
std::string jsonFromValue (const manuscript::Value& value);

} // namespace hostsim
