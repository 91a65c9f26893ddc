/*
 * Looks up dictionary words by Id or by their text. MasterTable is instantiated with the schema
 * and holds the search code; the class gives its generic methods names and argument types, with 0
 * standing for the Id key and 1 for the Value key. Rows come back by reference or pointer and runs
 * of rows as a RangeView, so records are not copied on the way out.
 */
#pragma once

#include "masterdata/database/MasterTable.h"
#include "masterdata/records/MasterDictionaryWord.h"

#include <string_view>
#include <tuple>

namespace ostrel {

struct MasterDictionaryWordTableSchema {
    using Row = MasterDictionaryWord;
    static constexpr std::string_view TableName = "dictionary_word";
    static constexpr std::string_view ClassName = "MasterDictionaryWordTable";
    // Value is unique by itself: two rows with the same text, say under Ids 7 and 8, break that
    // key although their Ids differ.
    static constexpr auto Keys = std::tuple {KeyDefinition<MasterDictionaryWord, int32_t>(
                                                 "Id", [](const MasterDictionaryWord& r) { return r.Id(); }, Unique),
        KeyDefinition<MasterDictionaryWord, TextKey>(
            "Value", [](const MasterDictionaryWord& r) { return TextKey(r.Value()); }, Unique)};
};

class MasterDictionaryWordTable final : public MasterTable<MasterDictionaryWordTableSchema> {
public:
    using MasterTable::MasterTable;

    const MasterDictionaryWord& FindById(int32_t key) const { return FindUnique<0>(key); }
    bool TryFindById(int32_t key, const MasterDictionaryWord*& result) const { return TryFindUnique<0>(key, result); }
    const MasterDictionaryWord* FindClosestById(int32_t key, bool selectLower) const
    {
        return FindClosestUnique<0>(key, selectLower);
    }
    RangeView<MasterDictionaryWord> FindRangeById(int32_t min, int32_t max, bool ascendant = true) const
    {
        return FindRangeUnique<0>(min, max, ascendant);
    }

    const MasterDictionaryWord& FindByValue(TextKey key) const { return FindUnique<1>(key); }
    bool TryFindByValue(TextKey key, const MasterDictionaryWord*& result) const
    {
        return TryFindUnique<1>(key, result);
    }
    const MasterDictionaryWord* FindClosestByValue(TextKey key, bool selectLower) const
    {
        return FindClosestUnique<1>(key, selectLower);
    }
    RangeView<MasterDictionaryWord> FindRangeByValue(TextKey min, TextKey max, bool ascendant = true) const
    {
        return FindRangeUnique<1>(min, max, ascendant);
    }
    // Ordered by the key at position 1, so neighbouring rows in the view need not have
    // neighbouring Ids.
    RangeView<MasterDictionaryWord> SortByValue() const { return SortBy<1>(); }
};

} // namespace ostrel
