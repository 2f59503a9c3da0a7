/*
 * Converts and compares the values that scripts handle, and implements the arrays and dictionaries
 * they build. Conversions switch on the index of the held alternative, and text goes through the
 * two number readers at the top, one lenient and one strict. Equality settles null and objects
 * itself and leaves the rest to the ordering function. Object methods return whether they handled
 * the request and hand their answer back through a reference; the interpreter passed to them
 * raises script errors and runs methods that a dictionary has bound to plug-ins.
 */
#include "hostsim/manuscript/Value.h"

#include "hostsim/manuscript/Interpreter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace manuscript
{
namespace
{
// The leading decimal number of a text (leading spaces, a sign, digits, a fraction).
double leadingNumber (const std::string& text, bool* hasFraction = nullptr)
{
    // Trailing text is ignored, so "12abc" gives 12, and text with no number at its start gives 0.
    const char* start = text.c_str();
    char* end = nullptr;
    const auto number = std::strtod (start, &end);
    if (hasFraction != nullptr)
    {
        // Only the characters that were read count, and the value itself must not be whole: "2.5"
        // has a fraction, while "2.0" and "1e3" do not.
        const std::string read (start, static_cast<std::size_t> (end - start));
        *hasFraction = read.find_first_of (".eE") != std::string::npos && number != std::floor (number);
    }
    return end == start ? 0.0 : number;
}
} // namespace

std::string formatNumber (double d)
{
    // Whole numbers print without a decimal point, so 3.0 becomes "3". The size limit keeps the
    // cast within the range of long long; anything else, such as 0.5 or 1e20, takes the general
    // format below.
    if (std::isfinite (d) && d == std::floor (d) && std::fabs (d) < 1e15)
        return std::to_string (static_cast<long long> (d));
    char text[32];
    std::snprintf (text, sizeof (text), "%.15g", d);
    return text;
}

// Stricter than leadingNumber: the entire text must be a number, so "12abc" and "12 " fail here
// although both convert to 12.
bool isNumericText (const std::string& text)
{
    if (text.empty())
        return false;
    const char* start = text.c_str();
    char* end = nullptr;
    std::strtod (start, &end);
    // strtod also takes hexadecimal, "inf" and "nan" and skips leading spaces; the letter search
    // and the space test rule these out. "1e3" still passes.
    return end != start && *end == '\0' && text.find_first_of ("xXnNiI") == std::string::npos && ! std::isspace (static_cast<unsigned char> (text[0]));
}

double Value::toDouble() const
{
    switch (data.index())
    {
        case 1:
            return std::get<bool> (data) ? 1.0 : 0.0;
        case 2:
            return static_cast<double> (std::get<long long> (data));
        case 3:
            return std::get<double> (data);
        case 4:
            return leadingNumber (asString());
        default:
            return 0.0;
    }
}

long long Value::toInt() const
{
    if (isInt())
        return std::get<long long> (data);
    return static_cast<long long> (toDouble());
}

// A held float counts even when it is whole, but text counts only if its leading number has a
// fraction: 2.0 yields true, "2.0" false.
bool Value::readsAsFloat() const
{
    if (isFloat())
        return true;
    if (! isString())
        return false;
    bool hasFraction = false;
    leadingNumber (asString(), &hasFraction);
    return hasFraction;
}

std::string Value::toString() const
{
    switch (data.index())
    {
        case 1:
            return std::get<bool> (data) ? "1" : "0";
        case 2:
            return std::to_string (std::get<long long> (data));
        case 3:
            return formatNumber (std::get<double> (data));
        case 4:
            return asString();
        case 5:
            // An object converts to its type name, not to its contents.
            return asObject()->typeName();
        default:
            return {};
    }
}

bool Value::isTrue() const
{
    switch (data.index())
    {
        case 1:
            return std::get<bool> (data);
        case 2:
            return std::get<long long> (data) != 0;
        case 3:
            return std::get<double> (data) != 0.0;
        case 4:
            return asString() == "true" || (isNumericText (asString()) && toDouble() != 0.0);
        case 5:
            return true;
        default:
            return false;
    }
}

bool valuesEqual (const Value& a, const Value& b)
{
    // Null is settled first because compareValues would read it as 0; here null equals null and
    // nothing else, not even 0.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    // Objects are equal only when they are the same object; two arrays with the same items differ.
    if (a.isObject() || b.isObject())
        return a.isObject() && b.isObject() && a.asObject() == b.asObject();
    return compareValues (a, b) == 0;
}

// Returns -1, 0 or 1. Values compare as numbers unless a text that is not numeric takes part.
int compareValues (const Value& a, const Value& b)
{
    const auto numeric = [] (const Value& v)
    { return v.isNumber() || v.isNull() || (v.isString() && isNumericText (v.asString())); };

    // Two texts compare by characters unless both are numeric: "10" against "9" gives 1 as
    // numbers, but "10" against "9a" gives -1 as text.
    if (a.isString() && b.isString() && ! (numeric (a) && numeric (b)))
        return a.asString() < b.asString() ? -1 : (a.asString() == b.asString() ? 0 : 1);
    // With one such text and a value of another kind, both sides become text: 5 against "abc"
    // compares "5" with "abc" and gives -1.
    if ((a.isString() && ! numeric (a)) || (b.isString() && ! numeric (b)))
    {
        const auto left = a.toString();
        const auto right = b.toString();
        return left < right ? -1 : (left == right ? 0 : 1);
    }
    // Comparing as integers keeps large neighbouring values apart that could round to the same
    // double.
    if (a.isInt() && b.isInt())
    {
        const auto x = a.toInt();
        const auto y = b.toInt();
        return x < y ? -1 : (x == y ? 0 : 1);
    }
    const auto x = a.toDouble();
    const auto y = b.toDouble();
    return x < y ? -1 : (x == y ? 0 : 1);
}

//==============================================================================
bool Object::getProperty (Interpreter&, const std::string&, Value&) { return false; }
// These defaults refuse each request by returning false and leave the result untouched; a subclass
// overrides those it supports.
bool Object::setProperty (Interpreter&, const std::string&, const Value&) { return false; }
bool Object::callMethod (Interpreter&, const std::string&, std::vector<Value>&, Value&) { return false; }
bool Object::getIndex (Interpreter&, const Value&, Value&) { return false; }
bool Object::setIndex (Interpreter&, const Value&, const Value&) { return false; }
bool Object::getElements (Interpreter&, std::vector<Value>&) { return false; }

//==============================================================================
bool ArrayObject::getProperty (Interpreter&, const std::string& name, Value& result)
{
    if (name == "Length" || name == "NumChildren")
    {
        result = static_cast<long long> (items.size());
        return true;
    }
    return false;
}

bool ArrayObject::callMethod (Interpreter& interpreter, const std::string& name, std::vector<Value>& args, Value& result)
{
    if (name == "Push")
    {
        for (auto& arg : args)
            items.push_back (std::move (arg));
        result = static_cast<long long> (items.size());
        return true;
    }
    if (name == "Pop")
    {
        // On an empty array the result keeps whatever the caller put in it.
        if (! items.empty())
        {
            result = items.back();
            items.pop_back();
        }
        return true;
    }
    if (name == "Reverse")
    {
        std::reverse (items.begin(), items.end());
        return true;
    }
    if (name == "Concat")
    {
        for (const auto& arg : args)
            if (const auto* other = arg.as<ArrayObject>())
                items.insert (items.end(), other->items.begin(), other->items.end());
        return true;
    }
    if (name == "Clear")
    {
        items.clear();
        return true;
    }
    (void) interpreter;
    return false;
}

bool ArrayObject::getIndex (Interpreter& interpreter, const Value& index, Value& result)
{
    const auto i = index.toInt();
    // fail does not return, so the casts below never see a negative index.
    if (i < 0)
        interpreter.fail ("array index " + index.toString() + " is negative");
    // Reading past the end gives a default Value and does not grow the array.
    result = static_cast<std::size_t> (i) < items.size() ? items[static_cast<std::size_t> (i)] : Value();
    return true;
}

bool ArrayObject::setIndex (Interpreter& interpreter, const Value& index, const Value& value)
{
    const auto i = index.toInt();
    if (i < 0 || i > 10000000)
        interpreter.fail ("array index " + index.toString() + " is out of range");
    // Writing past the end fills the gap with default values: index 5 in an array of two makes it
    // six long. The limit above bounds this growth.
    if (static_cast<std::size_t> (i) >= items.size())
        items.resize (static_cast<std::size_t> (i) + 1);
    items[static_cast<std::size_t> (i)] = value;
    return true;
}

bool ArrayObject::getElements (Interpreter&, std::vector<Value>& elements)
{
    elements = items;
    return true;
}

//==============================================================================
const Value* DictionaryObject::find (const std::string& key) const
{
    // A linear search. The returned pointer refers into entries, so use it before they change.
    for (const auto& entry : entries)
        if (entry.first == key)
            return &entry.second;
    return nullptr;
}

void DictionaryObject::set (const std::string& key, Value value)
{
    // Replacing a value in place keeps the key unique and at its first position, which fixes the
    // order of GetKeys and GetValues.
    for (auto& entry : entries)
    {
        if (entry.first == key)
        {
            entry.second = std::move (value);
            return;
        }
    }
    entries.emplace_back (key, std::move (value));
}

bool DictionaryObject::getProperty (Interpreter&, const std::string& name, Value& result)
{
    // Stored keys come first, so an entry named "Length" hides the count. An unknown name yields a
    // default Value and still returns true; PropertyExists tells the two cases apart.
    if (const auto* value = find (name))
        result = *value;
    else if (name == "Length" || name == "Count")
        result = static_cast<long long> (entries.size());
    else if (name == "Type")
        result = typeName();
    else
        result = Value();
    return true;
}

bool DictionaryObject::setProperty (Interpreter&, const std::string& name, const Value& value)
{
    set (name, value);
    return true;
}

bool DictionaryObject::callMethod (Interpreter& interpreter, const std::string& name, std::vector<Value>& args, Value& result)
{
    // Bound methods are looked up before the built-in ones, so binding "GetKeys" replaces the
    // built-in for this dictionary.
    if (const auto bound = methods.find (name); bound != methods.end())
    {
        // The dictionary goes in front as the receiver: a call with argument 3 reaches the plug-in
        // as (dictionary, 3). shared_from_this requires the dictionary to be owned by a
        // shared_ptr.
        args.insert (args.begin(), Value (shared_from_this()));
        result = interpreter.callBound (bound->second.plugin, bound->second.method, std::move (args));
        return true;
    }
    // Arguments the script left out read as default values, so the built-ins need no count checks.
    const auto argument = [&] (std::size_t i)
    { return i < args.size() ? args[i] : Value(); };

    if (name == "SetMethod")
    {
        const auto* plugin = argument (1).as<PluginObject>();
        if (plugin == nullptr)
            interpreter.fail ("SetMethod needs a plug-in object as its second argument");
        // Takes the name to bind, the plug-in object and its method name. Names are stored rather
        // than pointers, and binding the same name again replaces the earlier target.
        methods[argument (0).toString()] = { plugin->name, argument (2).toString() };
        return true;
    }
    if (name == "PropertyExists")
        result = find (argument (0).toString()) != nullptr;
    else if (name == "MethodExists")
        result = methods.count (argument (0).toString()) > 0;
    else if (name == "RemoveKey")
    {
        const auto key = argument (0).toString();
        // Removing an absent key changes nothing.
        std::erase_if (entries, [&] (const auto& entry)
                       { return entry.first == key; });
    }
    else if (name == "GetKeys" || name == "GetValues")
    {
        auto array = std::make_shared<ArrayObject>();
        for (const auto& entry : entries)
            array->items.push_back (name == "GetKeys" ? Value (entry.first) : entry.second);
        result = array;
    }
    else
        return false;
    return true;
}

bool DictionaryObject::getIndex (Interpreter& interpreter, const Value& index, Value& result)
{
    // Indexes become text keys, so 1, 1.0 and "1" reach the same entry, and the built-in property
    // names work as indexes too.
    return getProperty (interpreter, index.toString(), result);
}

bool DictionaryObject::setIndex (Interpreter&, const Value& index, const Value& value)
{
    set (index.toString(), value);
    return true;
}

bool DictionaryObject::getElements (Interpreter&, std::vector<Value>& elements)
{
    // Hands out copies of the values without their keys, in entry order, replacing what the list
    // held.
    elements.clear();
    for (const auto& entry : entries)
        elements.push_back (entry.second);
    return true;
}

} // namespace manuscript
