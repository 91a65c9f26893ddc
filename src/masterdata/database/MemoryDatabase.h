#pragma once

#include "masterdata/database/MasterTableList.h"
#include "masterdata/database/MetaDatabase.h"
#include "masterdata/database/ValidationResult.h"

#include "engine/serial/Options.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <tuple>

namespace ostrel {

class DatabaseBuilder;
class ImmutableBuilder;

// The read-only master database: one table per record type, never changed once made. It is
// shared as std::shared_ptr<const MemoryDatabase>; databases derived by ImmutableBuilder share
// every table they did not edit.
class MemoryDatabase : public std::enable_shared_from_this<MemoryDatabase> {
public:
    // What a load may make of a file, in proportion to its size, so that a small hostile file
    // cannot claim memory far beyond what any genuine one does.
    struct LoadOptions {
        // Bytes of decompressed data plus rows in memory per byte of the file. Genuine files
        // stay well below: rows that are nearly empty take about 150 times their share of it.
        size_t decodedBytesPerFileByte = 1024;
        // Threads that read the tables at once, the caller's included; a large table is read in
        // row ranges. One reads the tables in turn.
        unsigned threads = 1;
    };

    // Parses a master-data file. Throws MasterDatabaseError for a malformed header or segment
    // bounds (segments of two tables sharing bytes included) and
    // engine::serial::SerializationError for malformed rows or LZ4 data and for a file that
    // decodes past its load budget, which it detects before allocating for it. The bytes are
    // not referenced afterwards.
    explicit MemoryDatabase(std::span<const uint8_t> bytes);
    MemoryDatabase(std::span<const uint8_t> bytes, const LoadOptions& options);
    // Reads the rows with the given serializer options instead of the process-wide defaults;
    // LZ4 decompression is on whatever they say, since segments may be compressed.
    MemoryDatabase(std::span<const uint8_t> bytes, const engine::serial::Options& serializerOptions);
    MemoryDatabase(
        std::span<const uint8_t> bytes, const engine::serial::Options& serializerOptions, const LoadOptions& options);

    MemoryDatabase(std::shared_ptr<const ostrel::MasterBackgroundTable> background,
        std::shared_ptr<const ostrel::MasterBgmTable> bgm, std::shared_ptr<const ostrel::MasterChapterTable> chapter,
        std::shared_ptr<const ostrel::MasterCharacterTable> character,
        std::shared_ptr<const ostrel::MasterCharacterAssetSettingTable> characterAssetSetting,
        std::shared_ptr<const ostrel::MasterCharacterIntroductionTable> characterIntroduction,
        std::shared_ptr<const ostrel::MasterDictionaryWordTable> dictionaryWord,
        std::shared_ptr<const ostrel::MasterSeTable> se, std::shared_ptr<const ostrel::MasterStillTable> still,
        std::shared_ptr<const ostrel::MasterStoryTable> story,
        std::shared_ptr<const ostrel::MasterStoryDictionaryWordRelationTable> storyDictionaryWordRelation,
        std::shared_ptr<const ostrel::MasterStoryFieldAnimationTable> storyFieldAnimation,
        std::shared_ptr<const ostrel::MasterStoryParticleEffectTable> storyParticleEffect,
        std::shared_ptr<const ostrel::MasterSubChapterTable> subChapter,
        std::shared_ptr<const ostrel::MasterTalkSelectionTable> talkSelection);

    const ostrel::MasterBackgroundTable& MasterBackgroundTable() const { return Get<ostrel::MasterBackgroundTable>(); }
    const ostrel::MasterBgmTable& MasterBgmTable() const { return Get<ostrel::MasterBgmTable>(); }
    const ostrel::MasterChapterTable& MasterChapterTable() const { return Get<ostrel::MasterChapterTable>(); }
    const ostrel::MasterCharacterTable& MasterCharacterTable() const { return Get<ostrel::MasterCharacterTable>(); }
    const ostrel::MasterCharacterAssetSettingTable& MasterCharacterAssetSettingTable() const
    {
        return Get<ostrel::MasterCharacterAssetSettingTable>();
    }
    const ostrel::MasterCharacterIntroductionTable& MasterCharacterIntroductionTable() const
    {
        return Get<ostrel::MasterCharacterIntroductionTable>();
    }
    const ostrel::MasterDictionaryWordTable& MasterDictionaryWordTable() const
    {
        return Get<ostrel::MasterDictionaryWordTable>();
    }
    const ostrel::MasterSeTable& MasterSeTable() const { return Get<ostrel::MasterSeTable>(); }
    const ostrel::MasterStillTable& MasterStillTable() const { return Get<ostrel::MasterStillTable>(); }
    const ostrel::MasterStoryTable& MasterStoryTable() const { return Get<ostrel::MasterStoryTable>(); }
    const ostrel::MasterStoryDictionaryWordRelationTable& MasterStoryDictionaryWordRelationTable() const
    {
        return Get<ostrel::MasterStoryDictionaryWordRelationTable>();
    }
    const ostrel::MasterStoryFieldAnimationTable& MasterStoryFieldAnimationTable() const
    {
        return Get<ostrel::MasterStoryFieldAnimationTable>();
    }
    const ostrel::MasterStoryParticleEffectTable& MasterStoryParticleEffectTable() const
    {
        return Get<ostrel::MasterStoryParticleEffectTable>();
    }
    const ostrel::MasterSubChapterTable& MasterSubChapterTable() const { return Get<ostrel::MasterSubChapterTable>(); }
    const ostrel::MasterTalkSelectionTable& MasterTalkSelectionTable() const
    {
        return Get<ostrel::MasterTalkSelectionTable>();
    }

    template <class Table> const Table& Get() const { return *std::get<std::shared_ptr<const Table>>(_tables); }
    // The shared handle, for holders that must keep a table beyond this database.
    template <class Table> const std::shared_ptr<const Table>& Share() const
    {
        return std::get<std::shared_ptr<const Table>>(_tables);
    }

    // Starts from this database, which must be held by a std::shared_ptr (std::logic_error
    // otherwise): Build() before any edit gives back this very database.
    ImmutableBuilder ToImmutableBuilder() const;
    // Every table's rows appended in file order, with the builder's default options.
    DatabaseBuilder ToDatabaseBuilder() const;
    DatabaseBuilder ToDatabaseBuilder(const engine::serial::Options& options) const;

    ValidationResult Validate() const;

    // The table stored under exactly that name, or null.
    static const MasterTableBase* GetTable(const MemoryDatabase& database, std::string_view tableName);
    // Built on the first call, the same object afterwards.
    static const MetaDatabase& GetMetaDatabase();

private:
    friend class ImmutableBuilder;

    template <class List> struct TupleOf;
    template <class... Tables> struct TupleOf<MasterTableTypes<Tables...>> {
        using type = std::tuple<std::shared_ptr<const Tables>...>;
    };
    using TableTuple = typename TupleOf<MasterTableList>::type;

    explicit MemoryDatabase(TableTuple tables);

    // A new database with one table replaced and every other shared with this one.
    template <class Table> std::shared_ptr<const MemoryDatabase> With(std::shared_ptr<const Table> table) const
    {
        TableTuple tables = _tables;
        std::get<std::shared_ptr<const Table>>(tables) = std::move(table);
        return std::shared_ptr<const MemoryDatabase>(new MemoryDatabase(std::move(tables)));
    }

    TableTuple _tables;
};

} // namespace ostrel
