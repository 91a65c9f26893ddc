/*
 * Gives access to MasterSe records by Id and by AssetCode, both unique. The schema is pure
 * compile-time data and is handed to MasterTable as a template argument; the finders add only a
 * key number and fixed types before calling the base. A wrong number would choose the other key of
 * the schema.
 */
#pragma once

#include "masterdata/database/MasterTable.h"
#include "masterdata/records/MasterSe.h"

#include <string_view>
#include <tuple>

namespace ostrel {

struct MasterSeTableSchema {
    using Row = MasterSe;
    static constexpr std::string_view TableName = "se";
    static constexpr std::string_view ClassName = "MasterSeTable";
    static constexpr auto Keys = std::tuple {KeyDefinition<MasterSe, int32_t>(
                                                 "Id", [](const MasterSe& r) { return r.Id(); }, Unique),
        KeyDefinition<MasterSe, TextKey>(
            "AssetCode", [](const MasterSe& r) { return TextKey(r.AssetCode()); }, Unique)};
};

// Adds no fields and inherits the base constructors, so it is built from the same arguments as
// MasterTable.
class MasterSeTable final : public MasterTable<MasterSeTableSchema> {
public:
    using MasterTable::MasterTable;

    const MasterSe& FindById(int32_t key) const { return FindUnique<0>(key); }
    bool TryFindById(int32_t key, const MasterSe*& result) const { return TryFindUnique<0>(key, result); }
    const MasterSe* FindClosestById(int32_t key, bool selectLower) const
    {
        return FindClosestUnique<0>(key, selectLower);
    }
    // The direction is part of the result: the bounds keep their order as min and max even when
    // ascendant is false.
    RangeView<MasterSe> FindRangeById(int32_t min, int32_t max, bool ascendant = true) const
    {
        return FindRangeUnique<0>(min, max, ascendant);
    }

    const MasterSe& FindByAssetCode(TextKey key) const { return FindUnique<1>(key); }
    bool TryFindByAssetCode(TextKey key, const MasterSe*& result) const { return TryFindUnique<1>(key, result); }
    const MasterSe* FindClosestByAssetCode(TextKey key, bool selectLower) const
    {
        return FindClosestUnique<1>(key, selectLower);
    }
    RangeView<MasterSe> FindRangeByAssetCode(TextKey min, TextKey max, bool ascendant = true) const
    {
        return FindRangeUnique<1>(min, max, ascendant);
    }
    RangeView<MasterSe> SortByAssetCode() const { return SortBy<1>(); }
};

} // namespace ostrel
