/*
 * Looks up MasterBgm records by number or by text, one row or a range at a time. Calls pass from
 * the named finders straight to MasterTable, which is built on the schema's key list; the template
 * number in a call is a position in that list. Both keys are marked Unique, so both have finders
 * that give a single row.
 */
#pragma once

#include "masterdata/database/MasterTable.h"
#include "masterdata/records/MasterBgm.h"

#include <string_view>
#include <tuple>

namespace ostrel {

struct MasterBgmTableSchema {
    using Row = MasterBgm;
    static constexpr std::string_view TableName = "bgm";
    // Spells the class name as text, so renaming the class means changing this too.
    static constexpr std::string_view ClassName = "MasterBgmTable";
    static constexpr auto Keys = std::tuple {KeyDefinition<MasterBgm, int32_t>(
                                                 "Id", [](const MasterBgm& r) { return r.Id(); }, Unique),
        KeyDefinition<MasterBgm, TextKey>(
            "AssetCode", [](const MasterBgm& r) { return TextKey(r.AssetCode()); }, Unique)};
};

class MasterBgmTable final : public MasterTable<MasterBgmTableSchema> {
public:
    using MasterTable::MasterTable;

    const MasterBgm& FindById(int32_t key) const { return FindUnique<0>(key); }
    bool TryFindById(int32_t key, const MasterBgm*& result) const { return TryFindUnique<0>(key, result); }
    const MasterBgm* FindClosestById(int32_t key, bool selectLower) const
    {
        return FindClosestUnique<0>(key, selectLower);
    }
    RangeView<MasterBgm> FindRangeById(int32_t min, int32_t max, bool ascendant = true) const
    {
        return FindRangeUnique<0>(min, max, ascendant);
    }

    // Takes a TextKey, the type the key's lambda builds from AssetCode(), so the argument and the
    // rows' keys share one type.
    const MasterBgm& FindByAssetCode(TextKey key) const { return FindUnique<1>(key); }
    bool TryFindByAssetCode(TextKey key, const MasterBgm*& result) const { return TryFindUnique<1>(key, result); }
    const MasterBgm* FindClosestByAssetCode(TextKey key, bool selectLower) const
    {
        return FindClosestUnique<1>(key, selectLower);
    }
    RangeView<MasterBgm> FindRangeByAssetCode(TextKey min, TextKey max, bool ascendant = true) const
    {
        return FindRangeUnique<1>(min, max, ascendant);
    }
    RangeView<MasterBgm> SortByAssetCode() const { return SortBy<1>(); }
};

} // namespace ostrel
