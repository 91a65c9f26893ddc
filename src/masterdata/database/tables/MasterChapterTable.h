/*
 * Serves chapter records by their own Id and by CharacterId, through a schema that feeds the
 * MasterTable base and thin methods that choose a key by number. Both keys are Unique, so a
 * character id leads to a single chapter and not to a view of several. As both keys are int32_t,
 * the numbers 0 and 1 are all that separates the two lookups.
 */
#pragma once

#include "masterdata/database/MasterTable.h"
#include "masterdata/records/MasterChapter.h"

#include <string_view>
#include <tuple>

namespace ostrel {

struct MasterChapterTableSchema {
    using Row = MasterChapter;
    static constexpr std::string_view TableName = "chapter";
    static constexpr std::string_view ClassName = "MasterChapterTable";
    // Swapping these two entries would still compile, and FindById would then search by
    // CharacterId.
    static constexpr auto Keys = std::tuple {KeyDefinition<MasterChapter, int32_t>(
                                                 "Id", [](const MasterChapter& r) { return r.Id(); }, Unique),
        KeyDefinition<MasterChapter, int32_t>(
            "CharacterId", [](const MasterChapter& r) { return r.CharacterId(); }, Unique)};
};

class MasterChapterTable final : public MasterTable<MasterChapterTableSchema> {
public:
    using MasterTable::MasterTable;

    const MasterChapter& FindById(int32_t key) const { return FindUnique<0>(key); }
    bool TryFindById(int32_t key, const MasterChapter*& result) const { return TryFindUnique<0>(key, result); }
    const MasterChapter* FindClosestById(int32_t key, bool selectLower) const
    {
        return FindClosestUnique<0>(key, selectLower);
    }
    RangeView<MasterChapter> FindRangeById(int32_t min, int32_t max, bool ascendant = true) const
    {
        return FindRangeUnique<0>(min, max, ascendant);
    }

    // With 0 in place of 1 this would compile as well and take the character id for a chapter Id.
    const MasterChapter& FindByCharacterId(int32_t key) const { return FindUnique<1>(key); }
    bool TryFindByCharacterId(int32_t key, const MasterChapter*& result) const { return TryFindUnique<1>(key, result); }
    const MasterChapter* FindClosestByCharacterId(int32_t key, bool selectLower) const
    {
        return FindClosestUnique<1>(key, selectLower);
    }
    RangeView<MasterChapter> FindRangeByCharacterId(int32_t min, int32_t max, bool ascendant = true) const
    {
        return FindRangeUnique<1>(min, max, ascendant);
    }
    RangeView<MasterChapter> SortByCharacterId() const { return SortBy<1>(); }
};

} // namespace ostrel
