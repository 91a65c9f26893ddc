/*
 * Gathers pointers to the rows a table is to end up with, sorts and copies them into a new table,
 * and swaps the held database for one that carries it. ReplaceAll, Diff and the Remove methods
 * differ in how they pick those pointers and all end in Rebuild. Each edit starts from the result
 * of the one before, so edits accumulate until Build hands out the current database. The held
 * pointer is read and replaced without a lock, so calls on one builder must not overlap.
 */
#pragma once

#include "masterdata/database/MasterTableList.h"
#include "masterdata/database/MemoryDatabase.h"

#include <algorithm>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace ostrel {

// Derives edited databases from one: every operation rebuilds one table and installs a new
// database that shares every other table. Databases handed out earlier never change.
class ImmutableBuilder {
public:
    explicit ImmutableBuilder(std::shared_ptr<const MemoryDatabase> memory);

    std::shared_ptr<const MemoryDatabase> Build() const { return _memory; }

    // The table's rows become exactly the given rows.
    template <MasterRow Row> void ReplaceAll(const std::vector<Row>& rows)
    {
        using Table = TableForRow<Row>;
        // Pointers into the caller's vector are enough, because Rebuild copies the rows before
        // this call returns.
        std::vector<const Row*> resulting;
        resulting.reserve(rows.size());
        for (const Row& row : rows) {
            resulting.push_back(&row);
        }
        Rebuild<Table>(resulting);
    }

    // Each given row replaces the row with its primary key, or joins the table. Given rows
    // must carry distinct keys: std::invalid_argument otherwise, with nothing installed.
    template <MasterRow Row> void Diff(const std::vector<Row>& rows);

    void RemoveMasterBackground(std::span<const int32_t> keys) { Remove<MasterBackgroundTable>(keys); }
    void RemoveMasterBgm(std::span<const int32_t> keys) { Remove<MasterBgmTable>(keys); }
    void RemoveMasterChapter(std::span<const int32_t> keys) { Remove<MasterChapterTable>(keys); }
    void RemoveMasterCharacter(std::span<const int32_t> keys) { Remove<MasterCharacterTable>(keys); }
    void RemoveMasterCharacterAssetSetting(std::span<const int32_t> keys)
    {
        Remove<MasterCharacterAssetSettingTable>(keys);
    }
    void RemoveMasterCharacterIntroduction(std::span<const int32_t> keys)
    {
        Remove<MasterCharacterIntroductionTable>(keys);
    }
    void RemoveMasterDictionaryWord(std::span<const int32_t> keys) { Remove<MasterDictionaryWordTable>(keys); }
    void RemoveMasterSe(std::span<const int32_t> keys) { Remove<MasterSeTable>(keys); }
    void RemoveMasterStill(std::span<const int32_t> keys) { Remove<MasterStillTable>(keys); }
    void RemoveMasterStory(std::span<const int32_t> keys) { Remove<MasterStoryTable>(keys); }
    void RemoveMasterStoryDictionaryWordRelation(std::span<const StoryDictionaryWordKey> keys)
    {
        Remove<MasterStoryDictionaryWordRelationTable>(keys);
    }
    void RemoveMasterStoryFieldAnimation(std::span<const int32_t> keys)
    {
        Remove<MasterStoryFieldAnimationTable>(keys);
    }
    void RemoveMasterStoryParticleEffect(std::span<const int32_t> keys)
    {
        Remove<MasterStoryParticleEffectTable>(keys);
    }
    void RemoveMasterSubChapter(std::span<const int32_t> keys) { Remove<MasterSubChapterTable>(keys); }
    void RemoveMasterTalkSelection(std::span<const int32_t> keys) { Remove<MasterTalkSelectionTable>(keys); }

private:
    template <class Table> void Remove(std::span<const typename Table::PrimaryKey> keys);

    // Last step of every edit. The pointers may come in any order and may point into the current
    // database, which stays alive until the rows are copied. The member is assigned last, so an
    // exception while ordering or copying leaves the previous database in place.
    template <class Table> void Rebuild(const std::vector<const typename Table::Row*>& rows)
    {
        std::vector<typename Table::Row> sorted;
        sorted.reserve(rows.size());
        for (const auto* row : OrderByPrimaryKey<Table>(rows)) {
            sorted.push_back(*row);
        }
        _memory = _memory->With(std::make_shared<const Table>(std::move(sorted)));
    }

    std::shared_ptr<const MemoryDatabase> _memory;
};

// Marks positions first and filters afterwards, so a repeated key does no harm and an absent one
// is ignored. With rows 10, 20, 30 and keys 20, 99, 20, position 1 alone is marked, and rows 10
// and 30 go to Rebuild. A new table is installed even when no key matched.
template <class Table> void ImmutableBuilder::Remove(std::span<const typename Table::PrimaryKey> keys)
{
    const Table& current = _memory->Get<Table>();
    const auto& rows = current.Rows();
    std::vector<bool> removed(rows.size(), false);
    for (const auto& key : keys) {
        std::ptrdiff_t position = current.PrimaryKeyPosition(key);
        if (position >= 0) {
            removed[static_cast<size_t>(position)] = true;
        }
    }
    std::vector<const typename Table::Row*> resulting;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!removed[i]) {
            resulting.push_back(&rows[i]);
        }
    }
    Rebuild<Table>(resulting);
}

// Checks every key before it touches the table, then pairs each given row with the position it
// replaces. With current keys 1, 2, 3 and given keys 2 and 5, the slot at position 1 takes the new
// row 2, and the list reads 5, 1, 2, 3 until Rebuild sorts it.
template <MasterRow Row> void ImmutableBuilder::Diff(const std::vector<Row>& rows)
{
    using Table = TableForRow<Row>;
    using Key = typename Table::PrimaryKey;
    std::vector<Key> keys;
    keys.reserve(rows.size());
    for (const Row& row : rows) {
        keys.push_back(Table::PrimaryKeySelector(row));
    }
    auto less = [](const Key& a, const Key& b) { return KeyTraits<Key>::Compare(a, b) < 0; };
    // Sorting brings equal keys side by side, which is what adjacent_find needs to see them. Only
    // the copied keys move; the caller's rows keep their order.
    std::sort(keys.begin(), keys.end(), less);
    auto duplicate = std::adjacent_find(
        keys.begin(), keys.end(), [](const Key& a, const Key& b) { return KeyTraits<Key>::Compare(a, b) == 0; });
    if (duplicate != keys.end()) {
        throw std::invalid_argument("Diff of " + std::string(Row::TypeName) + " is given two rows with the key "
            + KeyTraits<Key>::ToText(*duplicate));
    }

    const Table& current = _memory->Get<Table>();
    const auto& currentRows = current.Rows();
    // One slot for each current row, where null means the row stays. Distinct keys match distinct
    // rows, so no given row overwrites another's slot.
    std::vector<const Row*> replacement(currentRows.size(), nullptr);
    std::vector<const Row*> resulting;
    for (const Row& row : rows) {
        std::ptrdiff_t position = current.PrimaryKeyPosition(Table::PrimaryKeySelector(row));
        if (position >= 0) {
            replacement[static_cast<size_t>(position)] = &row;
        } else {
            // New rows land ahead of the existing ones, which is harmless because Rebuild orders
            // the whole list.
            resulting.push_back(&row);
        }
    }
    for (size_t i = 0; i < currentRows.size(); ++i) {
        resulting.push_back(replacement[i] ? replacement[i] : &currentRows[i]);
    }
    Rebuild<Table>(resulting);
}

} // namespace ostrel
