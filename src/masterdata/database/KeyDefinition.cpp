#include "masterdata/database/KeyDefinition.h"

#include "masterdata/database/RadixSort.h"

#include "engine/serial/Utf16.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <numeric>
#include <optional>
#include <stdexcept>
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

// A text as the sort sees it: eight of its bytes as a big-endian number (zeros past its end),
// those just after the prefix all the texts share, so that most keys are told apart by that
// number alone; its place in the packed copy; and its position among the keys.
struct PackedKey {
    uint64_t word;
    uint32_t offset;
    uint32_t size;
    uint32_t position;
};

uint64_t WordAt(std::string_view text, size_t from)
{
    uint64_t word = 0;
    size_t size = text.size() - from;
    std::memcpy(&word, text.data() + from, size < 8 ? size : 8);
    return BigEndian(word);
}

// The length of the prefix that every text shares.
size_t SharedPrefix(std::span<const TextKey> keys)
{
    std::optional<std::string_view> first;
    size_t shared = 0;
    for (const TextKey& key : keys) {
        if (!key) {
            continue;
        }
        if (!first) {
            first = *key;
            shared = key->size();
        }
        // One pass over the bytes they still share: each key costs at most that prefix.
        size_t common = std::min(shared, key->size());
        shared = static_cast<size_t>(
            std::mismatch(first->begin(), first->begin() + static_cast<std::ptrdiff_t>(common), key->begin()).first
            - first->begin());
    }
    return shared;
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
    // The texts copied side by side: comparisons that get past the number then read a compact
    // block instead of rows scattered over the table. Keys name their text by offset, so
    // nothing views the copy once it goes.
    size_t total = 0;
    for (const TextKey& key : keys) {
        total += key ? key->size() : 0;
    }
    if (total > UINT32_MAX || keys.size() > UINT32_MAX) {
        throw std::length_error("text keys too large to index");
    }
    const size_t shared = SharedPrefix(keys);
    std::string packed;
    packed.reserve(total);
    // None comes before every text, in the order given.
    std::vector<size_t> order;
    order.reserve(keys.size());
    std::vector<PackedKey> texts;
    texts.reserve(keys.size());
    bool byteOrder = true;
    for (size_t position = 0; position < keys.size(); ++position) {
        const TextKey& key = keys[position];
        if (!key) {
            order.push_back(position);
            continue;
        }
        texts.push_back({WordAt(*key, shared), static_cast<uint32_t>(packed.size()), static_cast<uint32_t>(key->size()),
            static_cast<uint32_t>(position)});
        packed.append(*key);
        byteOrder = byteOrder && ByteOrderIsOrdinal(*key);
    }
    auto text = [&packed](const PackedKey& key) { return std::string_view(packed).substr(key.offset, key.size); };
    if (byteOrder) {
        // Plain byte order is then the ordinal order. Sorting by the number keeps equal
        // numbers in position order; only their runs still need the rest of their texts.
        auto rest = [&](const PackedKey& a, const PackedKey& b) {
            if (a.size <= shared + 8 || b.size <= shared + 8) {
                return a.size < b.size;
            }
            return CompareBytes(text(a).substr(shared + 8), text(b).substr(shared + 8)) < 0;
        };
        // Keys often arrive in order already, which one pass detects.
        if (std::is_sorted(texts.begin(), texts.end(), [&](const PackedKey& a, const PackedKey& b) {
                return a.word != b.word ? a.word < b.word : rest(a, b);
            })) {
            for (const PackedKey& key : texts) {
                order.push_back(key.position);
            }
            return order;
        }
        RadixSortStable(
            texts, [](const PackedKey& key) { return key.word; }, 8);
        for (auto run = texts.begin(); run != texts.end();) {
            auto end = std::find_if(run, texts.end(), [&](const PackedKey& key) { return key.word != run->word; });
            if (end - run > 1) {
                std::stable_sort(run, end, rest);
            }
            run = end;
        }
    } else {
        std::stable_sort(texts.begin(), texts.end(), [&](const PackedKey& a, const PackedKey& b) {
            return engine::serial::CompareOrdinal(text(a), text(b)) < 0;
        });
    }
    for (const PackedKey& key : texts) {
        order.push_back(key.position);
    }
    return order;
}

} // namespace ostrel
