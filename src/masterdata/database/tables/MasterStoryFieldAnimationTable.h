/*
 * Gives typed lookups over the story_field_animation rows, by number through Id and by text
 * through ScriptCode. The schema struct lists the keys, and the table class hands that schema to
 * MasterTable, whose templated finders do the searching. Each wrapper picks its key by the
 * position it has in the schema's Keys tuple, so the two types must be changed together.
 */
#pragma once

#include "masterdata/database/MasterTable.h"
#include "masterdata/records/MasterStoryFieldAnimation.h"

#include <string_view>
#include <tuple>

namespace ostrel {

struct MasterStoryFieldAnimationTableSchema {
    using Row = MasterStoryFieldAnimation;
    static constexpr std::string_view TableName = "story_field_animation";
    static constexpr std::string_view ClassName = "MasterStoryFieldAnimationTable";
    // Order matters: Id is position 0 and ScriptCode position 1, the numbers that the wrappers
    // below pass as template arguments. A tuple can hold both definitions although their key types
    // differ.
    static constexpr auto Keys
        = std::tuple {KeyDefinition<MasterStoryFieldAnimation, int32_t>(
                          "Id", [](const MasterStoryFieldAnimation& r) { return r.Id(); }, Unique),
            KeyDefinition<MasterStoryFieldAnimation, TextKey>(
                "ScriptCode", [](const MasterStoryFieldAnimation& r) { return TextKey(r.ScriptCode()); }, Unique)};
};

class MasterStoryFieldAnimationTable final : public MasterTable<MasterStoryFieldAnimationTableSchema> {
public:
    using MasterTable::MasterTable;

    const MasterStoryFieldAnimation& FindById(int32_t key) const { return FindUnique<0>(key); }
    // The outcome comes back as a bool and the row through the result pointer, whereas FindById
    // has only a reference to return.
    bool TryFindById(int32_t key, const MasterStoryFieldAnimation*& result) const
    {
        return TryFindUnique<0>(key, result);
    }
    const MasterStoryFieldAnimation* FindClosestById(int32_t key, bool selectLower) const
    {
        return FindClosestUnique<0>(key, selectLower);
    }
    RangeView<MasterStoryFieldAnimation> FindRangeById(int32_t min, int32_t max, bool ascendant = true) const
    {
        return FindRangeUnique<0>(min, max, ascendant);
    }

    const MasterStoryFieldAnimation& FindByScriptCode(TextKey key) const { return FindUnique<1>(key); }
    bool TryFindByScriptCode(TextKey key, const MasterStoryFieldAnimation*& result) const
    {
        return TryFindUnique<1>(key, result);
    }
    const MasterStoryFieldAnimation* FindClosestByScriptCode(TextKey key, bool selectLower) const
    {
        return FindClosestUnique<1>(key, selectLower);
    }
    RangeView<MasterStoryFieldAnimation> FindRangeByScriptCode(TextKey min, TextKey max, bool ascendant = true) const
    {
        return FindRangeUnique<1>(min, max, ascendant);
    }
    RangeView<MasterStoryFieldAnimation> SortByScriptCode() const { return SortBy<1>(); }
};

} // namespace ostrel
