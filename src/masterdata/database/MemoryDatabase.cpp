#include "masterdata/database/MemoryDatabase.h"

#include "masterdata/database/DatabaseBuilder.h"
#include "masterdata/database/ImmutableBuilder.h"
#include "masterdata/database/MasterDatabaseError.h"
#include "masterdata/database/MasterTableResolver.h"

#include "engine/serial/Formatters.h"
#include "engine/serial/Lz4.h"
#include "engine/serial/Reader.h"
#include "engine/serial/SerializationError.h"
#include "engine/serial/Serializer.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ostrel {
namespace {

struct Segment {
    int64_t offset;
    int64_t length;
};

using Header = std::map<std::string, Segment, std::less<>>;

int64_t ReadBound(engine::serial::Reader& reader, const std::string& name, const char* what)
{
    size_t at = reader.Offset();
    int32_t value = reader.ReadInt32();
    if (value < 0) {
        throw MasterDatabaseError(
            "Master data header: table \"" + name + "\" has a negative " + what + " at offset " + std::to_string(at));
    }
    return value;
}

Header ReadHeader(engine::serial::Reader& reader)
{
    Header header;
    uint32_t count = reader.ReadMapHeader();
    for (uint32_t i = 0; i < count; ++i) {
        size_t at = reader.Offset();
        std::string name = reader.ReadString();
        uint32_t elements = reader.ReadArrayHeader();
        if (elements != 2) {
            throw MasterDatabaseError("Master data header: table \"" + name + "\" has " + std::to_string(elements)
                + " bounds instead of [offset, length] at offset " + std::to_string(at));
        }
        Segment segment {};
        segment.offset = ReadBound(reader, name, "offset");
        segment.length = ReadBound(reader, name, "length");
        if (!header.emplace(std::move(name), segment).second) {
            throw MasterDatabaseError("Master data header: table name stored twice at offset " + std::to_string(at));
        }
    }
    return header;
}

// Only the tables this build reads count; a name it does not know is ignored wherever it lies.
void RequireDisjointSegments(const Header& header)
{
    std::vector<std::pair<std::string_view, Segment>> segments;
    MasterTableList::ForEach([&]<class Table>() {
        auto entry = header.find(Table::Name);
        if (entry != header.end() && entry->second.length > 0) {
            segments.emplace_back(entry->first, entry->second);
        }
    });
    std::sort(segments.begin(), segments.end(),
        [](const auto& a, const auto& b) { return a.second.offset < b.second.offset; });
    for (size_t i = 1; i < segments.size(); ++i) {
        const auto& [previousName, previous] = segments[i - 1];
        const auto& [name, segment] = segments[i];
        if (segment.offset < previous.offset + previous.length) {
            throw MasterDatabaseError("Master data tables \"" + std::string(previousName) + "\" and \""
                + std::string(name) + "\" share bytes: segments [" + std::to_string(previous.offset) + ", +"
                + std::to_string(previous.length) + ") and [" + std::to_string(segment.offset) + ", +"
                + std::to_string(segment.length) + ")");
        }
    }
}

// Counts the decompressed bytes and the rows' memory of one load against its allowance.
class LoadBudget {
public:
    LoadBudget(size_t fileSize, size_t bytesPerFileByte)
        : _total(
            bytesPerFileByte != 0 && fileSize > SIZE_MAX / bytesPerFileByte ? SIZE_MAX : fileSize * bytesPerFileByte),
          _left(_total)
    {
    }

    size_t Left() const { return _left; }

    void Charge(uint64_t bytes, const std::string& what, size_t offset)
    {
        if (bytes > _left) {
            throw engine::serial::SerializationError(what + " exceed the " + std::to_string(_left)
                    + " bytes left of the load budget of " + std::to_string(_total) + " bytes",
                offset);
        }
        _left -= static_cast<size_t>(bytes);
    }

private:
    size_t _total;
    size_t _left;
};

template <class Table>
std::shared_ptr<const Table> ReadTable(
    const Header& header, std::span<const uint8_t> body, const engine::serial::Options& options, LoadBudget& budget)
{
    using Row = typename Table::Row;
    auto entry = header.find(Table::Name);
    if (entry == header.end()) {
        return std::make_shared<const Table>(std::vector<Row> {});
    }
    const Segment& segment = entry->second;
    int64_t size = static_cast<int64_t>(body.size());
    if (segment.offset > size || segment.length > size - segment.offset) {
        throw MasterDatabaseError("Master data table \"" + entry->first + "\": segment ["
            + std::to_string(segment.offset) + ", +" + std::to_string(segment.length) + ") lies outside the body of "
            + std::to_string(size) + " bytes");
    }
    auto bytes = body.subspan(static_cast<size_t>(segment.offset), static_cast<size_t>(segment.length));
    try {
        engine::serial::Reader reader(bytes);
        reader.SetMaxDepth(options.maxDepth);
        std::optional<engine::serial::Lz4::PlainBytes> plain = engine::serial::Lz4::TryReadPlain(reader, budget.Left());
        if (plain) {
            budget.Charge(plain->Size(), std::to_string(plain->Size()) + " decompressed bytes", 0);
        }
        engine::serial::Reader rowsReader = plain ? engine::serial::Reader(plain->Span()) : reader;
        rowsReader.SetMaxDepth(options.maxDepth);
        if (rowsReader.TryReadNil()) {
            throw MasterDatabaseError("Master data table \"" + entry->first + "\" holds nil instead of rows");
        }
        engine::serial::Reader ahead = rowsReader;
        uint32_t count = ahead.ReadArrayHeader();
        budget.Charge(uint64_t {count} * sizeof(Row),
            std::to_string(count) + " rows of " + std::to_string(sizeof(Row)) + " bytes", rowsReader.Offset());
        if constexpr (requires { Row::MemoryPerEncodedByte; }) {
            budget.Charge(uint64_t {rowsReader.Remaining()} * Row::MemoryPerEncodedByte,
                std::to_string(rowsReader.Remaining()) + " bytes of rows taking up to "
                    + std::to_string(Row::MemoryPerEncodedByte) + " bytes each",
                rowsReader.Offset());
        }
        auto rows = MasterTableResolver::FormatterOf<std::vector<Row>>::Deserialize(rowsReader, options);
        return std::make_shared<const Table>(std::move(rows));
    } catch (const engine::serial::SerializationError& error) {
        // Offsets count within the segment, so the message says which one.
        throw engine::serial::SerializationError("Master data table \"" + entry->first + "\": " + error.what());
    }
}

} // namespace

MemoryDatabase::MemoryDatabase(std::span<const uint8_t> bytes) : MemoryDatabase(bytes, LoadOptions {})
{
}

MemoryDatabase::MemoryDatabase(std::span<const uint8_t> bytes, const LoadOptions& loadOptions)
    : MemoryDatabase(bytes, engine::serial::Serializer::DefaultOptions(), loadOptions)
{
}

MemoryDatabase::MemoryDatabase(std::span<const uint8_t> bytes, const engine::serial::Options& serializerOptions)
    : MemoryDatabase(bytes, serializerOptions, LoadOptions {})
{
}

MemoryDatabase::MemoryDatabase(
    std::span<const uint8_t> bytes, const engine::serial::Options& serializerOptions, const LoadOptions& loadOptions)
{
    engine::serial::Reader reader(bytes);
    Header header = ReadHeader(reader);
    RequireDisjointSegments(header);
    std::span<const uint8_t> body = bytes.subspan(reader.Offset());
    engine::serial::Options options = serializerOptions;
    options.lz4 = true;
    LoadBudget budget(bytes.size(), loadOptions.decodedBytesPerFileByte);
    MasterTableList::ForEach([&]<class Table>() {
        std::get<std::shared_ptr<const Table>>(_tables) = ReadTable<Table>(header, body, options, budget);
    });
}

MemoryDatabase::MemoryDatabase(std::shared_ptr<const ostrel::MasterBackgroundTable> background,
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
    std::shared_ptr<const ostrel::MasterTalkSelectionTable> talkSelection)
    : MemoryDatabase(TableTuple(std::move(background), std::move(bgm), std::move(chapter), std::move(character),
        std::move(characterAssetSetting), std::move(characterIntroduction), std::move(dictionaryWord), std::move(se),
        std::move(still), std::move(story), std::move(storyDictionaryWordRelation), std::move(storyFieldAnimation),
        std::move(storyParticleEffect), std::move(subChapter), std::move(talkSelection)))
{
}

MemoryDatabase::MemoryDatabase(TableTuple tables) : _tables(std::move(tables))
{
    MasterTableList::ForEach([&]<class Table>() {
        if (!std::get<std::shared_ptr<const Table>>(_tables)) {
            throw std::invalid_argument(
                "MemoryDatabase needs every table; " + std::string(Table::Name) + " is missing");
        }
    });
}

ImmutableBuilder MemoryDatabase::ToImmutableBuilder() const
{
    std::shared_ptr<const MemoryDatabase> self = weak_from_this().lock();
    if (!self) {
        // Build() without edits must give back this very database, and only a shared one can be
        // given back without risking a handle that outlives it.
        throw std::logic_error("ToImmutableBuilder needs a database held by a std::shared_ptr");
    }
    return ImmutableBuilder(std::move(self));
}

DatabaseBuilder MemoryDatabase::ToDatabaseBuilder() const
{
    return ToDatabaseBuilder(DatabaseBuilder::DefaultOptions());
}

DatabaseBuilder MemoryDatabase::ToDatabaseBuilder(const engine::serial::Options& options) const
{
    DatabaseBuilder builder(options);
    MasterTableList::ForEach([&]<class Table>() { builder.Append(Get<Table>().Rows()); });
    return builder;
}

ValidationResult MemoryDatabase::Validate() const
{
    ValidationResult result;
    // Rows define no checks of their own, so the unique keys are the whole validation.
    MasterTableList::ForEach([&]<class Table>() { Get<Table>().ValidateUnique(result); });
    return result;
}

const MasterTableBase* MemoryDatabase::GetTable(const MemoryDatabase& database, std::string_view tableName)
{
    const MasterTableBase* found = nullptr;
    MasterTableList::ForEach([&]<class Table>() {
        if (Table::Name == tableName) {
            found = &database.Get<Table>();
        }
    });
    return found;
}

const MetaDatabase& MemoryDatabase::GetMetaDatabase()
{
    static const MetaDatabase meta = [] {
        std::vector<MetaTable> tables;
        MasterTableList::ForEach([&]<class Table>() { tables.push_back(Table::CreateMetaTable()); });
        return MetaDatabase(std::move(tables));
    }();
    return meta;
}

} // namespace ostrel
