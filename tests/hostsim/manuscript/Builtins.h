#pragma once

#include "hostsim/manuscript/Value.h"

#include <string>
#include <vector>

namespace manuscript
{
/** A global function of ManuScript (Length, Substring, CreateSparseArray...). */
using Builtin = Value (*) (Interpreter&, std::vector<Value>&);

/** The built-in of that name; null when ManuScript has none (or this interpreter lacks it). */
Builtin findBuiltin (const std::string& name);

/** Splits text at every occurrence of the delimiter; empty pieces are dropped when asked. */
std::vector<std::string> splitText (const std::string& text, const std::string& delimiter, bool dropEmpty);

} // namespace manuscript
