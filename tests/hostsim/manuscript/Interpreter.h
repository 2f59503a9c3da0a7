#pragma once

#include "hostsim/manuscript/Value.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace manuscript
{
struct Method;
struct Frame;

/** Thrown by StopPlugin and ExitPlugin: the plug-in ends, its caller gets null. */
struct PluginStopped
{
};

/** A plug-in read from its text: its methods and data members. Parsing throws
    ScriptError naming the plug-in and the line. */
class Plugin
{
public:
    Plugin (std::string name, const std::string& text);
    ~Plugin();

    const std::string& getName() const noexcept { return name; }
    const Method* findMethod (const std::string& methodName) const;
    std::vector<std::string> getMethodNames() const;

    /** Data members: "name "value"" entries, changed by the plug-in while it runs. */
    std::unordered_map<std::string, Value> data;
    /** The full path of the plug-in's file; empty when it was loaded from a text. */
    std::string file;

private:
    std::string name;
    std::vector<std::unique_ptr<Method>> methods;
    std::unordered_map<std::string, const Method*> byName;
};

/** One "AddToPluginsMenu" of a plug-in's Initialize. */
struct MenuEntry
{
    std::string plugin;
    std::string name;
    std::string method;
};

/**
    Runs ManuScript plug-ins: loaded plug-ins call each other's methods by name
    ("TSE.SendMessage(...)"), and the global "Sibelius" is the object given with
    setSibelius (the fake object model). Not thread-safe: one caller at a time.
*/
class Interpreter
{
public:
    Interpreter();
    ~Interpreter();

    /** Parses and adds a plug-in (replacing one of that name); throws ScriptError. The
        file is where Sibelius found it (its "FileName"). */
    Plugin& load (const std::string& pluginName, const std::string& text, const std::string& file = {});
    Plugin* findPlugin (const std::string& pluginName) const;
    std::vector<std::string> getPluginNames() const;

    /** Calls a plug-in's method; throws ScriptError when the plug-in or the method is
        unknown or the method fails. */
    Value call (const std::string& pluginName, const std::string& methodName, std::vector<Value> args = {});

    void setSibelius (Value sibeliusObject) { sibelius = std::move (sibeliusObject); }
    const Value& getSibelius() const noexcept { return sibelius; }

    /** What the plug-ins' Initialize methods added to the Plug-ins menu. */
    const std::vector<MenuEntry>& getMenuEntries() const noexcept { return menuEntries; }
    /** Every Trace() text, in order. */
    const std::vector<std::string>& getTraces() const noexcept { return traces; }

    /** The object of a loaded plug-in (what "Self" and "TSE" are); null when unknown. */
    Value pluginObject (const std::string& pluginName);

    /** Calls an object's method for the interpreter's built-ins (SetMethod targets). */
    Value callBound (const std::string& pluginName, const std::string& methodName, std::vector<Value> args);

    // Used by the evaluator.
    Value invoke (const Plugin& plugin, const Method& method, std::vector<Value>& args);
    [[noreturn]] void fail (const std::string& message) const;
    Frame* currentFrame() const noexcept { return frame; }
    /** The plug-in whose method runs now; empty outside a call. */
    std::string currentPluginName() const;
    void addMenuEntry (MenuEntry entry) { menuEntries.push_back (std::move (entry)); }
    void addTrace (std::string text) { traces.push_back (std::move (text)); }
    // Argument lists are reused: a call in a loop allocates nothing.
    std::vector<Value> takeArguments();
    void returnArguments (std::vector<Value>&& arguments);

private:
    friend struct Evaluator;

    std::unordered_map<std::string, std::unique_ptr<Plugin>> plugins;
    std::unordered_map<std::string, Value> pluginObjects;
    Value sibelius;
    std::vector<MenuEntry> menuEntries;
    std::vector<std::string> traces;
    Frame* frame = nullptr;
    int depth = 0;
    std::vector<std::vector<Value>> spareArguments;
};

/** The object a plug-in is to others: its methods and data members. */
class PluginObject : public Object
{
public:
    PluginObject (std::string pluginName)
        : name (std::move (pluginName))
    {
    }
    std::string typeName() const override { return "Plugin"; }
    bool getProperty (Interpreter&, const std::string& property, Value& result) override;
    bool setProperty (Interpreter&, const std::string& property, const Value& value) override;
    bool callMethod (Interpreter&, const std::string& method, std::vector<Value>& args, Value& result) override;

    const std::string name;
};

} // namespace manuscript
