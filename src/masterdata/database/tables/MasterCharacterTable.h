/*
 * Finds characters by number or by full name. The schema pairs each key's name with a lambda that
 * reads it from a record, and MasterTable does the searching for the key number that a method
 * passes on. Since the numbers are positions in Keys, the key list and the finders have to be
 * changed together.
 */
#pragma once

#include "masterdata/database/MasterTable.h"
#include "masterdata/records/MasterCharacter.h"

#include <string_view>
#include <tuple>

namespace ostrel {

struct MasterCharacterTableSchema {
    using Row = MasterCharacter;
    static constexpr std::string_view TableName = "character";
    static constexpr std::string_view ClassName = "MasterCharacterTable";
    // With FullName as a Unique key, two characters of the same full name do not fit this table,
    // even under different Ids.
    static constexpr auto Keys = std::tuple {KeyDefinition<MasterCharacter, int32_t>(
                                                 "Id", [](const MasterCharacter& r) { return r.Id(); }, Unique),
        KeyDefinition<MasterCharacter, TextKey>(
            "FullName", [](const MasterCharacter& r) { return TextKey(r.FullName()); }, Unique)};
};

class MasterCharacterTable final : public MasterTable<MasterCharacterTableSchema> {
public:
    using MasterTable::MasterTable;

    const MasterCharacter& FindById(int32_t key) const { return FindUnique<0>(key); }
    bool TryFindById(int32_t key, const MasterCharacter*& result) const { return TryFindUnique<0>(key, result); }
    const MasterCharacter* FindClosestById(int32_t key, bool selectLower) const
    {
        return FindClosestUnique<0>(key, selectLower);
    }
    RangeView<MasterCharacter> FindRangeById(int32_t min, int32_t max, bool ascendant = true) const
    {
        return FindRangeUnique<0>(min, max, ascendant);
    }

    // The reference leaves no way to return "no such name"; TryFindByFullName reports that through
    // its bool.
    const MasterCharacter& FindByFullName(TextKey key) const { return FindUnique<1>(key); }
    bool TryFindByFullName(TextKey key, const MasterCharacter*& result) const { return TryFindUnique<1>(key, result); }
    const MasterCharacter* FindClosestByFullName(TextKey key, bool selectLower) const
    {
        return FindClosestUnique<1>(key, selectLower);
    }
    // Both bounds are text keys, so what lies between them depends on the order of TextKey and not
    // on the Ids.
    RangeView<MasterCharacter> FindRangeByFullName(TextKey min, TextKey max, bool ascendant = true) const
    {
        return FindRangeUnique<1>(min, max, ascendant);
    }
    RangeView<MasterCharacter> SortByFullName() const { return SortBy<1>(); }
};

} // namespace ostrel
