/*
 * Checks the lengths of the names and picks the kana font size, counting UTF-16 code units, so a
 * character outside the Basic Multilingual Plane, such as 𠮷, counts as two.
 */
#include "support/NameSettingRules.h"

#include "engine/serial/Utf16.h"

namespace ostrel {
namespace {

bool LengthWithin(std::string_view text, size_t low, size_t high)
{
    const size_t length = engine::serial::Utf16Length(text);
    return length >= low && length <= high;
}

} // namespace

bool NameSettingRules::Validate(
    std::string_view kanjiSei, std::string_view kanjiMei, std::string_view kanaSei, std::string_view kanaMei)
{
    // Kana may be empty, kanji may not.
    return LengthWithin(kanjiSei, 1, 4) && LengthWithin(kanjiMei, 1, 4) && LengthWithin(kanaSei, 0, 8)
        && LengthWithin(kanaMei, 0, 8);
}

int NameSettingRules::KanaFontSize(std::string_view kanaName)
{
    return engine::serial::Utf16Length(kanaName) <= 4 ? 40 : 32;
}

} // namespace ostrel
