/*
 * Runs script plug-ins from a folder against fake scores and hands their results back as plain
 * values or JSON. A call takes the lock, loads TSE and the named plug-in where needed, makes the
 * right score active and then enters the interpreter. A script error is caught here, logged and
 * turned into false or an empty optional. The scores, the recorded calls and the loaded plug-ins
 * are shared by all calls, so what one run leaves behind can be seen by the next.
 */
#include "hostsim/HostPlugins.h"

#include <boost/json.hpp>

#include <fstream>

namespace hostsim
{
namespace
{
// Converts arrays and objects from the inside out by calling itself for each item. JSON null
// leaves the switch and becomes the empty Value.
manuscript::Value fromJson (const boost::json::value& json)
{
    using manuscript::Value;
    switch (json.kind())
    {
        case boost::json::kind::bool_:
            return Value (json.get_bool());
        case boost::json::kind::int64:
            return Value (static_cast<long long> (json.get_int64()));
        case boost::json::kind::uint64:
            return Value (static_cast<long long> (json.get_uint64()));
        case boost::json::kind::double_:
            return Value (json.get_double());
        case boost::json::kind::string:
            return Value (std::string (json.get_string()));
        case boost::json::kind::array:
        {
            auto array = std::make_shared<manuscript::ArrayObject>();
            for (const auto& item : json.get_array())
                array->items.push_back (fromJson (item));
            return Value (manuscript::ObjectPtr (array));
        }
        case boost::json::kind::object:
        {
            auto dictionary = std::make_shared<manuscript::DictionaryObject>();
            for (const auto& member : json.get_object())
                dictionary->set (std::string (member.key()), fromJson (member.value()));
            return Value (manuscript::ObjectPtr (dictionary));
        }
        case boost::json::kind::null:
            break;
    }
    return {};
}

// The reverse of fromJson for plain values, arrays and dictionaries. An object of another type has
// no JSON form and is reduced to its type name, and what is left becomes null.
boost::json::value toJson (const manuscript::Value& value)
{
    if (value.isBool())
        return std::get<bool> (value.data);
    if (value.isInt())
        return value.toInt();
    if (value.isFloat())
        return value.toDouble();
    if (value.isString())
        return boost::json::string (value.asString());
    if (const auto* array = value.as<manuscript::ArrayObject>())
    {
        boost::json::array items;
        for (const auto& item : array->items)
            items.push_back (toJson (item));
        return items;
    }
    if (const auto* dictionary = value.as<manuscript::DictionaryObject>())
    {
        boost::json::object members;
        for (const auto& [key, item] : dictionary->entries)
            members[key] = toJson (item);
        return members;
    }
    if (value.isObject())
        return boost::json::string (value.asObject()->typeName());
    return nullptr;
}

std::string readText (const std::filesystem::path& file)
{
    // Binary mode keeps the line ends as they are, so the text can be compared with an earlier
    // reading byte for byte. A file that cannot be opened gives an empty string.
    std::ifstream in (file, std::ios::binary);
    return { std::istreambuf_iterator<char> (in), {} };
}
} // namespace

manuscript::Value valueFromJson (const std::string& json)
{
    boost::system::error_code error;
    // With an error code, bad JSON does not throw. It gives the empty Value, so the caller cannot
    // tell it from a JSON null.
    const auto parsed = boost::json::parse (json, error);
    return error ? manuscript::Value() : fromJson (parsed);
}

std::string jsonFromValue (const manuscript::Value& value) { return boost::json::serialize (toJson (value)); }

HostPlugins::HostPlugins (std::filesystem::path treeRoot, std::function<bool (const std::string&)> launcher)
    : root (std::move (treeRoot))
{
    // A score is active from the start, so getScoreChanges() has one to read before the first run.
    sibelius->activeScore = toolScore;
    sibelius->launcher = std::move (launcher);
    interpreter.setSibelius (sibelius);
}

void HostPlugins::setLog (Log log)
{
    const std::scoped_lock lock (mutex);
    logSink = std::move (log);
}

// Takes no lock, because it is called from methods that already hold it. The sink therefore runs
// while the lock is held.
void HostPlugins::log (const std::string& line) const
{
    if (logSink)
        logSink (line);
}

void HostPlugins::activateScoreFor (const std::string& pluginName)
{
    // TSL works on the editor's score and any other plug-in on the tool score. This has to come
    // before the script call, which would otherwise work on the score of the previous one.
    sibelius->activeScore = pluginName == "TSL" ? editorScore : toolScore;
}

std::shared_ptr<manuscript::FakeScore> HostPlugins::getEditorScore() const
{
    const std::scoped_lock lock (mutex);
    // The lock covers only the copying of the pointer. The score behind it is the one the scripts
    // go on using.
    return editorScore;
}

std::vector<std::string> HostPlugins::getEditorHitPointLabels() const
{
    const std::scoped_lock lock (mutex);
    std::vector<std::string> labels;
    // No hit point list counts as an empty one. The labels are copied, so the result stays valid
    // when a script changes the score later.
    if (editorScore->hitPoints != nullptr)
        for (const auto& hitPoint : editorScore->hitPoints->items)
            labels.push_back (hitPoint->label);
    return labels;
}

// An empty list means that the line was handled and caused no playback; nullopt means that loading
// or the script failed.
std::optional<std::vector<std::string>> HostPlugins::handleGuestLine (const std::string& text)
{
    const std::scoped_lock lock (mutex);
    if (! loadLocked ("TSL"))
        return std::nullopt;
    activateScoreFor ("TSL");
    // Cleared before the call, so the list returned below holds only what this line caused.
    sibelius->playbackCalls.clear();
    try
    {
        interpreter.call ("TSE", "comm_handleGuestLine", { manuscript::Value (text) });
        // Long lines are cut for the log: 61 characters become the first 60 and three dots.
        log ("TSL handled " + text.substr (0, 60) + (text.size() > 60 ? "..." : ""));
        return sibelius->playbackCalls;
    }
    catch (const manuscript::ScriptError& error)
    {
        log (std::string ("the host plug-in failed: ") + error.what());
        return std::nullopt;
    }
}

bool HostPlugins::canRun (const std::string& pluginName) const
{
    // With an empty root the paths below would be looked up in the current directory.
    if (root.empty())
        return false;
    std::error_code error;
    // The error code keeps a missing or unreachable file from throwing; it just counts as not
    // there. Whether the scripts parse shows only when they are loaded.
    return std::filesystem::is_regular_file (root / "TSE.plg", error) && std::filesystem::is_regular_file (root / (pluginName + ".plg"), error);
}

// The caller must hold the lock. TSE comes first in the list, so it is loaded before the plug-in
// that was asked for.
bool HostPlugins::loadLocked (const std::string& pluginName)
{
    try
    {
        for (const auto& name : { std::string ("TSE"), pluginName })
        {
            const auto file = root / (name + ".plg");
            std::error_code error;
            if (! std::filesystem::is_regular_file (file, error))
            {
                log ("the host plug-in " + name + ".plg is not installed");
                return false;
            }
            // Plug-ins keep their data between runs: a file is read again only when it changed.
            auto text = readText (file);
            const auto* loaded = interpreter.findPlugin (name);
            if (loaded == nullptr || loadedTexts[name] != text)
            {
                interpreter.load (name, text, file.string());
                // Stored only after load() has succeeded. If the script does not parse, the old
                // text stays and the next call tries the file again.
                loadedTexts[name] = std::move (text);
            }
        }
        return true;
    }
    catch (const manuscript::ScriptError& error)
    {
        log (std::string ("the host plug-in does not parse: ") + error.what());
        return false;
    }
}

bool HostPlugins::run (const std::string& pluginName)
{
    const std::scoped_lock lock (mutex);
    if (! loadLocked (pluginName))
        return false;
    activateScoreFor (pluginName);
    try
    {
        interpreter.call (pluginName, "Run");
        log ("the host plug-in " + pluginName + " ran");
        return true;
    }
    catch (const manuscript::ScriptError& error)
    {
        log (std::string ("the host plug-in failed: ") + error.what());
        return false;
    }
}

// The call goes through TSE.callMethod, which gets the id and the arguments as converted JSON and
// the two names as plain strings. The text "null" means that the method ran without giving a
// result, and nullopt that loading or the script failed.
std::optional<std::string> HostPlugins::callMethod (const std::string& msgIdJson, const std::string& pluginName,
                                                    const std::string& methodName, const std::string& argsJson)
{
    const std::scoped_lock lock (mutex);
    if (! loadLocked (pluginName))
        return std::nullopt;
    activateScoreFor (pluginName);
    try
    {
        const auto answer = interpreter.call ("TSE", "callMethod", { valueFromJson (msgIdJson), manuscript::Value (pluginName), manuscript::Value (methodName), valueFromJson (argsJson) });
        const auto* members = answer.as<manuscript::DictionaryObject>();
        // An answer that is not a dictionary, or one without this entry, counts as no result. The
        // pointer leads into answer, so the JSON text is made while answer is still alive.
        const auto* result = members != nullptr ? members->find ("methodRes") : nullptr;
        const auto json = jsonFromValue (result != nullptr ? *result : manuscript::Value());
        log ("TSE.callMethod ran " + pluginName + "." + methodName + ": " + json);
        return json;
    }
    catch (const manuscript::ScriptError& error)
    {
        log (std::string ("the host plug-in failed: ") + error.what());
        return std::nullopt;
    }
}

std::vector<std::string> HostPlugins::getScoreChanges() const
{
    const std::scoped_lock lock (mutex);
    // Reads the score that was made active last: after handleGuestLine() that is the editor's,
    // after running another plug-in the tool score.
    return *sibelius->activeScore->changes;
}

std::vector<std::string> HostPlugins::getMessageBoxes() const
{
    const std::scoped_lock lock (mutex);
    // Unlike the playback calls, these are not cleared before a call, so the list can cover
    // several runs.
    return sibelius->messageBoxes;
}

} // namespace hostsim
