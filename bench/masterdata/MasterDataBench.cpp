// Master-data load and look-ups against baselines, in one run:
//  - MemoryDatabase from the bytes of a synthetic file of about 300,000 rows (LZ4 on), on one
//    thread and on four, against
//    msgpack-cxx written the ways a speed-minded user would (common/MsgpackCxxRecords.h), the
//    peer decoding the same segments and building the same tables, indexes and database; its
//    object-tree use is kept, labelled naive;
//  - the limits: a copy of the plain bytes, LZ4 alone, our Skip and msgpack-cxx's do-nothing
//    parse of them;
//  - FindById against std::unordered_map, FindRangeByStoryId against std::multimap;
//  - dictionary tagging against a string search per word (TaggingBench.cpp).
// The closing lines print the ratios.
#include "common/MsgpackCxxRecords.h"
#include "common/RatioReporter.h"
#include "masterdata/SyntheticMasterFile.h"

#include "masterdata/database/DatabaseBuilder.h"
#include "masterdata/database/MemoryDatabase.h"

#include "engine/serial/Lz4.h"
#include "engine/serial/Reader.h"
#include "engine/serial/Serializer.h"

#include <benchmark/benchmark.h>
#include <lz4.h>
#include <msgpack.hpp>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using namespace ostrel;

// The four look-up benchmarks all run this fixed number of iterations, so a table and its baseline
// do equal work. With 65,536 prepared keys, the key list is walked about 152 times.
constexpr int64_t LookUps = 10'000'000;
using bench::File;
using bench::RelationStories;
using bench::StoryCount;

// The segments of the file, found the way the peer finds them: the header unpacked with
// msgpack-cxx, then each table's bytes.
std::map<std::string, std::span<const uint8_t>, std::less<>> PeerSegments(const std::vector<uint8_t>& file)
{
    msgpack::zone zone;
    size_t headerSize = 0;
    // After the call headerSize holds the length of the header, which is also where the segments
    // begin. The header object lives in the local zone, so nothing returned may refer to it.
    msgpack::object header = msgpack::unpack(zone, reinterpret_cast<const char*>(file.data()), file.size(), headerSize);
    std::map<std::string, std::span<const uint8_t>, std::less<>> segments;
    for (const msgpack::object_kv& entry : std::span(header.via.map.ptr, header.via.map.size)) {
        const msgpack::object* bounds = entry.val.via.array.ptr;
        // A header value is an array of offset and length, with the offset counted from the end of
        // the header: with a 200-byte header, [50, 10] means bytes 250 to 259 of the file. The
        // name is copied into a string because the zone dies on return, while the spans point into
        // the caller's file, which must outlive the map.
        segments.emplace(entry.key.as<std::string>(),
            std::span(file.data() + headerSize + bounds[0].as<int64_t>(), bounds[1].as<size_t>()));
    }
    return segments;
}

// The plain rows of a segment: the segment itself, or its one LZ4 block (ext 99: the plain
// length as an integer, then the block) decompressed into a buffer the peer keeps.
std::span<const uint8_t> PeerPlain(std::span<const uint8_t> segment, std::vector<uint8_t>& buffer)
{
    // An empty segment gets code 0, which is no ext marker, so it comes back unchanged and its
    // first byte is never read. The two ranges are the MessagePack markers for ext with a length
    // field (0xc7 to 0xc9) and for fixed-size ext (0xd4 to 0xd8).
    uint8_t code = segment.empty() ? 0 : segment[0];
    bool ext = (code >= 0xc7 && code <= 0xc9) || (code >= 0xd4 && code <= 0xd8);
    if (!ext)
        return segment;
    msgpack::zone zone;
    size_t offset = 0;
    msgpack::object value = msgpack::unpack(
        zone, reinterpret_cast<const char*>(segment.data()), segment.size(), offset, bench::ReferenceEverything);
    if (value.type != msgpack::type::EXT || value.via.ext.type() != 99)
        throw std::runtime_error("peer: a segment form the benchmark does not use");
    size_t lengthSize = 0;
    // The integer's own encoded size lands in lengthSize and marks where the block starts: a
    // length stored in five bytes leaves the block at byte 5 of the ext data, with size - 5 bytes
    // to decompress.
    msgpack::object length = msgpack::unpack(zone, value.via.ext.data(), value.via.ext.size, lengthSize);
    size_t plainSize = length.as<size_t>();
    // Grown only: the bytes are overwritten, never read before.
    if (buffer.size() < plainSize)
        buffer.resize(plainSize);
    int written = LZ4_decompress_safe(value.via.ext.data() + lengthSize, reinterpret_cast<char*>(buffer.data()),
        static_cast<int>(value.via.ext.size - lengthSize), static_cast<int>(plainSize));
    // LZ4 returns a negative number for malformed input and otherwise the bytes written, so this
    // one test rejects both a broken block and one that ends short of the stated length.
    if (written != static_cast<int>(plainSize))
        throw std::runtime_error("peer: corrupt LZ4 block");
    // The span is cut to plainSize because the buffer may still be longer from a larger segment.
    // It stays valid only until the next call that uses the same buffer.
    return std::span(buffer.data(), plainSize);
}

// The naive peer: an object tree in a fresh zone, strings copied, each value converted with as<>.
template <class Row> std::vector<Row> ConvertNaively(std::span<const uint8_t> bytes)
{
    msgpack::object_handle handle = msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const msgpack::object& array = handle.get();
    std::vector<Row> rows;
    rows.reserve(array.via.array.size);
    constexpr auto fields = Row::SerialFields();
    for (const msgpack::object& map : std::span(array.via.array.ptr, array.via.array.size)) {
        // Value-initialised, so a field whose key is absent from the map keeps its default instead
        // of an indeterminate value.
        Row row {};
        for (const msgpack::object_kv& kv : std::span(map.via.map.ptr, map.via.map.size)) {
            std::string_view key(kv.key.via.str.ptr, kv.key.via.str.size);
            // Tries the field names in order. On a match the assignment runs and the comma
            // expression yields true, which stops the || fold: a key equal to the second name
            // costs two comparisons and the remaining fields are skipped. A key that matches no
            // name leaves the row as it is.
            std::apply(
                [&](const auto&... field) {
                    (void)((key == field.name
                               && (row.*(field.member)
                                   = kv.val.as<typename std::remove_cvref_t<decltype(field)>::MemberType>(),
                                   true))
                        || ...);
                },
                fields);
        }
        // Runs once the whole map has been assigned and before the row moves into the vector, so
        // it sees the complete row whatever the order of the keys.
        bench::AfterRead(row);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Selects only how a segment's bytes become rows. Finding the segments, decompressing them and
// building the tables is the same code for the three forms, so their timings differ by the
// decoding alone.
enum class PeerForm { Parse, Unpack, Naive };

// The peer's whole load: every segment decoded into rows, each table and its indexes built
// from them by the same table classes, and the database made of the fifteen tables.
std::shared_ptr<const MemoryDatabase> LoadWithMsgpackCxx(const std::vector<uint8_t>& file, PeerForm form)
{
    auto segments = PeerSegments(file);
    // One buffer and one zone serve all the tables of a load. The next compressed segment
    // overwrites the buffer, so a row that outlives its own table's decoding must not point into
    // it.
    std::vector<uint8_t> buffer;
    msgpack::zone zone;
    auto load = [&]<class Table>() {
        using Row = typename Table::Row;
        auto found = segments.find(Table::Name);
        std::vector<Row> rows;
        // A table missing from the header is built from an empty vector rather than skipped,
        // because the database constructor takes a pointer for each of the fifteen tables.
        if (found != segments.end()) {
            std::span<const uint8_t> plain = PeerPlain(found->second, buffer);
            rows = form == PeerForm::Parse ? bench::ParseRecords<Row>(plain)
                : form == PeerForm::Unpack ? bench::UnpackRecords<Row>(zone, plain)
                                           : ConvertNaively<Row>(plain);
        }
        return std::make_shared<const Table>(std::move(rows));
    };
    // C++ leaves the order of these calls open, but one finishes before another starts, so sharing
    // the buffer between them works. The template argument is spelled out through operator()
    // because the lambda has no parameter to deduce it from.
    return std::make_shared<const MemoryDatabase>(load.operator()<MasterBackgroundTable>(),
        load.operator()<MasterBgmTable>(), load.operator()<MasterChapterTable>(),
        load.operator()<MasterCharacterTable>(), load.operator()<MasterCharacterAssetSettingTable>(),
        load.operator()<MasterCharacterIntroductionTable>(), load.operator()<MasterDictionaryWordTable>(),
        load.operator()<MasterSeTable>(), load.operator()<MasterStillTable>(), load.operator()<MasterStoryTable>(),
        load.operator()<MasterStoryDictionaryWordRelationTable>(), load.operator()<MasterStoryFieldAnimationTable>(),
        load.operator()<MasterStoryParticleEffectTable>(), load.operator()<MasterSubChapterTable>(),
        load.operator()<MasterTalkSelectionTable>());
}

// Every table of both databases encodes to the same bytes.
bool SameRows(const MemoryDatabase& a, const MemoryDatabase& b)
{
    bool same = true;
    MasterTableList::ForEach([&]<class Table>() {
        // Once a difference is found, && stops further encoding, though ForEach still visits the
        // remaining tables. Both sides use the same default options, so unequal bytes come from
        // the rows or their order and not from the encoding settings.
        same = same
            && engine::serial::Serializer::Serialize(a.Get<Table>().Rows(), engine::serial::Options {})
                == engine::serial::Serializer::Serialize(b.Get<Table>().Rows(), engine::serial::Options {});
    });
    return same;
}

// Loads the file with the default options, then compares that database with a four-thread load and
// with the three peer forms. A mismatch throws, and since main calls this first and catches
// nothing, no timing is printed for loads that disagree.
void CheckAgreement()
{
    MemoryDatabase ours(File().bytes);
    MemoryDatabase::LoadOptions threads;
    threads.threads = 4;
    if (!SameRows(ours, MemoryDatabase(File().bytes, threads)))
        throw std::runtime_error("the load on four threads differs from the load in turn");
    for (PeerForm form : {PeerForm::Parse, PeerForm::Unpack, PeerForm::Naive})
        if (!SameRows(ours, *LoadWithMsgpackCxx(File().bytes, form)))
            throw std::runtime_error("the peer's tables differ from ours");
}

// The segments as the limits read them: compressed as stored, and plain.
struct Segments {
    // These spans point into the bytes held by File(), a static that lives until exit. They and
    // the plain vectors are filled in the same pass, so index i means the same table in both.
    std::vector<std::span<const uint8_t>> stored;
    std::vector<std::vector<uint8_t>> plain;
    size_t plainBytes = 0;
};

// Built on the first call and kept. main asks for it before the benchmarks run, which keeps this
// decompression out of the timed loops.
const Segments& FileSegments()
{
    static const Segments segments = [] {
        Segments made;
        for (const auto& [name, segment] : PeerSegments(File().bytes)) {
            std::vector<uint8_t> buffer;
            std::span<const uint8_t> plain = PeerPlain(segment, buffer);
            made.stored.push_back(segment);
            // Copied because the span may point into a buffer that dies at the end of this pass.
            made.plain.emplace_back(plain.begin(), plain.end());
            made.plainBytes += plain.size();
        }
        return made;
    }();
    return segments;
}

// Called after the timed loop, when the iteration count is final. Throughput is counted in plain
// bytes even where the input is compressed, so the bytes per second of the loads and the limits
// can be compared directly.
void SetLoadCounters(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FileSegments().plainBytes));
    // This counter kind multiplies by the iterations and divides by the time: 308,250 rows loaded
    // five times in half a second give 3,082,500 rows/s.
    state.counters["rows/s"]
        = benchmark::Counter(static_cast<double>(File().rows), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Load_MemoryDatabase(benchmark::State& state)
{
    for (auto _ : state) {
        // The database is also destroyed inside the loop, so its teardown is part of the measured
        // time. The peer loads are measured the same way, as their temporary pointer dies with
        // each pass.
        MemoryDatabase database(File().bytes);
        benchmark::DoNotOptimize(&database);
    }
    SetLoadCounters(state);
}

// The load on as many threads as the client gives it.
void BM_Load_MemoryDatabaseThreads(benchmark::State& state)
{
    MemoryDatabase::LoadOptions options;
    // The value comes from Arg(4) in the registration below.
    options.threads = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        MemoryDatabase database(File().bytes, options);
        benchmark::DoNotOptimize(&database);
    }
    SetLoadCounters(state);
}

void BM_Load_MsgpackCxxParse(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadWithMsgpackCxx(File().bytes, PeerForm::Parse));
    SetLoadCounters(state);
}

void BM_Load_MsgpackCxxUnpack(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadWithMsgpackCxx(File().bytes, PeerForm::Unpack));
    SetLoadCounters(state);
}

void BM_Load_MsgpackCxxNaive(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadWithMsgpackCxx(File().bytes, PeerForm::Naive));
    SetLoadCounters(state);
}

void BM_Limit_CopyPlainBytes(benchmark::State& state)
{
    // Allocated and zeroed before timing, so the loop measures the copying and not the allocation
    // or the first touch of the memory.
    std::vector<std::unique_ptr<uint8_t[]>> copies;
    for (const auto& plain : FileSegments().plain)
        copies.push_back(std::make_unique<uint8_t[]>(plain.size()));
    for (auto _ : state) {
        for (size_t i = 0; i < copies.size(); ++i)
            std::memcpy(copies[i].get(), FileSegments().plain[i].data(), FileSegments().plain[i].size());
        // Makes the compiler assume that memory is read here, so it cannot drop copies whose
        // result is otherwise unused.
        benchmark::ClobberMemory();
    }
    SetLoadCounters(state);
}

void BM_Limit_Lz4Only(benchmark::State& state)
{
    // One buffer per segment, kept across iterations: the first iteration grows them and the later
    // ones only overwrite. A segment stored without compression is returned as it stands and costs
    // almost nothing here.
    std::vector<std::vector<uint8_t>> buffers(FileSegments().stored.size());
    for (auto _ : state) {
        for (size_t i = 0; i < buffers.size(); ++i)
            benchmark::DoNotOptimize(PeerPlain(FileSegments().stored[i], buffers[i]).data());
        benchmark::ClobberMemory();
    }
    SetLoadCounters(state);
}

void BM_Limit_SkipOurs(benchmark::State& state)
{
    for (auto _ : state) {
        for (const auto& plain : FileSegments().plain) {
            engine::serial::Reader reader(plain);
            reader.Skip();
            // Using the final offset keeps the compiler from discarding the skip as work without a
            // result.
            benchmark::DoNotOptimize(reader.Offset());
        }
    }
    SetLoadCounters(state);
}

void BM_Limit_SkipMsgpackCxx(benchmark::State& state)
{
    for (auto _ : state) {
        for (const auto& plain : FileSegments().plain) {
            // The null visitor accepts whatever it is shown and stores nothing, so what remains is
            // the cost of walking the format.
            msgpack::null_visitor visitor;
            size_t offset = 0;
            msgpack::parse(reinterpret_cast<const char*>(plain.data()), plain.size(), offset, visitor);
            benchmark::DoNotOptimize(offset);
        }
    }
    SetLoadCounters(state);
}

// Shared by the look-up benchmarks and alive until exit, so the row pointers kept in their maps
// stay valid. Each of them first calls it during set-up, outside the timed loop.
const MemoryDatabase& Database()
{
    static const MemoryDatabase database(File().bytes);
    return database;
}

std::vector<int32_t> RandomKeys(int32_t bound)
{
    // The fixed seed gives a table and its baseline the same key sequence for the same bound.
    std::mt19937 random(11);
    // 65,536 keys, a power of two, so the callers can wrap their index with & 0xffff instead of a
    // division. The size and that mask must change together.
    std::vector<int32_t> keys(1 << 16);
    for (int32_t& key : keys) {
        // Keys run from 1 to the bound, both included, like the ids in the synthetic file: with a
        // bound of 110,000 a remainder of 0 gives 1 and 109,999 gives 110,000.
        key = 1 + static_cast<int32_t>(random() % static_cast<uint32_t>(bound));
    }
    return keys;
}

void BM_FindById_Table(benchmark::State& state)
{
    const MasterStoryTable& table = Database().MasterStoryTable();
    std::vector<int32_t> keys = RandomKeys(StoryCount);
    size_t i = 0;
    int64_t sum = 0;
    for (auto _ : state) {
        // The index wraps from 65,535 back to 0. Adding to a sum that is used after the loop keeps
        // the look-up from being optimised away.
        sum += table.FindById(keys[i++ & 0xffff]).OrderNum();
    }
    benchmark::DoNotOptimize(sum);
}

void BM_FindById_UnorderedMap(benchmark::State& state)
{
    std::unordered_map<int32_t, const MasterStory*> map;
    for (const MasterStory& story : Database().MasterStoryTable().All()) {
        map.emplace(story.Id(), &story);
    }
    std::vector<int32_t> keys = RandomKeys(StoryCount);
    size_t i = 0;
    int64_t sum = 0;
    for (auto _ : state) {
        // The result of find is dereferenced without a test for end(). That holds because the file
        // has a story for each id from 1 to StoryCount, the range the keys are drawn from.
        sum += map.find(keys[i++ & 0xffff])->second->OrderNum();
    }
    benchmark::DoNotOptimize(sum);
}

void BM_FindRangeByStoryId_Table(benchmark::State& state)
{
    const MasterStoryDictionaryWordRelationTable& table = Database().MasterStoryDictionaryWordRelationTable();
    // Bounded by the stories that have relations, not by StoryCount, so a look-up yields
    // WordsPerStory rows and never an empty range.
    std::vector<int32_t> keys = RandomKeys(RelationStories);
    size_t i = 0;
    int64_t sum = 0;
    for (auto _ : state) {
        int32_t key = keys[i++ & 0xffff];
        // The same key as lower and upper bound turns the range query into an equality query,
        // which is what equal_range does in the multimap version.
        for (const auto& row : table.FindRangeByStoryId(key, key, true)) {
            sum += row.DictionaryWordId();
        }
    }
    benchmark::DoNotOptimize(sum);
}

void BM_FindRangeByStoryId_Multimap(benchmark::State& state)
{
    std::multimap<int32_t, const MasterStoryDictionaryWordRelation*> map;
    for (const auto& row : Database().MasterStoryDictionaryWordRelationTable().All()) {
        map.emplace(row.StoryId(), &row);
    }
    std::vector<int32_t> keys = RandomKeys(RelationStories);
    size_t i = 0;
    int64_t sum = 0;
    for (auto _ : state) {
        auto [first, last] = map.equal_range(keys[i++ & 0xffff]);
        for (auto it = first; it != last; ++it) {
            sum += it->second->DictionaryWordId();
        }
    }
    benchmark::DoNotOptimize(sum);
}

BENCHMARK(BM_Load_MemoryDatabase)->Unit(benchmark::kMillisecond)->Iterations(5);
// Wall time is used because the default CPU time covers only the main thread and would leave out
// the work of the others. The argument also becomes the /4 in the name that main compares by.
BENCHMARK(BM_Load_MemoryDatabaseThreads)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_Load_MsgpackCxxParse)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Load_MsgpackCxxUnpack)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Load_MsgpackCxxNaive)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Limit_CopyPlainBytes)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Limit_Lz4Only)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Limit_SkipOurs)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Limit_SkipMsgpackCxx)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FindById_Table)->Iterations(LookUps);
BENCHMARK(BM_FindById_UnorderedMap)->Iterations(LookUps);
BENCHMARK(BM_FindRangeByStoryId_Table)->Iterations(LookUps);
BENCHMARK(BM_FindRangeByStoryId_Multimap)->Iterations(LookUps);

} // namespace

int main(int argc, char** argv)
{
    // Must come before the timings, which mean something only if all loads give the same tables.
    // It also makes the first call to File(), so generating the file is not timed.
    CheckAgreement();
    std::printf("file: %zu bytes, %zu rows, %zu bytes of plain MessagePack; the peer's tables checked equal\n",
        File().bytes.size(), File().rows, FileSegments().plainBytes);
    // The reporter is given benchmarks by name as plain strings, so renaming a function above
    // calls for the same change here; the compiler will not notice a mismatch.
    return bench::RunAndCompare(argc, argv, [](const bench::RatioReporter& reporter) {
        reporter.PrintSpeedup("load, one thread, same tables and indexes", "BM_Load_MemoryDatabase",
            {"BM_Load_MsgpackCxxParse", "BM_Load_MsgpackCxxUnpack"}, 2.0);
        reporter.PrintSpeedup("load, 4 threads, same tables and indexes", "BM_Load_MemoryDatabaseThreads/4",
            {"BM_Load_MsgpackCxxParse", "BM_Load_MsgpackCxxUnpack"}, 5.0);
        reporter.PrintSpeedup(
            "load, 4 threads against ours on one", "BM_Load_MemoryDatabaseThreads/4", {"BM_Load_MemoryDatabase"});
        reporter.PrintSpeedup("load, naive peer", "BM_Load_MemoryDatabase", {"BM_Load_MsgpackCxxNaive"});
        reporter.PrintSpeedup("skip", "BM_Limit_SkipOurs", {"BM_Limit_SkipMsgpackCxx"}, 1.0);
        reporter.PrintCost(
            "limit: load against a copy of the plain bytes", "BM_Load_MemoryDatabase", "BM_Limit_CopyPlainBytes");
        reporter.PrintCost("limit: load against LZ4 alone", "BM_Load_MemoryDatabase", "BM_Limit_Lz4Only");
        reporter.PrintCost(
            "limit: load against our skip of the plain bytes", "BM_Load_MemoryDatabase", "BM_Limit_SkipOurs");
        // The goal stands both in the label and in the last argument, so change the two together.
        reporter.PrintCost(
            "FindById against std::unordered_map (goal <= 1.5x)", "BM_FindById_Table", "BM_FindById_UnorderedMap", 1.5);
        reporter.PrintCost("FindRangeByStoryId against std::multimap", "BM_FindRangeByStoryId_Table",
            "BM_FindRangeByStoryId_Multimap");
        reporter.PrintSpeedup("tagging: ApplyDictionaryWord against a string search per word",
            "BM_Tagging_ApplyDictionaryWord", {"BM_Tagging_StringSearchPerWord"});
    });
}
