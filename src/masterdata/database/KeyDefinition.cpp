#include "masterdata/database/KeyDefinition.h"

#include "engine/serial/Utf16.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>
#include <string>

namespace ostrel {
namespace {

uint64_t BigEndian(uint64_t value)
{
    if constexpr (std::endian::native == std::endian::little) {
        return __builtin_bswap64(value);
    } else {
        return value;
    }
}

// Plain byte order, eight bytes a step.
int CompareBytes(std::string_view a, std::string_view b)
{
    size_t common = a.size() < b.size() ? a.size() : b.size();
    size_t i = 0;
    for (; i + 8 <= common; i += 8) {
        uint64_t x = 0;
        uint64_t y = 0;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if (x != y) {
            return BigEndian(x) < BigEndian(y) ? -1 : 1;
        }
    }
    for (; i < common; ++i) {
        if (a[i] != b[i]) {
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]) ? -1 : 1;
        }
    }
    return (a.size() > b.size()) - (a.size() < b.size());
}

// True when the text holds no byte from 0xEE up. Among such texts UTF-8 byte order is the
// UTF-16 code-unit order: only U+E000..U+FFFF against supplementary characters (lead bytes
// EE/EF against F0..F4) order differently.
bool ByteOrderIsOrdinal(std::string_view text)
{
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0xEE) {
            return false;
        }
    }
    return true;
}

// A key as the sort sees it: its text by place in the packed copy, and the key's position.
struct PackedKey {
    size_t offset;
    size_t size;
    size_t position;
    bool present;
};

template <class Less> void SortIfNeeded(std::vector<PackedKey>& keys, Less less)
{
    // Keys often arrive in order already, which one pass detects.
    if (!std::is_sorted(keys.begin(), keys.end(), less)) {
        std::stable_sort(keys.begin(), keys.end(), less);
    }
}

} // namespace

int KeyTraits<TextKey>::Compare(const TextKey& a, const TextKey& b)
{
    if (!a || !b) {
        return static_cast<int>(a.has_value()) - static_cast<int>(b.has_value());
    }
    return engine::serial::CompareOrdinal(*a, *b);
}

std::vector<size_t> KeyTraits<TextKey>::StableOrder(std::span<const TextKey> keys)
{
    // The texts copied side by side: comparisons then read a compact block instead of rows
    // scattered over the table. Keys name their text by offset, so nothing views the copy
    // once it goes.
    size_t total = 0;
    for (const TextKey& key : keys) {
        total += key ? key->size() : 0;
    }
    std::string packed;
    packed.reserve(total);
    std::vector<PackedKey> sorted;
    sorted.reserve(keys.size());
    bool byteOrder = true;
    for (size_t position = 0; position < keys.size(); ++position) {
        const TextKey& key = keys[position];
        sorted.push_back({packed.size(), key ? key->size() : 0, position, key.has_value()});
        if (key) {
            packed.append(*key);
            byteOrder = byteOrder && ByteOrderIsOrdinal(*key);
        }
    }
    auto text = [&packed](const PackedKey& key) { return std::string_view(packed).substr(key.offset, key.size); };
    if (byteOrder) {
        // Plain byte order is then the ordinal order, and far cheaper to compare.
        SortIfNeeded(sorted, [&](const PackedKey& a, const PackedKey& b) {
            return a.present && b.present ? CompareBytes(text(a), text(b)) < 0 : !a.present && b.present;
        });
    } else {
        SortIfNeeded(sorted, [&](const PackedKey& a, const PackedKey& b) {
            return a.present && b.present ? engine::serial::CompareOrdinal(text(a), text(b)) < 0
                                          : !a.present && b.present;
        });
    }
    std::vector<size_t> order;
    order.reserve(sorted.size());
    for (const PackedKey& key : sorted) {
        order.push_back(key.position);
    }
    return order;
}

} // namespace ostrel
