#pragma once

#include <string>
#include <string_view>

namespace ostrel {

// What the two data-transfer dialogs accept, lengths in UTF-16 code units.
class DataTransferRules {
public:
    static constexpr size_t TakeOverCodeLength = 8;
    static constexpr size_t MinPasswordLength = 4;
    static constexpr size_t MaxPasswordLength = 16;

    // Every line feed removed, wherever it stands; carriage returns stay.
    static std::string Chomp(std::string_view text);
    static bool IsValidPassword(std::string_view password);
    // The take-over dialog's OK: a code of exactly eight units and a valid password.
    static bool IsValidTakeOver(std::string_view takeOverCode, std::string_view password);
};

} // namespace ostrel
