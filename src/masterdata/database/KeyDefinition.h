#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

template <> struct KeyTraits<TextKey> {
    static constexpr KeyOrder Order = KeyOrder::OrdinalText;
    static int Compare(const TextKey& a, const TextKey& b);
    // The positions of keys in their stable ordinal order: rows with equal keys keep the
    // order given. Index building orders many texts, so this is the fast path for it.
    static std::vector<size_t> StableOrder(std::span<const TextKey> keys);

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
