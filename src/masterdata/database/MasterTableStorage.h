#pragma once

#include "masterdata/database/KeyDefinition.h"
#include "masterdata/database/RadixSort.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace ostrel {

// The rows of one table and the orders its keys search in, built once and then only read.
// Schema names the row type and `Keys`: the primary key first, then the secondary keys.
// The rows stay in the order given (the file stores them by primary key); each secondary
// key gets a stably sorted array of row references, so rows with equal keys stay in
// primary-key order.
template <class Schema> class MasterTableStorage {
    using KeyTuple = std::remove_cvref_t<decltype(Schema::Keys)>;

public:
    using Row = typename Schema::Row;
    static constexpr size_t KeyCount = std::tuple_size_v<KeyTuple>;
    template <size_t K> using KeyOf = typename std::tuple_element_t<K, KeyTuple>::Key;
    using PrimaryKey = KeyOf<0>;
    static constexpr bool HasIntegerPrimaryKey = std::is_same_v<PrimaryKey, int32_t>;

    explicit MasterTableStorage(std::vector<Row> sortedRows) : _rows(std::move(sortedRows))
    {
        auto& primary = _indexes[0];
        primary.reserve(_rows.size());
        for (const Row& row : _rows) {
            primary.push_back(&row);
        }
        if constexpr (HasIntegerPrimaryKey) {
            auto& ids = _intKeys[0];
            ids.reserve(_rows.size());
            for (const Row& row : _rows) {
                ids.push_back(std::get<0>(Schema::Keys).select(row));
            }
            bool strictlyAscending
                = std::adjacent_find(ids.begin(), ids.end(), [](int32_t a, int32_t b) { return a >= b; }) == ids.end();
            if (strictlyAscending && !ids.empty()) {
                BuildIdSlots();
            }
        }
        BuildSecondary(std::make_index_sequence<KeyCount> {});
    }
    MasterTableStorage(const MasterTableStorage&) = delete;
    MasterTableStorage& operator=(const MasterTableStorage&) = delete;

    const std::vector<Row>& Rows() const { return _rows; }
    std::ptrdiff_t Size() const { return static_cast<std::ptrdiff_t>(_rows.size()); }

    // The rows in key K's order.
    template <size_t K> const Row* const* Index() const { return _indexes[K].data(); }

    // The primary order is the row array itself, one indirection fewer than its index.
    template <size_t K> const Row* RowAt(std::ptrdiff_t position) const
    {
        if constexpr (K == 0) {
            return _rows.data() + position;
        } else {
            return Index<K>()[position];
        }
    }

    template <size_t K> KeyOf<K> KeyAt(std::ptrdiff_t position) const
    {
        if constexpr (std::is_same_v<KeyOf<K>, int32_t>) {
            return _intKeys[K][position];
        } else {
            return std::get<K>(Schema::Keys).select(*Index<K>()[position]);
        }
    }

    // With strictly ascending ids every search finds the same row, so the exact look-up,
    // the one the screens call most, may use an open-addressing hash of id to position.
    bool HasIdHash() const { return !_idSlots.empty(); }
    // The position of the id, or -1; only when HasIdHash().
    std::ptrdiff_t HashedIdPosition(int32_t key) const
    {
        const auto* slots = _idSlots.data();
        const uint32_t mask = static_cast<uint32_t>(_idSlots.size() - 1);
        for (uint32_t slot = IdSlotOf(key, _idShift);; slot = (slot + 1) & mask) {
            if (slots[slot].position < 0 || slots[slot].id == key) {
                return slots[slot].position;
            }
        }
    }

private:
    struct IdSlot {
        int32_t id;
        int32_t position; // -1: empty
    };

    static uint32_t IdSlotOf(int32_t id, uint32_t shift) { return (static_cast<uint32_t>(id) * 0x9E3779B9u) >> shift; }

    // At most half full, so probe runs stay short.
    void BuildIdSlots()
    {
        const std::vector<int32_t>& ids = _intKeys[0];
        uint32_t bits = 1;
        while ((size_t {1} << bits) < ids.size() * 2) {
            ++bits;
        }
        _idShift = 32 - bits;
        _idSlots.assign(size_t {1} << bits, {0, -1});
        const uint32_t mask = (uint32_t {1} << bits) - 1;
        for (size_t position = 0; position < ids.size(); ++position) {
            uint32_t slot = IdSlotOf(ids[position], _idShift);
            while (_idSlots[slot].position >= 0) {
                slot = (slot + 1) & mask;
            }
            _idSlots[slot] = {ids[position], static_cast<int32_t>(position)};
        }
    }

    template <size_t... K> void BuildSecondary(std::index_sequence<K...>) { ((K == 0 ? void() : SortIndex<K>()), ...); }

    template <size_t K> void SortIndex()
    {
        using Key = KeyOf<K>;
        constexpr auto select = std::get<K>(Schema::Keys).select;
        auto& index = _indexes[K];
        index.reserve(_rows.size());
        if constexpr (std::is_same_v<Key, TextKey>) {
            std::vector<TextKey> keys;
            keys.reserve(_rows.size());
            for (const Row& row : _rows) {
                keys.push_back(select(row));
            }
            for (size_t position : KeyTraits<TextKey>::StableOrder(keys)) {
                index.push_back(&_rows[position]);
            }
        } else if constexpr (std::is_same_v<Key, int32_t>) {
            // Each key with its row's position in one number, ordered as the pair (key, position),
            // the position settling ties as a stable sort would.
            std::vector<uint64_t> keyed;
            keyed.reserve(_rows.size());
            for (size_t position = 0; position < _rows.size(); ++position) {
                uint32_t biased = static_cast<uint32_t>(select(_rows[position])) ^ 0x80000000u;
                keyed.push_back((uint64_t {biased} << 32) | position);
            }
            // Keys often arrive in order already, which one pass detects.
            if (!std::is_sorted(keyed.begin(), keyed.end())) {
                // The positions ascend, so a stable sort on the key alone orders the pairs.
                RadixSortStable(
                    keyed, [](uint64_t entry) { return entry >> 32; }, 4);
            }
            auto& keys = _intKeys[K];
            keys.reserve(keyed.size());
            for (uint64_t entry : keyed) {
                index.push_back(&_rows[static_cast<uint32_t>(entry)]);
                keys.push_back(static_cast<int32_t>(static_cast<uint32_t>(entry >> 32) ^ 0x80000000u));
            }
        } else {
            std::vector<std::pair<Key, const Row*>> keyed;
            keyed.reserve(_rows.size());
            for (const Row& row : _rows) {
                keyed.emplace_back(select(row), &row);
            }
            // Rows lie in primary-key order, so their addresses settle ties as a stable sort would.
            auto less = [](const auto& a, const auto& b) {
                int order = KeyTraits<Key>::Compare(a.first, b.first);
                return order != 0 ? order < 0 : a.second < b.second;
            };
            // Keys often arrive in order already, which one pass detects.
            if (!std::is_sorted(keyed.begin(), keyed.end(), less)) {
                std::sort(keyed.begin(), keyed.end(), less);
            }
            for (const auto& entry : keyed) {
                index.push_back(entry.second);
            }
        }
    }

    std::vector<Row> _rows;
    std::array<std::vector<const Row*>, KeyCount> _indexes;
    // Every integer key side by side in its index's order, so searches compare without
    // visiting rows; number 0 holds the ids.
    std::array<std::vector<int32_t>, KeyCount> _intKeys;
    std::vector<IdSlot> _idSlots;
    uint32_t _idShift = 0;
};

} // namespace ostrel
