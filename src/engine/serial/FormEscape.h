#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>

// application/x-www-form-urlencoded escaping: A-Z a-z 0-9 "*" "-" "." "_" stay, a space
// becomes "+", every other byte of the UTF-8 text becomes "%" and two upper-case hexadecimal
// digits. Differs from PercentEscape in the space and in "~" and "*".
namespace engine::serial::FormEscape {

std::string Escape(std::string_view text);

// "key=value" pairs, each side escaped, joined by "&" in the given order.
std::string EncodeFields(std::span<const std::pair<std::string, std::string>> fields);

} // namespace engine::serial::FormEscape
