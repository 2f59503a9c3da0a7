#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace manuscript
{
class Interpreter;
class Object;
using ObjectPtr = std::shared_ptr<Object>;

/** A ManuScript value: null, a boolean, an integer, a float, a string or an object. */
struct Value
{
    std::variant<std::monostate, bool, long long, double, std::string, ObjectPtr> data;

    Value() = default;
    Value (bool b)
        : data (b)
    {
    }
    Value (int i)
        : data (static_cast<long long> (i))
    {
    }
    Value (long long i)
        : data (i)
    {
    }
    Value (double d)
        : data (d)
    {
    }
    Value (std::string s)
        : data (std::move (s))
    {
    }
    Value (const char* s)
        : data (std::string (s))
    {
    }
    Value (ObjectPtr o)
        : data (std::move (o))
    {
    }
    template <typename T>
    Value (std::shared_ptr<T> o)
        : data (ObjectPtr (std::move (o)))
    {
    }

    bool isNull() const noexcept { return data.index() == 0; }
    bool isBool() const noexcept { return data.index() == 1; }
    bool isInt() const noexcept { return data.index() == 2; }
    bool isFloat() const noexcept { return data.index() == 3; }
    bool isString() const noexcept { return data.index() == 4; }
    bool isObject() const noexcept { return data.index() == 5; }
    /** Numbers and booleans (true is 1). */
    bool isNumber() const noexcept { return isBool() || isInt() || isFloat(); }

    const std::string& asString() const { return std::get<std::string> (data); }
    const ObjectPtr& asObject() const { return std::get<ObjectPtr> (data); }
    template <typename T>
    T* as() const
    {
        return isObject() ? dynamic_cast<T*> (asObject().get()) : nullptr;
    }

    /** Strings read their leading number; null and objects read 0. */
    double toDouble() const;
    long long toInt() const;
    /** Whether a number read from this value has a fractional part. */
    bool readsAsFloat() const;
    /** Numbers in their shortest decimal form, true and false as 1 and 0, null as "". */
    std::string toString() const;
    bool isTrue() const;
};

bool valuesEqual (const Value& a, const Value& b);
/** -1, 0 or 1; strings that both read as numbers compare as numbers. */
int compareValues (const Value& a, const Value& b);
/** Whether the whole text is a decimal number. */
bool isNumericText (const std::string& text);
std::string formatNumber (double d);

/** A failure inside a plug-in: the message names the plug-in, the method and the line. */
class ScriptError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/**
    Base of every object a plug-in meets: arrays, dictionaries, plug-ins and the objects of
    the fake Sibelius. Each answer is false when the object has no such member; the
    interpreter then fails with the plug-in, method and line. User properties
    ("obj._property:name") live on every object.
*/
class Object : public std::enable_shared_from_this<Object>
{
public:
    virtual ~Object() = default;
    /** The ManuScript type name ("NoteRest", "Bar", "Dictionary"...). */
    virtual std::string typeName() const = 0;
    virtual bool getProperty (Interpreter&, const std::string& name, Value& result);
    virtual bool setProperty (Interpreter&, const std::string& name, const Value& value);
    virtual bool callMethod (Interpreter&, const std::string& name, std::vector<Value>& args, Value& result);
    virtual bool getIndex (Interpreter&, const Value& index, Value& result);
    virtual bool setIndex (Interpreter&, const Value& index, const Value& value);
    /** The elements "for each" visits; false when the object cannot be iterated. */
    virtual bool getElements (Interpreter&, std::vector<Value>& elements);

    std::map<std::string, Value> userProperties;
};

/** CreateSparseArray, CreateArray and the arrays SplitString and ReadTextFile return. */
class ArrayObject : public Object
{
public:
    std::string typeName() const override { return "SparseArray"; }
    bool getProperty (Interpreter&, const std::string& name, Value& result) override;
    bool callMethod (Interpreter&, const std::string& name, std::vector<Value>& args, Value& result) override;
    bool getIndex (Interpreter&, const Value& index, Value& result) override;
    bool setIndex (Interpreter&, const Value& index, const Value& value) override;
    bool getElements (Interpreter&, std::vector<Value>& elements) override;

    std::vector<Value> items;
};

/** CreateDictionary and CreateHash: named values in the order they were first set, and
    methods set with SetMethod (called with the dictionary as their first argument). */
class DictionaryObject : public Object
{
public:
    std::string typeName() const override { return "Dictionary"; }
    bool getProperty (Interpreter&, const std::string& name, Value& result) override;
    bool setProperty (Interpreter&, const std::string& name, const Value& value) override;
    bool callMethod (Interpreter&, const std::string& name, std::vector<Value>& args, Value& result) override;
    bool getIndex (Interpreter&, const Value& index, Value& result) override;
    bool setIndex (Interpreter&, const Value& index, const Value& value) override;
    bool getElements (Interpreter&, std::vector<Value>& elements) override;

    const Value* find (const std::string& key) const;
    void set (const std::string& key, Value value);

    std::vector<std::pair<std::string, Value>> entries;

    struct BoundMethod
    {
        std::string plugin;
        std::string method;
    };
    std::map<std::string, BoundMethod> methods;
};

} // namespace manuscript
