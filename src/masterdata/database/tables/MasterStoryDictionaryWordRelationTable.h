/*
 * Links stories to dictionary words and finds the links from either side or by the exact pair. The
 * schema lists three keys, and the finders reach them by position: 0 for the pair, 1 for the
 * story, 2 for the word. The story key is NonUnique and goes through the Many methods of
 * MasterTable, which give views; the other two are Unique and can give a single row.
 */
#pragma once

#include "masterdata/database/MasterTable.h"
#include "masterdata/records/MasterStoryDictionaryWordRelation.h"

#include <string_view>
#include <tuple>

namespace ostrel {

struct MasterStoryDictionaryWordRelationTableSchema {
    using Row = MasterStoryDictionaryWordRelation;
    static constexpr std::string_view TableName = "story_dictionary_word_relation";
    static constexpr std::string_view ClassName = "MasterStoryDictionaryWordRelationTable";
    // The first key's name in parentheses is not a property, so its two properties are listed
    // separately; the other keys are named after the one property they read.
    static constexpr auto Keys = std::tuple {
        KeyDefinition<MasterStoryDictionaryWordRelation, StoryDictionaryWordKey>("(StoryId, DictionaryWordId)",
            [](const MasterStoryDictionaryWordRelation& r) {
                // The story id goes first, as in the key's name and property list. Both ids are
                // integers, so swapped arguments would still compile.
                return StoryDictionaryWordKey(r.StoryId(), r.DictionaryWordId());
            },
            Unique, {"StoryId", "DictionaryWordId"}),
        KeyDefinition<MasterStoryDictionaryWordRelation, int32_t>(
            "StoryId", [](const MasterStoryDictionaryWordRelation& r) { return r.StoryId(); }, NonUnique),
        KeyDefinition<MasterStoryDictionaryWordRelation, int32_t>(
            "DictionaryWordId", [](const MasterStoryDictionaryWordRelation& r) { return r.DictionaryWordId(); },
            Unique)};
};

// Keyed by the pair (StoryId, DictionaryWordId); FindRangeByStoryId with one story id as
// both bounds gives every word that story links.
class MasterStoryDictionaryWordRelationTable final : public MasterTable<MasterStoryDictionaryWordRelationTableSchema> {
public:
    using MasterTable::MasterTable;

    const MasterStoryDictionaryWordRelation& FindByStoryIdAndDictionaryWordId(const StoryDictionaryWordKey& key) const
    {
        return FindUnique<0>(key);
    }
    bool TryFindByStoryIdAndDictionaryWordId(
        const StoryDictionaryWordKey& key, const MasterStoryDictionaryWordRelation*& result) const
    {
        return TryFindUnique<0>(key, result);
    }
    const MasterStoryDictionaryWordRelation* FindClosestByStoryIdAndDictionaryWordId(
        const StoryDictionaryWordKey& key, bool selectLower) const
    {
        return FindClosestUnique<0>(key, selectLower);
    }
    RangeView<MasterStoryDictionaryWordRelation> FindRangeByStoryIdAndDictionaryWordId(
        const StoryDictionaryWordKey& min, const StoryDictionaryWordKey& max, bool ascendant = true) const
    {
        return FindRangeUnique<0>(min, max, ascendant);
    }

    // A view, as one story may link several words: rows (1, 10) and (1, 11) both match key 1.
    RangeView<MasterStoryDictionaryWordRelation> FindByStoryId(int32_t key) const { return FindMany<1>(key); }
    RangeView<MasterStoryDictionaryWordRelation> FindClosestByStoryId(int32_t key, bool selectLower) const
    {
        return FindClosestMany<1>(key, selectLower);
    }
    RangeView<MasterStoryDictionaryWordRelation> FindRangeByStoryId(
        int32_t min, int32_t max, bool ascendant = true) const
    {
        return FindRangeMany<1>(min, max, ascendant);
    }
    RangeView<MasterStoryDictionaryWordRelation> SortByStoryId() const { return SortBy<1>(); }

    // A single row, because the word id is Unique by itself: next to (1, 10), a row (2, 10) would
    // repeat word 10 and break this key, although the two pairs differ.
    const MasterStoryDictionaryWordRelation& FindByDictionaryWordId(int32_t key) const { return FindUnique<2>(key); }
    bool TryFindByDictionaryWordId(int32_t key, const MasterStoryDictionaryWordRelation*& result) const
    {
        return TryFindUnique<2>(key, result);
    }
    const MasterStoryDictionaryWordRelation* FindClosestByDictionaryWordId(int32_t key, bool selectLower) const
    {
        return FindClosestUnique<2>(key, selectLower);
    }
    // Keys 1 and 2 are both int32_t, so the template number alone makes these bounds word ids and
    // not story ids.
    RangeView<MasterStoryDictionaryWordRelation> FindRangeByDictionaryWordId(
        int32_t min, int32_t max, bool ascendant = true) const
    {
        return FindRangeUnique<2>(min, max, ascendant);
    }
    RangeView<MasterStoryDictionaryWordRelation> SortByDictionaryWordId() const { return SortBy<2>(); }
};

} // namespace ostrel
