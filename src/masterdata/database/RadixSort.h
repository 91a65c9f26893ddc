#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace ostrel {

// Sorts items by an unsigned key of `bytes` bytes, least significant byte first, keeping equal
// keys in the order given: a few linear passes where a comparison sort makes n log n calls of
// a comparator. A pass whose byte is the same in every key is left out.
template <class Item, class Key> void RadixSortStable(std::vector<Item>& items, Key key, int bytes)
{
    if (items.size() < 2) {
        return;
    }
    std::vector<Item> spare(items.size());
    for (int pass = 0; pass < bytes; ++pass) {
        const int shift = 8 * pass;
        std::array<size_t, 256> counts {};
        for (const Item& item : items) {
            ++counts[(key(item) >> shift) & 0xff];
        }
        if (counts[(key(items.front()) >> shift) & 0xff] == items.size()) {
            continue;
        }
        size_t at = 0;
        for (size_t& count : counts) {
            at += std::exchange(count, at);
        }
        for (const Item& item : items) {
            spare[counts[(key(item) >> shift) & 0xff]++] = item;
        }
        items.swap(spare);
    }
}

} // namespace ostrel
