/*
 * Fixes at compile time which tables exist and in what order. Per-table loops, the look-up from a
 * row type to its table and the test of whether a type is a row at all derive from that one list,
 * so a table added there reaches them together. OrderByPrimaryKey stands beside them and sorts row
 * pointers, leaving the rows themselves in place.
 */
#pragma once

#include "masterdata/database/tables/MasterBackgroundTable.h"
#include "masterdata/database/tables/MasterBgmTable.h"
#include "masterdata/database/tables/MasterChapterTable.h"
#include "masterdata/database/tables/MasterCharacterAssetSettingTable.h"
#include "masterdata/database/tables/MasterCharacterIntroductionTable.h"
#include "masterdata/database/tables/MasterCharacterTable.h"
#include "masterdata/database/tables/MasterDictionaryWordTable.h"
#include "masterdata/database/tables/MasterSeTable.h"
#include "masterdata/database/tables/MasterStillTable.h"
#include "masterdata/database/tables/MasterStoryDictionaryWordRelationTable.h"
#include "masterdata/database/tables/MasterStoryFieldAnimationTable.h"
#include "masterdata/database/tables/MasterStoryParticleEffectTable.h"
#include "masterdata/database/tables/MasterStoryTable.h"
#include "masterdata/database/tables/MasterSubChapterTable.h"
#include "masterdata/database/tables/MasterTalkSelectionTable.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

namespace ostrel {

template <class... Tables> struct MasterTableTypes {
    // Calls f.template operator()<Table>() for each table, in list order.
    template <class F> static void ForEach(F&& f) { (f.template operator()<Tables>(), ...); }
};

// The fifteen tables in file order: the order of extraction, of appending and of validation.
using MasterTableList = MasterTableTypes<MasterBackgroundTable, MasterBgmTable, MasterChapterTable,
    MasterCharacterTable, MasterCharacterAssetSettingTable, MasterCharacterIntroductionTable, MasterDictionaryWordTable,
    MasterSeTable, MasterStillTable, MasterStoryTable, MasterStoryDictionaryWordRelationTable,
    MasterStoryFieldAnimationTable, MasterStoryParticleEffectTable, MasterSubChapterTable, MasterTalkSelectionTable>;

namespace detail {
// Walks the list from the front, one table per step, until a table's Row matches.
template <class Row, class List> struct TableForRow;
// The end of the list has no `type`, so for a row of no table the alias below fails quietly and
// MasterRow is false instead of stopping the build.
template <class Row> struct TableForRow<Row, MasterTableTypes<>> {
};
// Inherits `type` from the first table that matches. The rest of the list is only named, not
// instantiated, once a match is found.
template <class Row, class First, class... Rest>
struct TableForRow<Row, MasterTableTypes<First, Rest...>>
    : std::conditional_t<std::is_same_v<typename First::Row, Row>, std::type_identity<First>,
          TableForRow<Row, MasterTableTypes<Rest...>>> {
};
} // namespace detail

template <class Row> using TableForRow = typename detail::TableForRow<Row, MasterTableList>::type;

template <class Row>
concept MasterRow = requires
{
    typename TableForRow<Row>;
};

// The rows by primary key, stably: rows with equal keys keep their given order. Each key is
// computed once and moves with its row.
template <class Table>
std::vector<const typename Table::Row*> OrderByPrimaryKey(const std::vector<const typename Table::Row*>& rows)
{
    using Key = typename Table::PrimaryKey;
    // Holds pointers to the caller's rows, which must outlive the result.
    std::vector<std::pair<Key, const typename Table::Row*>> keyed;
    keyed.reserve(rows.size());
    for (const auto* row : rows) {
        keyed.emplace_back(Table::PrimaryKeySelector(*row), row);
    }
    // Rows with keys 3, 1, 3 come out as the second, the first, then the third.
    std::stable_sort(keyed.begin(), keyed.end(),
        [](const auto& a, const auto& b) { return KeyTraits<Key>::Compare(a.first, b.first) < 0; });
    std::vector<const typename Table::Row*> ordered;
    ordered.reserve(keyed.size());
    for (const auto& entry : keyed) {
        ordered.push_back(entry.second);
    }
    return ordered;
}

} // namespace ostrel
