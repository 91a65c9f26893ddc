#pragma once

#include <any>
#include <cstdint>
#include <optional>
#include <string>

namespace ostrel {

// Conversions of a parameter value as a number: any integer or floating-point type (rounded
// to the nearest, ties to even), a boolean (0 or 1), a decimal text, none (0), or a wire
// value of those kinds. A text that is no number throws std::invalid_argument; a value out
// of range, std::out_of_range; a value of any other type, std::invalid_argument.
int64_t ConvertToInt64(const std::any& value);
int32_t ConvertToInt32(const std::any& value);

// The value as text when it holds one (std::string, a text literal or a wire text).
std::optional<std::string> ParameterText(const std::any& value);

} // namespace ostrel
