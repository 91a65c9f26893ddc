#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ostrel {

// A text key views the row's own text; none orders before every text.
using TextKey = std::optional<std::string_view>;

// The relation table's primary key: (StoryId, DictionaryWordId).
using StoryDictionaryWordKey = std::pair<int32_t, int32_t>;

enum class KeyOrder { Numeric, OrdinalText, Pair };

template <class Key> struct KeyTraits;

template <> struct KeyTraits<int32_t> {
    static constexpr KeyOrder Order = KeyOrder::Numeric;
    static int Compare(int32_t a, int32_t b) { return (a > b) - (a < b); }
    static std::string ToText(int32_t key) { return std::to_string(key); }
};

namespace detail {
inline uint64_t BigEndian(uint64_t value)
{
    if constexpr (std::endian::native == std::endian::little) {
        return __builtin_bswap64(value);
    } else {
        return value;
    }
}
} // namespace detail

template <> struct KeyTraits<TextKey> {
    static constexpr KeyOrder Order = KeyOrder::OrdinalText;
    static int Compare(const TextKey& a, const TextKey& b);
    // True when the text holds no byte from 0xEE up. Among such texts UTF-8 byte order is
    // the UTF-16 code-unit order: only U+E000..U+FFFF against supplementary characters
    // (lead bytes EE/EF against F0..F4) order differently.
    static bool ByteOrderIsOrdinal(std::string_view text);
    // Plain byte order, eight bytes a step: index building compares texts a great many times.
    static int CompareBytes(std::string_view a, std::string_view b)
    {
        size_t common = a.size() < b.size() ? a.size() : b.size();
        size_t i = 0;
        for (; i + 8 <= common; i += 8) {
            uint64_t x = 0;
            uint64_t y = 0;
            std::memcpy(&x, a.data() + i, 8);
            std::memcpy(&y, b.data() + i, 8);
            if (x != y) {
                return detail::BigEndian(x) < detail::BigEndian(y) ? -1 : 1;
            }
        }
        for (; i < common; ++i) {
            if (a[i] != b[i]) {
                return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]) ? -1 : 1;
            }
        }
        return (a.size() > b.size()) - (a.size() < b.size());
    }

    // None reads as an empty text, as in the messages that show keys.
    static std::string ToText(const TextKey& key) { return key ? std::string(*key) : std::string(); }
};

template <> struct KeyTraits<StoryDictionaryWordKey> {
    static constexpr KeyOrder Order = KeyOrder::Pair;
    static int Compare(const StoryDictionaryWordKey& a, const StoryDictionaryWordKey& b)
    {
        int first = KeyTraits<int32_t>::Compare(a.first, b.first);
        return first != 0 ? first : KeyTraits<int32_t>::Compare(a.second, b.second);
    }
    static std::string ToText(const StoryDictionaryWordKey& key)
    {
        return "(" + std::to_string(key.first) + ", " + std::to_string(key.second) + ")";
    }
};

// One key of a table: its name, how to read it from a row, whether it is unique, and the
// record properties it is made of (two for the pair key).
template <class RowType, class KeyType> struct KeyDefinition {
    using Row = RowType;
    using Key = KeyType;

    std::string_view name;
    Key (*select)(const Row&);
    bool unique;
    std::array<std::string_view, 2> properties;

    constexpr KeyDefinition(std::string_view keyName, Key (*selector)(const Row&), bool isUnique)
        : name(keyName), select(selector), unique(isUnique), properties {keyName, {}}
    {
    }
    constexpr KeyDefinition(std::string_view keyName, Key (*selector)(const Row&), bool isUnique,
        std::array<std::string_view, 2> keyProperties)
        : name(keyName), select(selector), unique(isUnique), properties(keyProperties)
    {
    }
};

inline constexpr bool Unique = true;
inline constexpr bool NonUnique = false;

} // namespace ostrel
