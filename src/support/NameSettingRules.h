#pragma once

#include <string_view>

namespace ostrel {

// What the name setting dialog accepts, lengths in UTF-16 code units: kanji names of 1 to 4,
// kana names of up to 8.
class NameSettingRules {
public:
    static bool Validate(
        std::string_view kanjiSei, std::string_view kanjiMei, std::string_view kanaSei, std::string_view kanaMei);
    // A kana name longer than four units is drawn smaller to fit its field.
    static int KanaFontSize(std::string_view kanaName);
};

} // namespace ostrel
