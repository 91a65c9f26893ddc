#pragma once

#include <any>
#include <map>
#include <string>

namespace ostrel {

// The parameters of a screen's load step: values of any type by name. An empty std::any is
// a value that is none. Values that came from the server are engine::serial::Any.
using ParameterMap = std::map<std::string, std::any>;

} // namespace ostrel
