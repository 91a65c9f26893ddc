// Master-data load and look-ups against baselines, in one run:
//  - MemoryDatabase from the bytes of a synthetic file of about 300,000 rows (LZ4 on) against
//    decoding the same segments with msgpack-cxx (unpack to objects, convert) into the same row
//    types, without building any table;
//  - FindById against std::unordered_map, FindRangeByStoryId against std::multimap.
//  - dictionary tagging against a string search per word (TaggingBench.cpp).
// The closing lines print the ratios.
#include "masterdata/database/DatabaseBuilder.h"
#include "masterdata/database/MemoryDatabase.h"

#include "engine/serial/Lz4.h"
#include "engine/serial/Reader.h"

#include <benchmark/benchmark.h>
#include <msgpack.hpp>

#include <cstdio>
#include <map>
#include <random>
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

// The baseline reader: msgpack-cxx objects converted field by field into the row types.
template <class Row> std::vector<Row> ConvertRows(const msgpack::object& array)
{
    if (array.type != msgpack::type::ARRAY) {
        throw std::runtime_error("segment is not an array");
    }
    std::vector<Row> rows;
    rows.reserve(array.via.array.size);
    constexpr auto fields = Row::SerialFields();
    for (uint32_t i = 0; i < array.via.array.size; ++i) {
        const msgpack::object& map = array.via.array.ptr[i];
        Row row {};
        for (uint32_t k = 0; k < map.via.map.size; ++k) {
            const msgpack::object_kv& kv = map.via.map.ptr[k];
            std::string_view key(kv.key.via.str.ptr, kv.key.via.str.size);
            // Stops at the matching field; unknown keys match none.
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
        if constexpr (requires { row.OnAfterDeserialize(); }) {
            row.OnAfterDeserialize();
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

size_t DecodeWithMsgpackCxx(const std::vector<uint8_t>& file)
{
    size_t headerSize = 0;
    msgpack::object_handle header
        = msgpack::unpack(reinterpret_cast<const char*>(file.data()), file.size(), headerSize);
    std::map<std::string, std::pair<int64_t, int64_t>> bounds;
    const msgpack::object& map = header.get();
    for (uint32_t i = 0; i < map.via.map.size; ++i) {
        auto pair = map.via.map.ptr[i].val.as<std::vector<int64_t>>();
        bounds[map.via.map.ptr[i].key.as<std::string>()] = {pair[0], pair[1]};
    }
    size_t rows = 0;
    MasterTableList::ForEach([&]<class Table>() {
        auto found = bounds.find(std::string(Table::Name));
        std::span<const uint8_t> segment(
            file.data() + headerSize + found->second.first, static_cast<size_t>(found->second.second));
        engine::serial::Reader reader(segment);
        // Both paths share one LZ4 decompressor; the comparison is of the MessagePack decoding.
        std::optional<std::vector<uint8_t>> plain = engine::serial::Lz4::TryReadCompressed(reader);
        std::span<const uint8_t> bytes = plain ? std::span<const uint8_t>(*plain) : segment;
        msgpack::object_handle handle = msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        std::vector<typename Table::Row> decoded = ConvertRows<typename Table::Row>(handle.get());
        rows += decoded.size();
        benchmark::DoNotOptimize(decoded.data());
    });
    return rows;
}

void SetLoadCounters(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * File().bytes.size()));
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

void BM_Load_MsgpackCxx(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(DecodeWithMsgpackCxx(File().bytes));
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

BENCHMARK(BM_Load_MemoryDatabase)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Load_MsgpackCxx)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FindById_Table)->Iterations(LookUps);
BENCHMARK(BM_FindById_UnorderedMap)->Iterations(LookUps);
BENCHMARK(BM_FindRangeByStoryId_Table)->Iterations(LookUps);
BENCHMARK(BM_FindRangeByStoryId_Multimap)->Iterations(LookUps);

// Keeps each run's time per iteration so the ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            std::string name = run.benchmark_name();
            _nanoseconds[name.substr(0, name.find('/'))]
                = run.GetAdjustedRealTime() * (run.time_unit == benchmark::kMillisecond ? 1e6 : 1.0);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const
    {
        auto ratio = [&](const char* numerator, const char* denominator) {
            auto a = _nanoseconds.find(numerator);
            auto b = _nanoseconds.find(denominator);
            return a == _nanoseconds.end() || b == _nanoseconds.end() ? 0.0 : a->second / b->second;
        };
        std::printf("\nfile: %zu bytes, %zu rows\n", File().bytes.size(), File().rows);
        std::printf("load: MemoryDatabase is %.2fx the msgpack-cxx path (target >= 2)\n",
            ratio("BM_Load_MsgpackCxx", "BM_Load_MemoryDatabase"));
        std::printf("FindById: %.2fx the time of std::unordered_map (target <= 1.5)\n",
            ratio("BM_FindById_Table", "BM_FindById_UnorderedMap"));
        std::printf("FindRangeByStoryId: %.2fx the time of std::multimap\n",
            ratio("BM_FindRangeByStoryId_Table", "BM_FindRangeByStoryId_Multimap"));
        std::printf("tagging: ApplyDictionaryWord is %.2fx faster than a string search per word\n",
            ratio("BM_Tagging_StringSearchPerWord", "BM_Tagging_ApplyDictionaryWord"));
    }

private:
    std::map<std::string, double> _nanoseconds;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
