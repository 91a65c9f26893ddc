/*
 * Serves the rows of talk_selection singly by Id or as a group by TalkSelectionGroupId. The schema
 * names the two keys and how to read them from a row, and the table class forwards each query to
 * MasterTable with the matching key position. The methods are const and hand out const rows, so
 * callers read the table without changing it.
 */
#pragma once

#include "masterdata/database/MasterTable.h"
#include "masterdata/records/MasterTalkSelection.h"

#include <string_view>
#include <tuple>

namespace ostrel {

struct MasterTalkSelectionTableSchema {
    using Row = MasterTalkSelection;
    static constexpr std::string_view TableName = "talk_selection";
    static constexpr std::string_view ClassName = "MasterTalkSelectionTable";
    // Id is Unique at position 0 and the group key NonUnique at position 1. That flag is why the
    // Id wrappers use the Unique finders and the group wrappers the Many finders.
    static constexpr auto Keys = std::tuple {KeyDefinition<MasterTalkSelection, int32_t>(
                                                 "Id", [](const MasterTalkSelection& r) { return r.Id(); }, Unique),
        KeyDefinition<MasterTalkSelection, int32_t>(
            "TalkSelectionGroupId", [](const MasterTalkSelection& r) { return r.TalkSelectionGroupId(); }, NonUnique)};
};

class MasterTalkSelectionTable final : public MasterTable<MasterTalkSelectionTableSchema> {
public:
    using MasterTable::MasterTable;

    const MasterTalkSelection& FindById(int32_t key) const { return FindUnique<0>(key); }
    bool TryFindById(int32_t key, const MasterTalkSelection*& result) const { return TryFindUnique<0>(key, result); }
    const MasterTalkSelection* FindClosestById(int32_t key, bool selectLower) const
    {
        return FindClosestUnique<0>(key, selectLower);
    }
    RangeView<MasterTalkSelection> FindRangeById(int32_t min, int32_t max, bool ascendant = true) const
    {
        return FindRangeUnique<0>(min, max, ascendant);
    }

    // Rows with the same group id belong to one result: if three rows hold 7, a query for 7
    // concerns all three.
    RangeView<MasterTalkSelection> FindByTalkSelectionGroupId(int32_t key) const { return FindMany<1>(key); }
    RangeView<MasterTalkSelection> FindClosestByTalkSelectionGroupId(int32_t key, bool selectLower) const
    {
        return FindClosestMany<1>(key, selectLower);
    }
    RangeView<MasterTalkSelection> FindRangeByTalkSelectionGroupId(
        int32_t min, int32_t max, bool ascendant = true) const
    {
        return FindRangeMany<1>(min, max, ascendant);
    }
    RangeView<MasterTalkSelection> SortByTalkSelectionGroupId() const { return SortBy<1>(); }
};

} // namespace ostrel
