// Master-data load and look-ups against baselines, in one run:
//  - MemoryDatabase from the bytes of a synthetic file of about 300,000 rows (LZ4 on) against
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

constexpr int32_t StoryCount = 110'000;
constexpr int32_t TalkSelectionCount = 90'000;
constexpr int32_t RelationStories = 30'000;
constexpr int32_t WordsPerStory = 3;
constexpr int64_t LookUps = 10'000'000;

std::optional<std::string> Text(const char* prefix, int64_t n)
{
    return prefix + std::to_string(n);
}

struct Synthetic {
    std::vector<uint8_t> bytes;
    size_t rows = 0;
};

const Synthetic& File()
{
    static const Synthetic file = [] {
        std::mt19937 random(7);
        auto pick = [&](int32_t bound) { return static_cast<int32_t>(random() % static_cast<uint32_t>(bound)); };
        std::vector<MasterBackground> background;
        std::vector<MasterBgm> bgm;
        std::vector<MasterChapter> chapter;
        std::vector<MasterCharacter> character;
        std::vector<MasterCharacterAssetSetting> assetSetting;
        std::vector<MasterCharacterIntroduction> introduction;
        std::vector<MasterDictionaryWord> word;
        std::vector<MasterSe> se;
        std::vector<MasterStill> still;
        std::vector<MasterStory> story;
        std::vector<MasterStoryDictionaryWordRelation> relation;
        std::vector<MasterStoryFieldAnimation> fieldAnimation;
        std::vector<MasterStoryParticleEffect> particle;
        std::vector<MasterSubChapter> subChapter;
        std::vector<MasterTalkSelection> talk;
        for (int32_t i = 1; i <= 2000; ++i) {
            background.emplace_back(
                i, Text("bg_", i), Text("Background/bg_", i), i % 4 ? "" : "#ffeedd", pick(StoryCount));
            assetSetting.emplace_back(i, Text("chara_", i), Text("full_", i), Text("face_", i), i % 2 ? "" : "eye",
                1.5f, -3.f, "カイ,天城", "カイ");
            introduction.emplace_back(i, 1 + pick(200), 1 + pick(200), 1 + pick(2), Text("icon_", i), "1",
                pick(StoryCount), 0, i % 3 == 0, i % 5 == 0, Text("こんにちは、", i), "条件");
            subChapter.emplace_back(i, 1 + pick(50), i % 7 ? 0 : i - 1, Text("第", i), Text("副題", i), 1, 2);
        }
        for (int32_t i = 1; i <= 1000; ++i) {
            bgm.emplace_back(i, Text("bgm_", i), i % 2 ? std::nullopt : Text("intro_", i), Text("loop_", i), 500);
            se.emplace_back(i, Text("se_", i), Text("Se/se_", i), i % 9 == 0);
            still.emplace_back(i, Text("Stills/still_", i), pick(StoryCount));
            fieldAnimation.emplace_back(i, Text("anim_", i), "Shake", "Field", false, false, 0, i % 2 == 0, 0);
            particle.emplace_back(i, Text("effect_", i), Text("Effects/", i));
        }
        for (int32_t i = 1; i <= 5000; ++i) {
            word.emplace_back(i, Text("言葉", i), Text("ことば", i), Text("説明\\n", i));
        }
        for (int32_t i = 1; i <= 200; ++i) {
            character.emplace_back(i, Text("p", i), "career", "career2", 0, "dislike", "カイ", "かい",
                Text("天城 カイ", i), "180cm", "hobby", "天城", "あまぎ", "like", "calm", 1, "255/128/0", "3rd", 1, 2,
                0, 0, "label", "unlock");
        }
        for (int32_t i = 1; i <= 50; ++i) {
            chapter.emplace_back(i, i, Text("章", i), "icon", "c", "bg", "", "ticket share", "story share");
        }
        for (int32_t i = 1; i <= StoryCount; ++i) {
            story.emplace_back(i, Text("物語 ", i), 1 + i / 2200, 1 + i / 55, 1 + i % 5, Text("Thumbnails/story_", i),
                i + 1, Text("sheet_", i), i % 3 ? 0 : i / 3, i % 4 == 0 ? 1 : 0, "StartTitle",
                i % 2 ? "" : "FinishTitle");
        }
        for (int32_t i = 1; i <= TalkSelectionCount; ++i) {
            talk.emplace_back(i, 1 + i / 3, 1 + i % 3, Text("選択肢 ", i), i % 10 ? 0 : pick(StoryCount), pick(10),
                pick(10), 0, i % 6 ? 0 : 50);
        }
        for (int32_t s = 1; s <= RelationStories; ++s) {
            for (int32_t w = 0; w < WordsPerStory; ++w) {
                relation.emplace_back(s, 1 + (s * WordsPerStory + w) % 90'000);
            }
        }
        DatabaseBuilder builder;
        builder.Append(background)
            .Append(bgm)
            .Append(chapter)
            .Append(character)
            .Append(assetSetting)
            .Append(introduction)
            .Append(word)
            .Append(se)
            .Append(still)
            .Append(story)
            .Append(relation)
            .Append(fieldAnimation)
            .Append(particle)
            .Append(subChapter)
            .Append(talk);
        Synthetic made {builder.Build(), 0};
        made.rows = background.size() + bgm.size() + chapter.size() + character.size() + assetSetting.size()
            + introduction.size() + word.size() + se.size() + still.size() + story.size() + relation.size()
            + fieldAnimation.size() + particle.size() + subChapter.size() + talk.size();
        return made;
    }();
    return file;
}

// The segments of the file, found the way the peer finds them: the header unpacked with
// msgpack-cxx, then each table's bytes.
std::map<std::string, std::span<const uint8_t>, std::less<>> PeerSegments(const std::vector<uint8_t>& file)
{
    msgpack::zone zone;
    size_t headerSize = 0;
    msgpack::object header = msgpack::unpack(zone, reinterpret_cast<const char*>(file.data()), file.size(), headerSize);
    std::map<std::string, std::span<const uint8_t>, std::less<>> segments;
    for (const msgpack::object_kv& entry : std::span(header.via.map.ptr, header.via.map.size)) {
        const msgpack::object* bounds = entry.val.via.array.ptr;
        segments.emplace(entry.key.as<std::string>(),
            std::span(file.data() + headerSize + bounds[0].as<int64_t>(), bounds[1].as<size_t>()));
    }
    return segments;
}

// The plain rows of a segment: the segment itself, or its one LZ4 block (ext 99: the plain
// length as an integer, then the block) decompressed into a buffer the peer keeps.
std::span<const uint8_t> PeerPlain(std::span<const uint8_t> segment, std::vector<uint8_t>& buffer)
{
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
    msgpack::object length = msgpack::unpack(zone, value.via.ext.data(), value.via.ext.size, lengthSize);
    size_t plainSize = length.as<size_t>();
    // Grown only: the bytes are overwritten, never read before.
    if (buffer.size() < plainSize)
        buffer.resize(plainSize);
    int written = LZ4_decompress_safe(value.via.ext.data() + lengthSize, reinterpret_cast<char*>(buffer.data()),
        static_cast<int>(value.via.ext.size - lengthSize), static_cast<int>(plainSize));
    if (written != static_cast<int>(plainSize))
        throw std::runtime_error("peer: corrupt LZ4 block");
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
        Row row {};
        for (const msgpack::object_kv& kv : std::span(map.via.map.ptr, map.via.map.size)) {
            std::string_view key(kv.key.via.str.ptr, kv.key.via.str.size);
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
        bench::AfterRead(row);
        rows.push_back(std::move(row));
    }
    return rows;
}

enum class PeerForm { Parse, Unpack, Naive };

// The peer's whole load: every segment decoded into rows, each table and its indexes built
// from them by the same table classes, and the database made of the fifteen tables.
std::shared_ptr<const MemoryDatabase> LoadWithMsgpackCxx(const std::vector<uint8_t>& file, PeerForm form)
{
    auto segments = PeerSegments(file);
    std::vector<uint8_t> buffer;
    msgpack::zone zone;
    auto load = [&]<class Table>() {
        using Row = typename Table::Row;
        auto found = segments.find(Table::Name);
        std::vector<Row> rows;
        if (found != segments.end()) {
            std::span<const uint8_t> plain = PeerPlain(found->second, buffer);
            rows = form == PeerForm::Parse ? bench::ParseRecords<Row>(plain)
                : form == PeerForm::Unpack ? bench::UnpackRecords<Row>(zone, plain)
                                           : ConvertNaively<Row>(plain);
        }
        return std::make_shared<const Table>(std::move(rows));
    };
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
        same = same
            && engine::serial::Serializer::Serialize(a.Get<Table>().Rows(), engine::serial::Options {})
                == engine::serial::Serializer::Serialize(b.Get<Table>().Rows(), engine::serial::Options {});
    });
    return same;
}

void CheckAgreement()
{
    MemoryDatabase ours(File().bytes);
    for (PeerForm form : {PeerForm::Parse, PeerForm::Unpack, PeerForm::Naive})
        if (!SameRows(ours, *LoadWithMsgpackCxx(File().bytes, form)))
            throw std::runtime_error("the peer's tables differ from ours");
}

// The segments as the limits read them: compressed as stored, and plain.
struct Segments {
    std::vector<std::span<const uint8_t>> stored;
    std::vector<std::vector<uint8_t>> plain;
    size_t plainBytes = 0;
};

const Segments& FileSegments()
{
    static const Segments segments = [] {
        Segments made;
        for (const auto& [name, segment] : PeerSegments(File().bytes)) {
            std::vector<uint8_t> buffer;
            std::span<const uint8_t> plain = PeerPlain(segment, buffer);
            made.stored.push_back(segment);
            made.plain.emplace_back(plain.begin(), plain.end());
            made.plainBytes += plain.size();
        }
        return made;
    }();
    return segments;
}

void SetLoadCounters(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FileSegments().plainBytes));
    state.counters["rows/s"]
        = benchmark::Counter(static_cast<double>(File().rows), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Load_MemoryDatabase(benchmark::State& state)
{
    for (auto _ : state) {
        MemoryDatabase database(File().bytes);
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
    std::vector<std::unique_ptr<uint8_t[]>> copies;
    for (const auto& plain : FileSegments().plain)
        copies.push_back(std::make_unique<uint8_t[]>(plain.size()));
    for (auto _ : state) {
        for (size_t i = 0; i < copies.size(); ++i)
            std::memcpy(copies[i].get(), FileSegments().plain[i].data(), FileSegments().plain[i].size());
        benchmark::ClobberMemory();
    }
    SetLoadCounters(state);
}

void BM_Limit_Lz4Only(benchmark::State& state)
{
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
            benchmark::DoNotOptimize(reader.Offset());
        }
    }
    SetLoadCounters(state);
}

void BM_Limit_SkipMsgpackCxx(benchmark::State& state)
{
    for (auto _ : state) {
        for (const auto& plain : FileSegments().plain) {
            msgpack::null_visitor visitor;
            size_t offset = 0;
            msgpack::parse(reinterpret_cast<const char*>(plain.data()), plain.size(), offset, visitor);
            benchmark::DoNotOptimize(offset);
        }
    }
    SetLoadCounters(state);
}

const MemoryDatabase& Database()
{
    static const MemoryDatabase database(File().bytes);
    return database;
}

std::vector<int32_t> RandomKeys(int32_t bound)
{
    std::mt19937 random(11);
    std::vector<int32_t> keys(1 << 16);
    for (int32_t& key : keys) {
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
        sum += map.find(keys[i++ & 0xffff])->second->OrderNum();
    }
    benchmark::DoNotOptimize(sum);
}

void BM_FindRangeByStoryId_Table(benchmark::State& state)
{
    const MasterStoryDictionaryWordRelationTable& table = Database().MasterStoryDictionaryWordRelationTable();
    std::vector<int32_t> keys = RandomKeys(RelationStories);
    size_t i = 0;
    int64_t sum = 0;
    for (auto _ : state) {
        int32_t key = keys[i++ & 0xffff];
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
    CheckAgreement();
    std::printf("file: %zu bytes, %zu rows, %zu bytes of plain MessagePack; the peer's tables checked equal\n",
        File().bytes.size(), File().rows, FileSegments().plainBytes);
    return bench::RunAndCompare(argc, argv, [](const bench::RatioReporter& reporter) {
        reporter.PrintSpeedup("load, one thread, same tables and indexes", "BM_Load_MemoryDatabase",
            {"BM_Load_MsgpackCxxParse", "BM_Load_MsgpackCxxUnpack"}, 2.0);
        reporter.PrintSpeedup("load, naive peer", "BM_Load_MemoryDatabase", {"BM_Load_MsgpackCxxNaive"});
        reporter.PrintSpeedup("skip", "BM_Limit_SkipOurs", {"BM_Limit_SkipMsgpackCxx"}, 1.0);
        reporter.PrintCost(
            "limit: load against a copy of the plain bytes", "BM_Load_MemoryDatabase", "BM_Limit_CopyPlainBytes");
        reporter.PrintCost("limit: load against LZ4 alone", "BM_Load_MemoryDatabase", "BM_Limit_Lz4Only");
        reporter.PrintCost(
            "limit: load against our skip of the plain bytes", "BM_Load_MemoryDatabase", "BM_Limit_SkipOurs");
        reporter.PrintCost(
            "FindById against std::unordered_map (goal <= 1.5x)", "BM_FindById_Table", "BM_FindById_UnorderedMap", 1.5);
        reporter.PrintCost("FindRangeByStoryId against std::multimap", "BM_FindRangeByStoryId_Table",
            "BM_FindRangeByStoryId_Multimap");
        reporter.PrintSpeedup("tagging: ApplyDictionaryWord against a string search per word",
            "BM_Tagging_ApplyDictionaryWord", {"BM_Tagging_StringSearchPerWord"});
    });
}
