/*
 * Looks up character introductions by their unique Id or by the character they belong to.
 * CharacterId is declared NonUnique, so several introductions may share one, and that decides
 * which base methods are called: the Unique family for key 0, the Many family for key 1. Finding
 * by Id thus gives one row, while finding by CharacterId gives a RangeView.
 */
#pragma once

#include "masterdata/database/MasterTable.h"
#include "masterdata/records/MasterCharacterIntroduction.h"

#include <string_view>
#include <tuple>

namespace ostrel {

struct MasterCharacterIntroductionTableSchema {
    using Row = MasterCharacterIntroduction;
    static constexpr std::string_view TableName = "character_introduction";
    static constexpr std::string_view ClassName = "MasterCharacterIntroductionTable";
    // Changing a key between Unique and NonUnique calls for changing its finders and their return
    // types as well.
    static constexpr auto Keys
        = std::tuple {KeyDefinition<MasterCharacterIntroduction, int32_t>(
                          "Id", [](const MasterCharacterIntroduction& r) { return r.Id(); }, Unique),
            KeyDefinition<MasterCharacterIntroduction, int32_t>(
                "CharacterId", [](const MasterCharacterIntroduction& r) { return r.CharacterId(); }, NonUnique)};
};

class MasterCharacterIntroductionTable final : public MasterTable<MasterCharacterIntroductionTableSchema> {
public:
    using MasterTable::MasterTable;

    const MasterCharacterIntroduction& FindById(int32_t key) const { return FindUnique<0>(key); }
    bool TryFindById(int32_t key, const MasterCharacterIntroduction*& result) const
    {
        return TryFindUnique<0>(key, result);
    }
    const MasterCharacterIntroduction* FindClosestById(int32_t key, bool selectLower) const
    {
        return FindClosestUnique<0>(key, selectLower);
    }
    RangeView<MasterCharacterIntroduction> FindRangeById(int32_t min, int32_t max, bool ascendant = true) const
    {
        return FindRangeUnique<0>(min, max, ascendant);
    }

    // A view can hold no row, one or several, so this key has no separate form with a bool.
    RangeView<MasterCharacterIntroduction> FindByCharacterId(int32_t key) const { return FindMany<1>(key); }
    // Also a view, since the closest character id may belong to more than one row.
    RangeView<MasterCharacterIntroduction> FindClosestByCharacterId(int32_t key, bool selectLower) const
    {
        return FindClosestMany<1>(key, selectLower);
    }
    RangeView<MasterCharacterIntroduction> FindRangeByCharacterId(int32_t min, int32_t max, bool ascendant = true) const
    {
        return FindRangeMany<1>(min, max, ascendant);
    }
    RangeView<MasterCharacterIntroduction> SortByCharacterId() const { return SortBy<1>(); }
};

} // namespace ostrel
