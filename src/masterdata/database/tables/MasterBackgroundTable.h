/*
 * Gives typed lookups over background records by Id and by AssetCode. The schema names the table
 * and lists its two keys, MasterTable takes that schema as its template argument, and the finders
 * forward to the base with the key's position in Keys: 0 for Id, 1 for AssetCode. The table class
 * holds no data of its own.
 */
#pragma once

#include "masterdata/database/MasterTable.h"
#include "masterdata/records/MasterBackground.h"

#include <string_view>
#include <tuple>

namespace ostrel {

struct MasterBackgroundTableSchema {
    using Row = MasterBackground;
    static constexpr std::string_view TableName = "background";
    static constexpr std::string_view ClassName = "MasterBackgroundTable";
    // Order matters: the finders below pick a key by its position, so a new key belongs at the end
    // unless their numbers change too.
    static constexpr auto Keys = std::tuple {KeyDefinition<MasterBackground, int32_t>(
                                                 "Id", [](const MasterBackground& r) { return r.Id(); }, Unique),
        KeyDefinition<MasterBackground, TextKey>(
            "AssetCode", [](const MasterBackground& r) { return TextKey(r.AssetCode()); }, Unique)};
};

class MasterBackgroundTable final : public MasterTable<MasterBackgroundTableSchema> {
public:
    using MasterTable::MasterTable;

    const MasterBackground& FindById(int32_t key) const { return FindUnique<0>(key); }
    // The bool tells whether the key was found, which the reference returned by FindById cannot
    // express.
    bool TryFindById(int32_t key, const MasterBackground*& result) const { return TryFindUnique<0>(key, result); }
    const MasterBackground* FindClosestById(int32_t key, bool selectLower) const
    {
        return FindClosestUnique<0>(key, selectLower);
    }
    RangeView<MasterBackground> FindRangeById(int32_t min, int32_t max, bool ascendant = true) const
    {
        return FindRangeUnique<0>(min, max, ascendant);
    }

    const MasterBackground& FindByAssetCode(TextKey key) const { return FindUnique<1>(key); }
    bool TryFindByAssetCode(TextKey key, const MasterBackground*& result) const
    {
        return TryFindUnique<1>(key, result);
    }
    const MasterBackground* FindClosestByAssetCode(TextKey key, bool selectLower) const
    {
        return FindClosestUnique<1>(key, selectLower);
    }
    RangeView<MasterBackground> FindRangeByAssetCode(TextKey min, TextKey max, bool ascendant = true) const
    {
        return FindRangeUnique<1>(min, max, ascendant);
    }
    RangeView<MasterBackground> SortByAssetCode() const { return SortBy<1>(); }
};

} // namespace ostrel
