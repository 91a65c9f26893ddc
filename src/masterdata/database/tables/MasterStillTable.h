/*
 * Looks up MasterStill records by Id, the one key in its schema, by forwarding to the MasterTable
 * base. Results are single rows or a RangeView over a range of Ids.
 */
#pragma once

#include "masterdata/database/MasterTable.h"
#include "masterdata/records/MasterStill.h"

#include <string_view>
#include <tuple>

namespace ostrel {

struct MasterStillTableSchema {
    using Row = MasterStill;
    static constexpr std::string_view TableName = "still";
    static constexpr std::string_view ClassName = "MasterStillTable";
    // With a single entry, 0 is the only valid position; a finder on another property needs its
    // key added here first.
    static constexpr auto Keys = std::tuple {KeyDefinition<MasterStill, int32_t>(
        "Id", [](const MasterStill& r) { return r.Id(); }, Unique)};
};

class MasterStillTable final : public MasterTable<MasterStillTableSchema> {
public:
    using MasterTable::MasterTable;

    const MasterStill& FindById(int32_t key) const { return FindUnique<0>(key); }
    bool TryFindById(int32_t key, const MasterStill*& result) const { return TryFindUnique<0>(key, result); }
    const MasterStill* FindClosestById(int32_t key, bool selectLower) const
    {
        return FindClosestUnique<0>(key, selectLower);
    }
    RangeView<MasterStill> FindRangeById(int32_t min, int32_t max, bool ascendant = true) const
    {
        return FindRangeUnique<0>(min, max, ascendant);
    }
};

} // namespace ostrel
