/*
 * Makes character asset settings reachable by Id or by AssetCode. The schema binds the record
 * type, the names and two unique keys at compile time; MasterTable is instantiated with it, and
 * the methods here only fix the key number and the argument types. Single-row finders hand out
 * references or pointers to rows, while range and sort methods hand out a RangeView.
 */
#pragma once

#include "masterdata/database/MasterTable.h"
#include "masterdata/records/MasterCharacterAssetSetting.h"

#include <string_view>
#include <tuple>

namespace ostrel {

struct MasterCharacterAssetSettingTableSchema {
    using Row = MasterCharacterAssetSetting;
    static constexpr std::string_view TableName = "character_asset_setting";
    static constexpr std::string_view ClassName = "MasterCharacterAssetSettingTable";
    // The lambdas capture nothing and read the key from the record passed in, which lets the whole
    // list be a compile-time constant.
    static constexpr auto Keys
        = std::tuple {KeyDefinition<MasterCharacterAssetSetting, int32_t>(
                          "Id", [](const MasterCharacterAssetSetting& r) { return r.Id(); }, Unique),
            KeyDefinition<MasterCharacterAssetSetting, TextKey>(
                "AssetCode", [](const MasterCharacterAssetSetting& r) { return TextKey(r.AssetCode()); }, Unique)};
};

class MasterCharacterAssetSettingTable final : public MasterTable<MasterCharacterAssetSettingTableSchema> {
public:
    using MasterTable::MasterTable;

    const MasterCharacterAssetSetting& FindById(int32_t key) const { return FindUnique<0>(key); }
    // Reports the outcome as a bool and the row through result, for callers that cannot be sure
    // the id exists.
    bool TryFindById(int32_t key, const MasterCharacterAssetSetting*& result) const
    {
        return TryFindUnique<0>(key, result);
    }
    const MasterCharacterAssetSetting* FindClosestById(int32_t key, bool selectLower) const
    {
        return FindClosestUnique<0>(key, selectLower);
    }
    RangeView<MasterCharacterAssetSetting> FindRangeById(int32_t min, int32_t max, bool ascendant = true) const
    {
        return FindRangeUnique<0>(min, max, ascendant);
    }

    const MasterCharacterAssetSetting& FindByAssetCode(TextKey key) const { return FindUnique<1>(key); }
    bool TryFindByAssetCode(TextKey key, const MasterCharacterAssetSetting*& result) const
    {
        return TryFindUnique<1>(key, result);
    }
    const MasterCharacterAssetSetting* FindClosestByAssetCode(TextKey key, bool selectLower) const
    {
        return FindClosestUnique<1>(key, selectLower);
    }
    RangeView<MasterCharacterAssetSetting> FindRangeByAssetCode(TextKey min, TextKey max, bool ascendant = true) const
    {
        return FindRangeUnique<1>(min, max, ascendant);
    }
    // Works on the key at position 1; this class adds no such method for Id.
    RangeView<MasterCharacterAssetSetting> SortByAssetCode() const { return SortBy<1>(); }
};

} // namespace ostrel
