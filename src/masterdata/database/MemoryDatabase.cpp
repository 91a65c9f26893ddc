/*
 * Turns the bytes of a master-data file into one immutable table per record type, and hands the
 * finished set on to builders, validation and look-up by name. The file starts with a map from
 * table name to offset and length, and the body those offsets count from follows directly. Loading
 * checks the whole header first, then gives LoadWorkers one job per listed table; each job fills
 * its own slot of _tables, and all of them charge one LoadBudget. A large compressed table adds
 * further jobs for its row ranges, the last of which fills the slot.
 */
#include "masterdata/database/MemoryDatabase.h"

#include "masterdata/database/DatabaseBuilder.h"
#include "masterdata/database/ImmutableBuilder.h"
#include "masterdata/database/LoadWorkers.h"
#include "masterdata/database/MasterDatabaseError.h"
#include "masterdata/database/MasterTableResolver.h"

#include "engine/serial/Formatters.h"
#include "engine/serial/Lz4.h"
#include "engine/serial/Reader.h"
#include "engine/serial/SerializationError.h"
#include "engine/serial/Serializer.h"

#include <algorithm>
#include <atomic>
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

// Bounds within the body, not the file. Both come from non-negative 32-bit values, so in 64 bits
// their sum cannot overflow.
struct Segment {
    int64_t offset;
    int64_t length;
};

using Header = std::map<std::string, Segment, std::less<>>;

// Notes the position before reading, so that the message points at the faulty number and not past
// it.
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

// Leaves the reader on the first byte after the map, which is where the constructor takes the body
// to begin.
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
        // By the time a duplicate is detected the name may have been moved from, so the message
        // gives its offset instead.
        if (!header.emplace(std::move(name), segment).second) {
            throw MasterDatabaseError("Master data header: table name stored twice at offset " + std::to_string(at));
        }
    }
    return header;
}

// Only the tables this build reads count; a name it does not know is ignored wherever it lies.
void RequireDisjointSegments(const Header& header)
{
    // The names are views into the header's keys, so the header has to stay unchanged while this
    // list is in use.
    std::vector<std::pair<std::string_view, Segment>> segments;
    MasterTableList::ForEach([&]<class Table>() {
        auto entry = header.find(Table::Name);
        // An empty segment holds no byte that another could share, so its offset is not compared.
        if (entry != header.end() && entry->second.length > 0) {
            segments.emplace_back(entry->first, entry->second);
        }
    });
    std::sort(segments.begin(), segments.end(),
        [](const auto& a, const auto& b) { return a.second.offset < b.second.offset; });
    // Once sorted by offset, comparing neighbours is enough: if each starts at or after the end of
    // the one before, no two further apart can meet. Segments [0, +10) and [10, +4) pass, while
    // [0, +10) and [8, +4) fail because 8 < 10.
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

// Counts the decompressed bytes and the rows' memory of one load against its allowance; the
// tables read at once charge it together.
class LoadBudget {
public:
    // The product saturates at SIZE_MAX instead of wrapping to a small allowance, and the zero
    // test keeps the division defined. A file of 1000 bytes at 1024 each may take 1,024,000 bytes.
    LoadBudget(size_t fileSize, size_t bytesPerFileByte)
        : _total(
            bytesPerFileByte != 0 && fileSize > SIZE_MAX / bytesPerFileByte ? SIZE_MAX : fileSize * bytesPerFileByte),
          _left(_total)
    {
    }

    // A snapshot only: another table may charge between this call and the next, so Charge checks
    // again for itself.
    size_t Left() const { return _left.load(std::memory_order_relaxed); }

    // Takes the bytes or throws and takes nothing. A failed exchange reloads `left`, so the limit
    // is tested against the current value on each attempt. With 100 left and two threads charging
    // 60, one brings it to 40 and the other then finds 60 > 40 and throws. Nothing is ever given
    // back, so the budget covers the load as a whole.
    void Charge(uint64_t bytes, const std::string& what, size_t offset)
    {
        size_t left = Left();
        do {
            if (bytes > left) {
                throw engine::serial::SerializationError(what + " exceed the " + std::to_string(left)
                        + " bytes left of the load budget of " + std::to_string(_total) + " bytes",
                    offset);
            }
        } while (!_left.compare_exchange_weak(left, left - static_cast<size_t>(bytes), std::memory_order_relaxed));
    }

private:
    size_t _total;
    std::atomic<size_t> _left;
};

// Offsets count within the segment, so a message says which one.
template <class Run> void NamingTheTable(std::string_view name, Run run)
{
    // Only serialization errors are reworded; a MasterDatabaseError passes through, since those
    // thrown inside already name their table.
    try {
        run();
    } catch (const engine::serial::SerializationError& error) {
        throw engine::serial::SerializationError("Master data table \"" + std::string(name) + "\": " + error.what());
    }
}

// Tables of this many rows or more, with more than one thread, are read in row ranges at once.
constexpr uint32_t SplitRows = 16384;
// A table of 20000 rows is read in three ranges, starting at rows 0, 8192 and 16384, the last with
// 3616 rows.
constexpr uint32_t RangeRows = 8192;

// One table read in row ranges: the rows made first, each range read into its own, and the
// table built by whichever range finishes last.
template <class Table> struct SplitRead {
    using Row = typename Table::Row;
    // Makes all rows at once, so the vector never reallocates while threads write to separate
    // elements of it.
    SplitRead(engine::serial::Lz4::PlainBytes bytes, size_t count) : plain(std::move(bytes)), rows(count) { }
    // Kept with the rows because the ranges may still be reading these bytes after ReadTable has
    // returned.
    engine::serial::Lz4::PlainBytes plain;
    std::vector<Row> rows;
    // Ranges not yet finished; the one that brings it to zero builds the table.
    std::atomic<size_t> rangesLeft = 0;
};

// Reads one table into `slot`, adding to `workers` the row ranges of a large one.
template <class Table>
void ReadTable(const Header& header, std::span<const uint8_t> body, const engine::serial::Options& options,
    LoadBudget& budget, LoadWorkers& workers, std::shared_ptr<const Table>& slot)
{
    using Row = typename Table::Row;
    // A table the header does not name becomes an empty one, so its slot is still filled.
    auto entry = header.find(Table::Name);
    if (entry == header.end()) {
        slot = std::make_shared<const Table>(std::vector<Row> {});
        return;
    }
    const Segment& segment = entry->second;
    int64_t size = static_cast<int64_t>(body.size());
    // The first test guarantees that the subtraction in the second is not negative. In a body of
    // 100 bytes, offset 90 with length 20 fails because 20 > 10.
    if (segment.offset > size || segment.length > size - segment.offset) {
        throw MasterDatabaseError("Master data table \"" + entry->first + "\": segment ["
            + std::to_string(segment.offset) + ", +" + std::to_string(segment.length) + ") lies outside the body of "
            + std::to_string(size) + " bytes");
    }
    auto bytes = body.subspan(static_cast<size_t>(segment.offset), static_cast<size_t>(segment.length));
    NamingTheTable(Table::Name, [&] {
        engine::serial::Reader reader(bytes);
        reader.SetMaxDepth(options.maxDepth);
        // The decompressed length is charged through the callback. When this yields no plain
        // bytes, the rows are read from the segment as it stands.
        std::optional<engine::serial::Lz4::PlainBytes> plain = engine::serial::Lz4::TryReadPlain(reader, budget.Left(),
            [&](size_t length) { budget.Charge(length, std::to_string(length) + " decompressed bytes", 0); });
        engine::serial::Reader rowsReader = plain ? engine::serial::Reader(plain->Span()) : reader;
        rowsReader.SetMaxDepth(options.maxDepth);
        if (rowsReader.TryReadNil()) {
            throw MasterDatabaseError("Master data table \"" + entry->first + "\" holds nil instead of rows");
        }
        // Reads the count on a copy, so that rowsReader stays before the array header, which the
        // formatter reads again.
        engine::serial::Reader ahead = rowsReader;
        uint32_t count = ahead.ReadArrayHeader();
        // Charged before the vector is made, since the formatter reserves the declared count
        // without looking at how many rows follow. A count of 1000 with rows of 64 bytes costs
        // 64,000.
        budget.Charge(uint64_t {count} * sizeof(Row),
            std::to_string(count) + " rows of " + std::to_string(sizeof(Row)) + " bytes", rowsReader.Offset());
        // Applies to row types that declare this factor, whose size alone does not cover what they
        // take up. The charge is an upper bound taken from all bytes still unread.
        if constexpr (requires { Row::MemoryPerEncodedByte; }) {
            budget.Charge(uint64_t {rowsReader.Remaining()} * Row::MemoryPerEncodedByte,
                std::to_string(rowsReader.Remaining()) + " bytes of rows taking up to "
                    + std::to_string(Row::MemoryPerEncodedByte) + " bytes each",
                rowsReader.Offset());
        }
        // Splitting needs several threads, enough rows and decompressed bytes that SplitRead can
        // take over. An uncompressed table is therefore read whole, however large.
        if (workers.Threads() == 1 || count < SplitRows || !plain) {
            slot = std::make_shared<const Table>(
                MasterTableResolver::FormatterOf<std::vector<Row>>::Deserialize(rowsReader, options));
            return;
        }
        // Where each range starts, found by skipping its rows; every row is inside the array, as
        // when the array is read whole.
        engine::serial::Reader::DepthScope depth(ahead);
        // `ahead` already stands past the array header, so the first start is that of row 0.
        std::vector<size_t> starts;
        for (uint32_t row = 0; row < count; ++row) {
            if (row % RangeRows == 0) {
                starts.push_back(ahead.Offset());
            }
            ahead.Skip();
        }
        // `plain` is moved from here on. The starts remain good because they are offsets, which
        // each range applies to the span of the moved bytes.
        auto split = std::make_shared<SplitRead<Table>>(std::move(*plain), count);
        // Must be set before the first Add: a range that finished against a count still at zero
        // would never see itself as the last.
        split->rangesLeft = starts.size();
        for (size_t range = 0; range < starts.size(); ++range) {
            // Each job shares ownership of the split, but refers to the slot and the options,
            // which belong to the database being built and its constructor and so must last until
            // the workers are done.
            workers.Add([split, &slot, &options, start = starts[range], first = range * RangeRows, count] {
                NamingTheTable(Table::Name, [&] {
                    engine::serial::Reader rows(split->plain.Span());
                    rows.SetMaxDepth(options.maxDepth);
                    // Passes over the bytes before this range, as `start` counts from the front of
                    // the decompressed data.
                    rows.ReadRaw(start);
                    engine::serial::Reader::DepthScope inArray(rows);
                    size_t end = std::min<size_t>(count, first + RangeRows);
                    for (size_t row = first; row < end; ++row) {
                        engine::serial::Formatter<Row>::DeserializeInto(rows, split->rows[row], options);
                    }
                });
                // fetch_sub returns the value before the subtraction, so 1 means the last range.
                // The acquire-release order makes rows written by the other threads visible before
                // they are moved into the table. A range that throws never gets here, so the table
                // is not built from partly read rows.
                if (split->rangesLeft.fetch_sub(1, std::memory_order_acq_rel) == 1) {
                    slot = std::make_shared<const Table>(std::move(split->rows));
                }
            });
        }
    });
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

// The other loading constructors end here. Header faults are thrown before any table is read.
MemoryDatabase::MemoryDatabase(
    std::span<const uint8_t> bytes, const engine::serial::Options& serializerOptions, const LoadOptions& loadOptions)
{
    engine::serial::Reader reader(bytes);
    Header header = ReadHeader(reader);
    RequireDisjointSegments(header);
    std::span<const uint8_t> body = bytes.subspan(reader.Offset());
    // A local copy, so the caller's options stay as they were; the jobs refer to it while they
    // run.
    engine::serial::Options options = serializerOptions;
    options.lz4 = true;
    LoadBudget budget(bytes.size(), loadOptions.decodedBytesPerFileByte);
    LoadWorkers workers(loadOptions.threads);
    // Largest first, so that the longest table does not start last; in file-list order on one
    // thread, so that the first fault in that order is the one reported.
    std::vector<std::pair<int64_t, LoadWorkers::Job>> jobs;
    // A table absent from the header weighs 0. The jobs hold references to the header, budget,
    // workers and _tables, not copies.
    MasterTableList::ForEach([&]<class Table>() {
        auto entry = header.find(Table::Name);
        jobs.emplace_back(entry == header.end() ? 0 : entry->second.length, [&] {
            ReadTable<Table>(header, body, options, budget, workers, std::get<std::shared_ptr<const Table>>(_tables));
        });
    });
    // Lengths 10, 500, 500 become 500, 500, 10, and the two equal ones keep their list order.
    if (workers.Threads() > 1) {
        std::stable_sort(jobs.begin(), jobs.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    }
    for (auto& job : jobs) {
        workers.Add(std::move(job.second));
    }
    // Has to finish before the constructor returns, as the jobs refer to its locals.
    workers.Run();
}

// The tuple follows MasterTableList, so these arguments must stay in the list's order. The table
// types differ, so a swapped pair does not compile.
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

// Get dereferences its handle without a test, so a null one is refused here, the first missing
// table in list order being named. Databases made by With pass through this check too.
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

// Appends in list order, reading the rows from the tables of this database, which stays unchanged.
DatabaseBuilder MemoryDatabase::ToDatabaseBuilder(const engine::serial::Options& options) const
{
    DatabaseBuilder builder(options);
    MasterTableList::ForEach([&]<class Table>() { builder.Append(Get<Table>().Rows()); });
    return builder;
}

// Gathers the failures of every table into one result, in list order, instead of stopping at the
// first table that has some.
ValidationResult MemoryDatabase::Validate() const
{
    ValidationResult result;
    // Rows define no checks of their own, so the unique keys are the whole validation.
    MasterTableList::ForEach([&]<class Table>() { Get<Table>().ValidateUnique(result); });
    return result;
}

// Compares with each name in turn and is case-sensitive. The pointer does not own the table, so it
// must not be used after the database and other holders of that table are gone.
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

// Initialising a local static is thread-safe, so concurrent first calls build the description
// once. It depends on the table types alone and needs no loaded database.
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
