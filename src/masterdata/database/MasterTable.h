/*
 * Turns keys into positions by search, and positions into rows or range views, over storage that
 * is fixed at construction. A position counts in the order of the key it was found under and must
 * not be used with another key. Exact look-ups go through ExactPosition, closest and unique-range
 * ones through NearestPosition, and ranges over repeated keys through LowerBound and UpperBound.
 * The protected templates are building blocks for derived tables, which choose the key number.
 */
#pragma once

#include "masterdata/database/KeyDefinition.h"
#include "masterdata/database/KeyNotFoundError.h"
#include "masterdata/database/MasterTableBase.h"
#include "masterdata/database/MasterTableStorage.h"
#include "masterdata/database/MetaTable.h"
#include "masterdata/database/RangeView.h"

#include "engine/serial/Field.h"

#include <algorithm>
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

// The generic read-only table: look-ups, ranges and validation over its storage. Schema
// names the row type, the table name and class, and `Keys`: the primary key first, then the
// secondary keys in the record's declaration order. Key number K below counts in that
// tuple, so K = 0 is the primary key.
template <class Schema> class MasterTable : public MasterTableBase {
    using Storage = MasterTableStorage<Schema>;

public:
    using Row = typename Schema::Row;
    static constexpr size_t KeyCount = Storage::KeyCount;
    template <size_t K> using KeyOf = typename Storage::template KeyOf<K>;
    using PrimaryKey = KeyOf<0>;

    static constexpr std::string_view Name = Schema::TableName;
    // Reads the primary key from any row, including one not in a table yet, as
    // ImmutableBuilder::Diff does with the rows it is given.
    static constexpr auto PrimaryKeySelector = std::get<0>(Schema::Keys).select;

    // Callers pass the rows in primary-key order, as ImmutableBuilder does through
    // OrderByPrimaryKey: PrimaryKeyPosition returns a place in Rows(), and its binary search
    // depends on that order.
    explicit MasterTable(std::vector<Row> sortedData)
        : _data(std::make_shared<const Storage>(std::move(sortedData))) { }

    std::string_view TableName() const override { return Schema::TableName; }
    size_t Count() const override { return _data->Rows().size(); }
    const std::vector<Row>& Rows() const { return _data->Rows(); }

    RangeView<Row> All() const { return Whole<0>(true); }
    RangeView<Row> AllReverse() const { return Whole<0>(false); }

    // Collects failures in the result instead of throwing, so one pass reports the duplicates of
    // all unique keys. Keys declared non-unique are skipped.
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
                // The fold runs from left to right, so number is 0 for the first key alone, and
                // that marks it as the primary one.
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
        const Row* rows = _data->Rows().data();
        // std::less orders pointers even when they belong to different arrays, which the built-in
        // comparison does not guarantee. The end is exclusive, so an empty table refuses every
        // row.
        if (std::less<>()(&row, rows) || !std::less<>()(&row, rows + _data->Rows().size())) {
            throw std::invalid_argument(
                "MasterTable::Share: the row is not one of " + std::string(Schema::TableName) + "'s");
        }
        // The aliasing constructor points at the row but shares ownership of the whole storage, so
        // no row is copied.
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

    // Writes result on a miss too, as null, so the caller is not left with a row from an earlier
    // look-up.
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
        // With keys 10, 20, 30 and a search for 25, the probe ends with lo at 1 and hi at 2:
        // selectLower gives row 20, otherwise row 30.
        std::ptrdiff_t position = nearest.found ? nearest.lo : (selectLower ? nearest.lo : nearest.hi);
        // A key below the first leaves lo at -1, and one above the last leaves hi at Size(), so
        // there is no neighbour on that side.
        if (position < 0 || position >= Size()) {
            return nullptr;
        }
        return Index<K>()[position];
    }

    template <size_t K> RangeView<Row> FindRangeUnique(const KeyOf<K>& min, const KeyOf<K>& max, bool ascendant) const
    {
        Nearest low = NearestPosition<K>(min);
        Nearest high = NearestPosition<K>(max);
        // An absent min starts at the next row above it, while high.lo is already the equal row or
        // the one below max. With keys 10, 20, 30, the range 15 to 30 gives positions 1 to 2; the
        // range 21 to 29 gives 2 to 1, which View turns into an empty range.
        std::ptrdiff_t first = low.found ? low.lo : low.hi;
        std::ptrdiff_t last = high.lo;
        return View<K>(first, last, ascendant);
    }

    template <size_t K> RangeView<Row> FindMany(const KeyOf<K>& key) const
    {
        // With keys 10, 20, 20, 30, a search for 20 gives bounds 1 and 3, hence positions 1 to 2.
        // A search for 25 gives 3 and 3, hence 3 to 2, which is empty.
        return View<K>(LowerBound<K>(key), UpperBound<K>(key) - 1, true);
    }

    // Every row of the nearest existing key: the key itself, else the one below or above.
    template <size_t K> RangeView<Row> FindClosestMany(const KeyOf<K>& key, bool selectLower) const
    {
        const Row* nearest = FindClosestUnique<K>(key, selectLower);
        if (nearest == nullptr) {
            return {};
        }
        // Searches again with the key read from the row found, since the requested key may not
        // exist.
        return FindMany<K>(std::get<K>(Schema::Keys).select(*nearest));
    }

    template <size_t K> RangeView<Row> FindRangeMany(const KeyOf<K>& min, const KeyOf<K>& max, bool ascendant) const
    {
        // Reversed bounds would come out empty anyway, as LowerBound of min is then at least
        // UpperBound of max; returning here spares both searches.
        if (KeyTraits<KeyOf<K>>::Compare(min, max) > 0) {
            return {};
        }
        return View<K>(LowerBound<K>(min), UpperBound<K>(max) - 1, ascendant);
    }

    template <size_t K> RangeView<Row> SortBy() const { return Whole<K>(true); }

private:
    // When nothing matches, lo and hi are the neighbouring positions around the gap, with -1 and
    // Size() standing for the two ends.
    struct Nearest {
        bool found;
        std::ptrdiff_t lo; // the equal row when found
        std::ptrdiff_t hi;
    };

    // Signed, so that Size() - 1 is -1 for an empty table and View sees an empty range.
    std::ptrdiff_t Size() const { return _data->Size(); }
    template <size_t K> const Row* const* Index() const { return _data->template Index<K>(); }
    template <size_t K> const Row* RowAt(std::ptrdiff_t position) const { return _data->template RowAt<K>(position); }
    template <size_t K> KeyOf<K> KeyAt(std::ptrdiff_t position) const { return _data->template KeyAt<K>(position); }

    // Out of line, so the look-up itself stays small enough to inline.
    template <size_t K> [[noreturn, gnu::noinline]] static void ThrowKeyNotFound(const KeyOf<K>& key)
    {
        throw KeyNotFoundError(
            "DataType: " + std::string(Row::TypeName) + ", Key: " + KeyTraits<KeyOf<K>>::ToText(key));
    }

    // The classic probe: with duplicate keys, the first equal row it meets wins, and the
    // nearest and range searches settle on that same row.
    template <size_t K> std::ptrdiff_t ExactPosition(const KeyOf<K>& key) const
    {
        // The compile-time test keeps the hash call out of tables without an integer primary key;
        // the run-time test falls back to binary search when the storage has no hash.
        if constexpr (K == 0 && Storage::HasIntegerPrimaryKey) {
            if (_data->HasIdHash()) {
                return _data->HashedIdPosition(key);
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

    template <size_t K> Nearest NearestPosition(const KeyOf<K>& key) const
    {
        // This open interval is ExactPosition's closed one widened by one at each end, so both
        // probe the same midpoints and stop at the same row among duplicates. Changing the
        // midpoint in just one of them would break that agreement.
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
        // The answer lies in lo to hi inclusive, and Size() means every key is below the one
        // sought.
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
            // Equal keys also move lo to the right, the one difference from LowerBound, so the
            // result lands just past the last duplicate.
            if (KeyTraits<KeyOf<K>>::Compare(KeyAt<K>(mid), key) <= 0) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        return lo;
    }

    // Both ends are inclusive positions. Empty tables, missing keys and reversed unique ranges all
    // arrive with first above last and end here as an empty view.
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
            // The first row with a key goes unreported and each later one is added, so three rows
            // sharing a key give two failures. Absent text keys compare equal and therefore count
            // as duplicates of each other.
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
            // A key made of one property leaves the second slot empty, so it yields one name and
            // the pair key yields two.
            if (!property.empty()) {
                properties.push_back(property);
            }
        }
        return properties;
    }

    // Const and shared: pointers from Share keep it alive after the table object is gone, and its
    // rows stay at the same addresses.
    std::shared_ptr<const Storage> _data;
};

} // namespace ostrel
