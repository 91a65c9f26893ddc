#pragma once

#include <string>
#include <string_view>

// RFC 3986 escaping of data: A-Z a-z 0-9 "-" "." "_" "~" stay, every other byte of the UTF-8
// text becomes "%" and two upper-case hexadecimal digits. For query keys and values.
namespace engine::serial::PercentEscape {

std::string Escape(std::string_view text);

// Appends one byte as "%" and two upper-case hexadecimal digits.
void AppendEscapedByte(std::string& out, unsigned char byte);

} // namespace engine::serial::PercentEscape
