/*
 * Makes story rows reachable by their own Id or SheetName, and as groups by ChapterId or
 * SubChapterId. The schema's Keys tuple fixes a position for each key, and the wrappers pass that
 * position to the MasterTable finders. Unique keys lead to a single row and use the Unique
 * finders; the two grouping keys can match several rows and use the Many finders, which give a
 * RangeView.
 */
#pragma once

#include "masterdata/database/MasterTable.h"
#include "masterdata/records/MasterStory.h"

#include <string_view>
#include <tuple>

namespace ostrel {

struct MasterStoryTableSchema {
    using Row = MasterStory;
    static constexpr std::string_view TableName = "story";
    static constexpr std::string_view ClassName = "MasterStoryTable";
    // Positions are Id 0, ChapterId 1, SubChapterId 2 and SheetName 3. A key inserted in the
    // middle shifts the later ones, so new keys are easiest to append; otherwise the numbers in
    // the wrappers must be shifted as well.
    static constexpr auto Keys = std::tuple {KeyDefinition<MasterStory, int32_t>(
                                                 "Id", [](const MasterStory& r) { return r.Id(); }, Unique),
        KeyDefinition<MasterStory, int32_t>(
            "ChapterId", [](const MasterStory& r) { return r.ChapterId(); }, NonUnique),
        KeyDefinition<MasterStory, int32_t>(
            "SubChapterId", [](const MasterStory& r) { return r.SubChapterId(); }, NonUnique),
        KeyDefinition<MasterStory, TextKey>(
            "SheetName", [](const MasterStory& r) { return TextKey(r.SheetName()); }, Unique)};
};

class MasterStoryTable final : public MasterTable<MasterStoryTableSchema> {
public:
    using MasterTable::MasterTable;

    const MasterStory& FindById(int32_t key) const { return FindUnique<0>(key); }
    bool TryFindById(int32_t key, const MasterStory*& result) const { return TryFindUnique<0>(key, result); }
    const MasterStory* FindClosestById(int32_t key, bool selectLower) const
    {
        return FindClosestUnique<0>(key, selectLower);
    }
    RangeView<MasterStory> FindRangeById(int32_t min, int32_t max, bool ascendant = true) const
    {
        return FindRangeUnique<0>(min, max, ascendant);
    }

    // Several stories may carry the same ChapterId, so even an exact lookup returns a view instead
    // of one row, and there is no Try form.
    RangeView<MasterStory> FindByChapterId(int32_t key) const { return FindMany<1>(key); }
    RangeView<MasterStory> FindClosestByChapterId(int32_t key, bool selectLower) const
    {
        return FindClosestMany<1>(key, selectLower);
    }
    RangeView<MasterStory> FindRangeByChapterId(int32_t min, int32_t max, bool ascendant = true) const
    {
        return FindRangeMany<1>(min, max, ascendant);
    }
    RangeView<MasterStory> SortByChapterId() const { return SortBy<1>(); }

    // ChapterId and SubChapterId are both int32_t, so writing 1 for 2 here would still compile and
    // would search by the wrong key.
    RangeView<MasterStory> FindBySubChapterId(int32_t key) const { return FindMany<2>(key); }
    RangeView<MasterStory> FindClosestBySubChapterId(int32_t key, bool selectLower) const
    {
        return FindClosestMany<2>(key, selectLower);
    }
    RangeView<MasterStory> FindRangeBySubChapterId(int32_t min, int32_t max, bool ascendant = true) const
    {
        return FindRangeMany<2>(min, max, ascendant);
    }
    RangeView<MasterStory> SortBySubChapterId() const { return SortBy<2>(); }

    // SheetName sits last in the tuple but is Unique, hence the single-row finders again, this
    // time with a TextKey.
    const MasterStory& FindBySheetName(TextKey key) const { return FindUnique<3>(key); }
    bool TryFindBySheetName(TextKey key, const MasterStory*& result) const { return TryFindUnique<3>(key, result); }
    const MasterStory* FindClosestBySheetName(TextKey key, bool selectLower) const
    {
        return FindClosestUnique<3>(key, selectLower);
    }
    RangeView<MasterStory> FindRangeBySheetName(TextKey min, TextKey max, bool ascendant = true) const
    {
        return FindRangeUnique<3>(min, max, ascendant);
    }
    RangeView<MasterStory> SortBySheetName() const { return SortBy<3>(); }
};

} // namespace ostrel
