#pragma once

#include "masterdata/database/KeyDefinition.h"
#include "masterdata/database/KeyNotFoundError.h"
#include "masterdata/database/MasterTableBase.h"
#include "masterdata/database/MetaTable.h"
#include "masterdata/database/RangeView.h"

#include "engine/serial/Field.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace ostrel {

// The generic read-only table. Schema names the row type, the table name and class, and
// `Keys`: the primary key first, then the secondary keys in the record's declaration order.
// Key number K below counts in that tuple, so K = 0 is the primary key.
//
// The rows are kept in the order given (the file stores them by primary key); each
// secondary key gets a stably sorted copy of the row references, so rows with equal keys
// stay in primary-key order.
template <class Schema> class MasterTable : public MasterTableBase {
    using KeyTuple = std::remove_cvref_t<decltype(Schema::Keys)>;

public:
    using Row = typename Schema::Row;
    static constexpr size_t KeyCount = std::tuple_size_v<KeyTuple>;
    template <size_t K> using KeyOf = typename std::tuple_element_t<K, KeyTuple>::Key;
    using PrimaryKey = KeyOf<0>;

    static constexpr std::string_view Name = Schema::TableName;
    static constexpr auto PrimaryKeySelector = std::get<0>(Schema::Keys).select;

    explicit MasterTable(std::vector<Row> sortedData) : _data(Build(std::move(sortedData))) { }

    std::string_view TableName() const override { return Schema::TableName; }
    size_t Count() const override { return _data->rows.size(); }
    const std::vector<Row>& Rows() const { return _data->rows; }

    RangeView<Row> All() const { return Whole<0>(true); }
    RangeView<Row> AllReverse() const { return Whole<0>(false); }

    void ValidateUnique(ValidationResult& result) const override
    {
        ValidateKeys(result, std::make_index_sequence<KeyCount> {});
    }

    static MetaTable CreateMetaTable()
    {
        MetaTable meta {Row::TypeName, Schema::ClassName, Schema::TableName, {}, {}};
        std::apply([&](const auto&... field) { (meta.properties.push_back(field.name), ...); }, Row::SerialFields());
        std::apply(
            [&](const auto&... key) {
                size_t number = 0;
                (meta.indexes.push_back(MetaIndex {PropertiesOf(key), number++ == 0, key.unique,
                     KeyTraits<typename std::remove_cvref_t<decltype(key)>::Key>::Order}),
                    ...);
            },
            Schema::Keys);
        return meta;
    }

    // The position in Rows() that the exact primary-key look-up settles on, or -1.
    std::ptrdiff_t PrimaryKeyPosition(const PrimaryKey& key) const { return ExactPosition<0>(key); }

    // Keeps this table's rows alive for as long as the pointer is held. The row must be one
    // of this table's own.
    std::shared_ptr<const Row> Share(const Row& row) const
    {
        const Row* rows = _data->rows.data();
        if (std::less<>()(&row, rows) || !std::less<>()(&row, rows + _data->rows.size())) {
            throw std::invalid_argument(
                "MasterTable::Share: the row is not one of " + std::string(Schema::TableName) + "'s");
        }
        return {_data, &row};
    }

protected:
    template <size_t K> const Row& FindUnique(const KeyOf<K>& key) const
    {
        std::ptrdiff_t position = ExactPosition<K>(key);
        if (position < 0) {
            ThrowKeyNotFound<K>(key);
        }
        return *RowAt<K>(position);
    }

    template <size_t K> bool TryFindUnique(const KeyOf<K>& key, const Row*& result) const
    {
        std::ptrdiff_t position = ExactPosition<K>(key);
        result = position < 0 ? nullptr : RowAt<K>(position);
        return result != nullptr;
    }

    // The row with the key, else the nearest below (selectLower) or above; nullptr when none.
    template <size_t K> const Row* FindClosestUnique(const KeyOf<K>& key, bool selectLower) const
    {
        Nearest nearest = NearestPosition<K>(key);
        std::ptrdiff_t position = nearest.found ? nearest.lo : (selectLower ? nearest.lo : nearest.hi);
        if (position < 0 || position >= Size()) {
            return nullptr;
        }
        return Index<K>()[position];
    }

    template <size_t K> RangeView<Row> FindRangeUnique(const KeyOf<K>& min, const KeyOf<K>& max, bool ascendant) const
    {
        Nearest low = NearestPosition<K>(min);
        Nearest high = NearestPosition<K>(max);
        std::ptrdiff_t first = low.found ? low.lo : low.hi;
        std::ptrdiff_t last = high.lo;
        return View<K>(first, last, ascendant);
    }

    template <size_t K> RangeView<Row> FindMany(const KeyOf<K>& key) const
    {
        return View<K>(LowerBound<K>(key), UpperBound<K>(key) - 1, true);
    }

    // Every row of the nearest existing key: the key itself, else the one below or above.
    template <size_t K> RangeView<Row> FindClosestMany(const KeyOf<K>& key, bool selectLower) const
    {
        const Row* nearest = FindClosestUnique<K>(key, selectLower);
        if (nearest == nullptr) {
            return {};
        }
        return FindMany<K>(std::get<K>(Schema::Keys).select(*nearest));
    }

    template <size_t K> RangeView<Row> FindRangeMany(const KeyOf<K>& min, const KeyOf<K>& max, bool ascendant) const
    {
        if (KeyTraits<KeyOf<K>>::Compare(min, max) > 0) {
            return {};
        }
        return View<K>(LowerBound<K>(min), UpperBound<K>(max) - 1, ascendant);
    }

    template <size_t K> RangeView<Row> SortBy() const { return Whole<K>(true); }

private:
    struct Data {
        std::vector<Row> rows;
        std::array<std::vector<const Row*>, KeyCount> indexes;
        // Every integer key side by side in its index's order, so searches compare without
        // visiting rows; number 0 holds the ids.
        std::array<std::vector<int32_t>, KeyCount> intKeys;
        // With strictly ascending ids every search finds the same row, so the exact look-up,
        // the one the screens call most, may use an open-addressing hash of id to position.
        struct IdSlot {
            int32_t id;
            int32_t position; // -1: empty
        };
        std::vector<IdSlot> idSlots;
        uint32_t idShift = 0;
    };

    struct Nearest {
        bool found;
        std::ptrdiff_t lo; // the equal row when found
        std::ptrdiff_t hi;
    };

    static constexpr bool HasIntegerPrimaryKey = std::is_same_v<PrimaryKey, int32_t>;

    static std::shared_ptr<const Data> Build(std::vector<Row> sortedData)
    {
        auto data = std::make_shared<Data>();
        data->rows = std::move(sortedData);
        auto& primary = data->indexes[0];
        primary.reserve(data->rows.size());
        for (const Row& row : data->rows) {
            primary.push_back(&row);
        }
        if constexpr (HasIntegerPrimaryKey) {
            auto& ids = data->intKeys[0];
            ids.reserve(data->rows.size());
            for (const Row& row : data->rows) {
                ids.push_back(PrimaryKeySelector(row));
            }
            bool strictlyAscending
                = std::adjacent_find(ids.begin(), ids.end(), [](int32_t a, int32_t b) { return a >= b; }) == ids.end();
            if (strictlyAscending && !ids.empty()) {
                BuildIdSlots(*data);
            }
        }
        BuildSecondary(*data, std::make_index_sequence<KeyCount> {});
        return data;
    }

    static uint32_t IdSlotOf(int32_t id, uint32_t shift) { return (static_cast<uint32_t>(id) * 0x9E3779B9u) >> shift; }

    // At most half full, so probe runs stay short.
    static void BuildIdSlots(Data& data)
    {
        uint32_t bits = 1;
        while ((size_t {1} << bits) < data.intKeys[0].size() * 2) {
            ++bits;
        }
        data.idShift = 32 - bits;
        data.idSlots.assign(size_t {1} << bits, {0, -1});
        const uint32_t mask = (uint32_t {1} << bits) - 1;
        for (size_t position = 0; position < data.intKeys[0].size(); ++position) {
            uint32_t slot = IdSlotOf(data.intKeys[0][position], data.idShift);
            while (data.idSlots[slot].position >= 0) {
                slot = (slot + 1) & mask;
            }
            data.idSlots[slot] = {data.intKeys[0][position], static_cast<int32_t>(position)};
        }
    }

    template <size_t... K> static void BuildSecondary(Data& data, std::index_sequence<K...>)
    {
        ((K == 0 ? void() : SortIndex<K>(data)), ...);
    }

    template <size_t K> static void SortIndex(Data& data)
    {
        using Key = KeyOf<K>;
        constexpr auto select = std::get<K>(Schema::Keys).select;
        std::vector<std::pair<Key, const Row*>> keyed;
        keyed.reserve(data.rows.size());
        for (const Row& row : data.rows) {
            keyed.emplace_back(select(row), &row);
        }
        SortKeyed(keyed);
        auto& index = data.indexes[K];
        index.reserve(keyed.size());
        for (const auto& entry : keyed) {
            index.push_back(entry.second);
        }
        if constexpr (std::is_same_v<Key, int32_t>) {
            auto& keys = data.intKeys[K];
            keys.reserve(keyed.size());
            for (const auto& entry : keyed) {
                keys.push_back(entry.first);
            }
        }
    }

    // Stable, so rows with equal keys stay in primary-key order. Keys often arrive in order
    // already, which one pass detects.
    template <class Key> static void SortKeyed(std::vector<std::pair<Key, const Row*>>& keyed)
    {
        if constexpr (std::is_same_v<Key, TextKey>) {
            // The texts copied side by side: comparisons then read a compact block instead of
            // rows scattered over the table. The keys view that copy, so once sorted only the
            // row order may be used.
            size_t total = 0;
            for (const auto& entry : keyed) {
                total += entry.first ? entry.first->size() : 0;
            }
            std::string packed;
            packed.reserve(total);
            for (auto& entry : keyed) {
                if (entry.first) {
                    size_t at = packed.size();
                    packed.append(*entry.first);
                    entry.first = std::string_view(packed.data() + at, entry.first->size());
                }
            }
            // Without the bytes that reorder UTF-16 against UTF-8, plain byte order is the
            // ordinal order, and far cheaper to compare.
            bool byteOrder = std::all_of(keyed.begin(), keyed.end(),
                [](const auto& entry) { return !entry.first || KeyTraits<TextKey>::ByteOrderIsOrdinal(*entry.first); });
            if (byteOrder) {
                SortKeyedBy(keyed, [](const auto& a, const auto& b) {
                    return a.first && b.first ? KeyTraits<TextKey>::CompareBytes(*a.first, *b.first) < 0
                                              : !a.first && b.first;
                });
            } else {
                SortKeyedBy(
                    keyed, [](const auto& a, const auto& b) { return KeyTraits<Key>::Compare(a.first, b.first) < 0; });
            }
        } else {
            SortKeyedBy(
                keyed, [](const auto& a, const auto& b) { return KeyTraits<Key>::Compare(a.first, b.first) < 0; });
        }
    }

    template <class Key, class Less> static void SortKeyedBy(std::vector<std::pair<Key, const Row*>>& keyed, Less less)
    {
        if (!std::is_sorted(keyed.begin(), keyed.end(), less)) {
            std::stable_sort(keyed.begin(), keyed.end(), less);
        }
    }

    std::ptrdiff_t Size() const { return static_cast<std::ptrdiff_t>(_data->rows.size()); }

    template <size_t K> const Row* const* Index() const { return _data->indexes[K].data(); }

    // Out of line, so the look-up itself stays small enough to inline.
    template <size_t K> [[noreturn, gnu::noinline]] static void ThrowKeyNotFound(const KeyOf<K>& key)
    {
        throw KeyNotFoundError(
            "DataType: " + std::string(Row::TypeName) + ", Key: " + KeyTraits<KeyOf<K>>::ToText(key));
    }

    // The primary order is the row array itself, one indirection fewer than its index.
    template <size_t K> const Row* RowAt(std::ptrdiff_t position) const
    {
        if constexpr (K == 0) {
            return _data->rows.data() + position;
        } else {
            return Index<K>()[position];
        }
    }

    template <size_t K> KeyOf<K> KeyAt(std::ptrdiff_t position) const
    {
        if constexpr (std::is_same_v<KeyOf<K>, int32_t>) {
            return _data->intKeys[K][position];
        } else {
            return std::get<K>(Schema::Keys).select(*Index<K>()[position]);
        }
    }

    // The classic probe: with duplicate keys, the first equal row it meets wins, and the
    // nearest and range searches settle on that same row.
    template <size_t K> std::ptrdiff_t ExactPosition(const KeyOf<K>& key) const
    {
        if constexpr (K == 0 && HasIntegerPrimaryKey) {
            if (!_data->idSlots.empty()) {
                return HashedIdPosition(key);
            }
        }
        std::ptrdiff_t lo = 0;
        std::ptrdiff_t hi = Size() - 1;
        while (lo <= hi) {
            std::ptrdiff_t mid = lo + (hi - lo) / 2;
            int order = KeyTraits<KeyOf<K>>::Compare(KeyAt<K>(mid), key);
            if (order == 0) {
                return mid;
            }
            if (order < 0) {
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        return -1;
    }

    std::ptrdiff_t HashedIdPosition(int32_t key) const
    {
        const auto* slots = _data->idSlots.data();
        const uint32_t mask = static_cast<uint32_t>(_data->idSlots.size() - 1);
        for (uint32_t slot = IdSlotOf(key, _data->idShift);; slot = (slot + 1) & mask) {
            if (slots[slot].position < 0 || slots[slot].id == key) {
                return slots[slot].position;
            }
        }
    }

    template <size_t K> Nearest NearestPosition(const KeyOf<K>& key) const
    {
        std::ptrdiff_t lo = -1;
        std::ptrdiff_t hi = Size();
        while (hi - lo >= 2) {
            std::ptrdiff_t mid = lo + (hi - lo) / 2;
            int order = KeyTraits<KeyOf<K>>::Compare(KeyAt<K>(mid), key);
            if (order == 0) {
                return {true, mid, mid};
            }
            if (order > 0) {
                hi = mid;
            } else {
                lo = mid;
            }
        }
        return {false, lo, hi};
    }

    // First position whose key is not below key.
    template <size_t K> std::ptrdiff_t LowerBound(const KeyOf<K>& key) const
    {
        std::ptrdiff_t lo = 0;
        std::ptrdiff_t hi = Size();
        while (lo < hi) {
            std::ptrdiff_t mid = lo + (hi - lo) / 2;
            if (KeyTraits<KeyOf<K>>::Compare(KeyAt<K>(mid), key) < 0) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        return lo;
    }

    // First position whose key is above key.
    template <size_t K> std::ptrdiff_t UpperBound(const KeyOf<K>& key) const
    {
        std::ptrdiff_t lo = 0;
        std::ptrdiff_t hi = Size();
        while (lo < hi) {
            std::ptrdiff_t mid = lo + (hi - lo) / 2;
            if (KeyTraits<KeyOf<K>>::Compare(KeyAt<K>(mid), key) <= 0) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        return lo;
    }

    template <size_t K> RangeView<Row> View(std::ptrdiff_t first, std::ptrdiff_t last, bool ascending) const
    {
        if (first > last) {
            return {};
        }
        return RangeView<Row>(_data, Index<K>(), first, last, ascending);
    }

    template <size_t K> RangeView<Row> Whole(bool ascending) const { return View<K>(0, Size() - 1, ascending); }

    template <size_t... K> void ValidateKeys(ValidationResult& result, std::index_sequence<K...>) const
    {
        ((std::get<K>(Schema::Keys).unique ? ValidateKey<K>(result) : void()), ...);
    }

    template <size_t K> void ValidateKey(ValidationResult& result) const
    {
        using Key = KeyOf<K>;
        auto less = [](const Key& a, const Key& b) { return KeyTraits<Key>::Compare(a, b) < 0; };
        std::set<Key, decltype(less)> seen(less);
        for (std::ptrdiff_t position = 0; position < Size(); ++position) {
            Key key = KeyAt<K>(position);
            if (!seen.insert(key).second) {
                result.Add(Row::TypeName,
                    "Unique failed: " + std::string(std::get<K>(Schema::Keys).name)
                        + ", value = " + KeyTraits<Key>::ToText(key),
                    std::shared_ptr<const void>(_data, Index<K>()[position]));
            }
        }
    }

    template <class Definition> static std::vector<std::string_view> PropertiesOf(const Definition& key)
    {
        std::vector<std::string_view> properties;
        for (std::string_view property : key.properties) {
            if (!property.empty()) {
                properties.push_back(property);
            }
        }
        return properties;
    }

    std::shared_ptr<const Data> _data;
};

} // namespace ostrel
