/*
 * Decides whether typed credentials are acceptable by length alone, after the caller has stripped
 * line feeds with Chomp.
 */
#include "support/DataTransferRules.h"

#include "engine/serial/Utf16.h"

#include <algorithm>

namespace ostrel {

std::string DataTransferRules::Chomp(std::string_view text)
{
    std::string result(text);
    std::erase(result, '\n');
    return result;
}

bool DataTransferRules::IsValidPassword(std::string_view password)
{
    // Units are counted, not bytes: three kana take nine bytes in UTF-8 but count as 3, below the
    // minimum of 4.
    const size_t length = engine::serial::Utf16Length(password);
    return length >= MinPasswordLength && length <= MaxPasswordLength;
}

bool DataTransferRules::IsValidTakeOver(std::string_view takeOverCode, std::string_view password)
{
    return engine::serial::Utf16Length(takeOverCode) == TakeOverCodeLength && IsValidPassword(password);
}

} // namespace ostrel
