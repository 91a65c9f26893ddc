#include "masterdata/database/KeyDefinition.h"

#include "engine/serial/Utf16.h"

namespace ostrel {

int KeyTraits<TextKey>::Compare(const TextKey& a, const TextKey& b)
{
    if (!a || !b) {
        return static_cast<int>(a.has_value()) - static_cast<int>(b.has_value());
    }
    return engine::serial::CompareOrdinal(*a, *b);
}

bool KeyTraits<TextKey>::ByteOrderIsOrdinal(std::string_view text)
{
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0xEE) {
            return false;
        }
    }
    return true;
}

} // namespace ostrel
