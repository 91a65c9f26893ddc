/*
 * Looks up sub-chapter rows by their unique Id, or as groups that share a ChapterId or a
 * CommonSubChapterId. The schema describes how to read each key from a row; the table class turns
 * those descriptions into named methods by passing tuple positions to the MasterTable finders.
 * Nothing is computed in between, so a wrapper is right exactly when its position and its finder
 * family fit the schema entry.
 */
#pragma once

#include "masterdata/database/MasterTable.h"
#include "masterdata/records/MasterSubChapter.h"

#include <string_view>
#include <tuple>

namespace ostrel {

struct MasterSubChapterTableSchema {
    using Row = MasterSubChapter;
    static constexpr std::string_view TableName = "sub_chapter";
    static constexpr std::string_view ClassName = "MasterSubChapterTable";
    // All three keys are int32_t, so the compiler cannot tell a wrong position from a right one.
    // Id is 0, ChapterId 1 and CommonSubChapterId 2.
    static constexpr auto Keys = std::tuple {KeyDefinition<MasterSubChapter, int32_t>(
                                                 "Id", [](const MasterSubChapter& r) { return r.Id(); }, Unique),
        KeyDefinition<MasterSubChapter, int32_t>(
            "ChapterId", [](const MasterSubChapter& r) { return r.ChapterId(); }, NonUnique),
        KeyDefinition<MasterSubChapter, int32_t>(
            "CommonSubChapterId", [](const MasterSubChapter& r) { return r.CommonSubChapterId(); }, NonUnique)};
};

class MasterSubChapterTable final : public MasterTable<MasterSubChapterTableSchema> {
public:
    using MasterTable::MasterTable;

    const MasterSubChapter& FindById(int32_t key) const { return FindUnique<0>(key); }
    bool TryFindById(int32_t key, const MasterSubChapter*& result) const { return TryFindUnique<0>(key, result); }
    const MasterSubChapter* FindClosestById(int32_t key, bool selectLower) const
    {
        return FindClosestUnique<0>(key, selectLower);
    }
    RangeView<MasterSubChapter> FindRangeById(int32_t min, int32_t max, bool ascendant = true) const
    {
        return FindRangeUnique<0>(min, max, ascendant);
    }

    RangeView<MasterSubChapter> FindByChapterId(int32_t key) const { return FindMany<1>(key); }
    // Even the closest match is a RangeView, since the key value that is found may belong to more
    // than one row.
    RangeView<MasterSubChapter> FindClosestByChapterId(int32_t key, bool selectLower) const
    {
        return FindClosestMany<1>(key, selectLower);
    }
    RangeView<MasterSubChapter> FindRangeByChapterId(int32_t min, int32_t max, bool ascendant = true) const
    {
        return FindRangeMany<1>(min, max, ascendant);
    }
    RangeView<MasterSubChapter> SortByChapterId() const { return SortBy<1>(); }

    // Goes by position 2, independently of ChapterId; to narrow by both keys, a caller has to
    // filter one of the views itself.
    RangeView<MasterSubChapter> FindByCommonSubChapterId(int32_t key) const { return FindMany<2>(key); }
    RangeView<MasterSubChapter> FindClosestByCommonSubChapterId(int32_t key, bool selectLower) const
    {
        return FindClosestMany<2>(key, selectLower);
    }
    RangeView<MasterSubChapter> FindRangeByCommonSubChapterId(int32_t min, int32_t max, bool ascendant = true) const
    {
        return FindRangeMany<2>(min, max, ascendant);
    }
    RangeView<MasterSubChapter> SortByCommonSubChapterId() const { return SortBy<2>(); }
};

} // namespace ostrel
