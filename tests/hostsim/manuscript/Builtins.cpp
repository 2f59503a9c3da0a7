/*
 * Implements ManuScript's global functions as plain C++ functions of one signature, which
 * findBuiltin() looks up by name. Each receives the interpreter and its evaluated arguments and
 * returns a Value. Arguments are read through arg(), so a call with too few of them reads an empty
 * Value instead of running past the end. Texts are byte strings in UTF-8, so lengths and positions
 * count bytes, not characters. Wrong use is reported through the interpreter's fail().
 */
#include "hostsim/manuscript/Builtins.h"

#include "hostsim/manuscript/Interpreter.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace manuscript
{
namespace
{
// The result may refer to the shared static value, so it is const and stays valid after the call.
const Value& arg (const std::vector<Value>& args, std::size_t i)
{
    static const Value none;
    return i < args.size() ? args[i] : none;
}

std::shared_ptr<ArrayObject> arrayOf (std::vector<Value> items)
{
    auto array = std::make_shared<ArrayObject>();
    array->items = std::move (items);
    return array;
}

// Picks the number of bytes by the size of the code and spreads its bits over them, six to each
// following byte. 0xE9 becomes C3 A9, and 0x20AC becomes E2 82 AC.
std::string encodeUtf8 (long long code)
{
    std::string out;
    const auto c = static_cast<unsigned long> (code);
    if (c < 0x80)
        out += static_cast<char> (c);
    else if (c < 0x800)
    {
        out += static_cast<char> (0xC0 | (c >> 6));
        out += static_cast<char> (0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char> (0xE0 | (c >> 12));
        out += static_cast<char> (0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char> (0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char> (0xF0 | (c >> 18));
        out += static_cast<char> (0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char> (0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char> (0x80 | (c & 0x3F));
    }
    return out;
}

Value addToPluginsMenu (Interpreter& interpreter, std::vector<Value>& args)
{
    // Without a running method there is no current plug-in, and the entry is added under an empty
    // name.
    const auto* frame = interpreter.currentFrame();
    const auto pluginName = frame != nullptr ? interpreter.currentPluginName() : std::string();
    const auto method = arg (args, 1).toString();
    // The method is checked only when a plug-in of that name is found; otherwise the entry goes in
    // unchecked.
    if (auto* plugin = interpreter.findPlugin (pluginName); plugin != nullptr && plugin->findMethod (method) == nullptr)
        interpreter.fail ("AddToPluginsMenu names the method " + method + ", which " + pluginName + " does not have");
    interpreter.addMenuEntry ({ pluginName, arg (args, 0).toString(), method });
    return {};
}

// The arguments become the items in their order, so a call without arguments gives an empty array.
Value createSparseArray (Interpreter&, std::vector<Value>& args) { return arrayOf (args); }

Value createDictionary (Interpreter& interpreter, std::vector<Value>& args)
{
    // An odd count would leave a name without its value.
    if (args.size() % 2 != 0)
        interpreter.fail ("CreateDictionary takes pairs of a name and a value");
    auto dictionary = std::make_shared<DictionaryObject>();
    // CreateDictionary("a", 1, "b", 2) sets "a" to 1 and "b" to 2, from left to right.
    for (std::size_t i = 0; i + 1 < args.size(); i += 2)
        dictionary->set (args[i].toString(), args[i + 1]);
    return dictionary;
}

Value substring (Interpreter&, std::vector<Value>& args)
{
    const auto text = arg (args, 0).toString();
    // Start and length are cut to the text, so substr() cannot throw. For "Sample" with start 4
    // and length 10, start stays 4 and length becomes 2, which gives "le". Without a length the
    // rest of the text is taken.
    const auto start = std::clamp<long long> (arg (args, 1).toInt(), 0, static_cast<long long> (text.size()));
    auto length = args.size() > 2 ? arg (args, 2).toInt() : static_cast<long long> (text.size());
    length = std::clamp<long long> (length, 0, static_cast<long long> (text.size()) - start);
    return text.substr (static_cast<std::size_t> (start), static_cast<std::size_t> (length));
}

Value length (Interpreter&, std::vector<Value>& args) { return static_cast<long long> (arg (args, 0).toString().size()); }

Value charAt (Interpreter&, std::vector<Value>& args)
{
    const auto text = arg (args, 0).toString();
    const auto i = arg (args, 1).toInt();
    // A position outside the text gives an empty text, not an error.
    return i >= 0 && static_cast<std::size_t> (i) < text.size() ? text.substr (static_cast<std::size_t> (i), 1) : std::string();
}

Value chr (Interpreter&, std::vector<Value>& args) { return encodeUtf8 (arg (args, 0).toInt()); }

Value asc (Interpreter&, std::vector<Value>& args)
{
    const auto text = arg (args, 0).toString();
    // Read as an unsigned byte, so a byte above 0x7F gives 128 to 255 and not a negative number.
    // An empty text gives 0.
    return text.empty() ? 0LL : static_cast<long long> (static_cast<unsigned char> (text[0]));
}

Value joinStrings (Interpreter& interpreter, std::vector<Value>& args)
{
    const auto* array = arg (args, 0).as<ArrayObject>();
    // The loop below uses the array without another check, so it relies on fail() not returning.
    if (array == nullptr)
        interpreter.fail ("JoinStrings needs an array");
    std::string joined;
    // The delimiter goes before each item but the first: "a", "b", "c" with "-" give "a-b-c".
    for (std::size_t i = 0; i < array->items.size(); ++i)
        joined += (i > 0 ? arg (args, 1).toString() : std::string()) + array->items[i].toString();
    return joined;
}

Value splitString (Interpreter& interpreter, std::vector<Value>& args)
{
    const auto delimiter = arg (args, 1).toString();
    // splitText() would find an empty delimiter at the same place again and again and never end.
    if (delimiter.empty())
        interpreter.fail ("SplitString needs a delimiter");
    std::vector<Value> pieces;
    for (auto& piece : splitText (arg (args, 0).toString(), delimiter, arg (args, 2).isTrue()))
        pieces.emplace_back (std::move (piece));
    return arrayOf (std::move (pieces));
}

Value lower (Interpreter&, std::vector<Value>& args)
{
    auto text = arg (args, 0).toString();
    // Works byte by byte. The cast is needed because std::tolower is not defined for negative
    // values other than EOF. In the "C" locale only ASCII letters change, so multi-byte characters
    // stay whole.
    for (auto& c : text)
        c = static_cast<char> (std::tolower (static_cast<unsigned char> (c)));
    return text;
}

Value upper (Interpreter&, std::vector<Value>& args)
{
    auto text = arg (args, 0).toString();
    for (auto& c : text)
        c = static_cast<char> (std::toupper (static_cast<unsigned char> (c)));
    return text;
}

// Texts are kept as UTF-8 throughout, so the conversions keep the text.
Value sameText (Interpreter&, std::vector<Value>& args) { return arg (args, 0).toString(); }

Value isNumeric (Interpreter&, std::vector<Value>& args)
{
    const auto& value = arg (args, 0);
    // Accepts a number or a text that reads as one.
    return value.isNumber() || (value.isString() && isNumericText (value.asString()));
}

Value isObject (Interpreter&, std::vector<Value>& args) { return arg (args, 0).isObject(); }

Value strToInt (Interpreter&, std::vector<Value>& args) { return arg (args, 0).toInt(); }
Value strToFloat (Interpreter&, std::vector<Value>& args) { return arg (args, 0).toDouble(); }

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. RoundUp and RoundDown go by direction
// instead, so -2.5 gives -2 and -3.
Value round (Interpreter&, std::vector<Value>& args) { return static_cast<long long> (std::llround (arg (args, 0).toDouble())); }
Value roundUp (Interpreter&, std::vector<Value>& args) { return static_cast<long long> (std::ceil (arg (args, 0).toDouble())); }
Value roundDown (Interpreter&, std::vector<Value>& args) { return static_cast<long long> (std::floor (arg (args, 0).toDouble())); }

Value absolute (Interpreter&, std::vector<Value>& args)
{
    const auto& value = arg (args, 0);
    // A value that reads as a float keeps its fraction; others stay whole numbers.
    if (value.readsAsFloat())
        return std::fabs (value.toDouble());
    return std::llabs (value.toInt());
}

// When both compare equal, Min and Max return the first argument.
Value minimum (Interpreter&, std::vector<Value>& args) { return compareValues (arg (args, 0), arg (args, 1)) <= 0 ? arg (args, 0) : arg (args, 1); }
Value maximum (Interpreter&, std::vector<Value>& args) { return compareValues (arg (args, 0), arg (args, 1)) >= 0 ? arg (args, 0) : arg (args, 1); }
Value squareRoot (Interpreter&, std::vector<Value>& args) { return std::sqrt (arg (args, 0).toDouble()); }

Value trace (Interpreter& interpreter, std::vector<Value>& args)
{
    interpreter.addTrace (arg (args, 0).toString());
    return {};
}

// Never returns a value: the exception leaves the calls in progress until something catches
// PluginStopped.
Value stopPlugin (Interpreter&, std::vector<Value>&) { throw PluginStopped(); }
} // namespace

// "a,,b" split at "," gives "a", "" and "b", or just "a" and "b" with dropEmpty. The delimiter
// must not be empty.
std::vector<std::string> splitText (const std::string& text, const std::string& delimiter, bool dropEmpty)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;)
    {
        const auto at = text.find (delimiter, start);
        auto piece = text.substr (start, at == std::string::npos ? std::string::npos : at - start);
        if (! (dropEmpty && piece.empty()))
            pieces.push_back (std::move (piece));
        // The piece after the last delimiter is added before this return, so "a," ends with an
        // empty piece and an empty text gives one empty piece, unless dropEmpty is set.
        if (at == std::string::npos)
            return pieces;
        start = at + delimiter.size();
    }
}

// Names match with their exact case. Some share a function, such as CreateArray and
// CreateSparseArray. The table is built at the first call and kept.
Builtin findBuiltin (const std::string& name)
{
    static const std::unordered_map<std::string, Builtin> builtins {
        { "AddToPluginsMenu", addToPluginsMenu },
        { "CreateSparseArray", createSparseArray },
        { "CreateArray", createSparseArray },
        { "CreateDictionary", createDictionary },
        { "CreateHash", createDictionary },
        { "Substring", substring },
        { "Length", length },
        { "CharAt", charAt },
        { "Chr", chr },
        { "UnicodeChar", chr },
        { "Asc", asc },
        { "JoinStrings", joinStrings },
        { "SplitString", splitString },
        { "Lower", lower },
        { "Upper", upper },
        { "utf8", sameText },
        { "ascii", sameText },
        { "IsNumeric", isNumeric },
        { "IsObject", isObject },
        { "StrToInt", strToInt },
        { "StrToFloat", strToFloat },
        { "Round", round },
        { "RoundUp", roundUp },
        { "RoundDown", roundDown },
        { "Abs", absolute },
        { "Min", minimum },
        { "Max", maximum },
        { "Sqrt", squareRoot },
        { "Trace", trace },
        { "StopPlugin", stopPlugin },
        { "ExitPlugin", stopPlugin },
    };
    const auto found = builtins.find (name);
    return found != builtins.end() ? found->second : nullptr;
}

} // namespace manuscript
