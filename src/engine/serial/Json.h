#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

// JSON text through nlohmann-json, failures as CodecError.
namespace engine::serial::Json {

// Compact text: no whitespace anywhere, non-ASCII kept as UTF-8. A string that is not valid
// UTF-8 fails. ordered_json keeps members in insertion order; json sorts them by key.
std::string Dump(const nlohmann::json& value);
std::string Dump(const nlohmann::ordered_json& value);

// Integers come back as int64 whenever they fit (so is_number_integer and get<int64_t> agree
// for every integer a 64-bit signed reader accepts); larger ones stay unsigned. Nesting deeper
// than `maxDepth` fails instead of risking the stack in later recursive use.
nlohmann::json Parse(std::string_view text, int maxDepth = 256);

} // namespace engine::serial::Json
