// Our typed MessagePack decode and encode against msgpack-cxx (unpack to object + convert) on the
// same bytes: one array of 1,000,000 five-field maps, the shape of a master-data table segment.
#include "engine/serial/Serializer.h"

#include <benchmark/benchmark.h>
#include <msgpack.hpp>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>

namespace {

using engine::serial::Field;
using engine::serial::Options;
using engine::serial::Serializer;

struct Row {
    int32_t Id = 0;
    std::string AssetCode;
    std::string FileName;
    std::string CharacterColorCode;
    int32_t DisplayUnlockStoryId = 0;

    MSGPACK_DEFINE_MAP(Id, AssetCode, FileName, CharacterColorCode, DisplayUnlockStoryId)

    static constexpr auto SerialFields()
    {
        return std::tuple {Field("Id", &Row::Id), Field("AssetCode", &Row::AssetCode),
            Field("FileName", &Row::FileName), Field("CharacterColorCode", &Row::CharacterColorCode),
            Field("DisplayUnlockStoryId", &Row::DisplayUnlockStoryId)};
    }
    bool operator==(const Row&) const = default;
};

constexpr int RowCount = 1'000'000;

const std::vector<Row>& Rows()
{
    static const std::vector<Row> rows = [] {
        std::vector<Row> made;
        made.reserve(RowCount);
        for (int i = 0; i < RowCount; ++i) {
            std::string code = "bg_" + std::to_string(i % 1000);
            made.push_back({i, code, "Images/Background/" + code, i % 3 == 0 ? "#FFAACC" : "", i % 5000 - 100});
        }
        return made;
    }();
    return rows;
}

const std::vector<uint8_t>& Bytes()
{
    static const std::vector<uint8_t> bytes = Serializer::Serialize(Rows(), Options {});
    return bytes;
}

std::vector<Row> DecodeWithMsgpackCxx(const std::vector<uint8_t>& bytes)
{
    msgpack::object_handle handle = msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return handle.get().as<std::vector<Row>>();
}

// Both sides must agree on the bytes and the rows before their speeds mean anything.
void CheckAgreement()
{
    msgpack::sbuffer buffer;
    msgpack::pack(buffer, Rows());
    if (buffer.size() != Bytes().size() || std::memcmp(buffer.data(), Bytes().data(), buffer.size()) != 0)
        throw std::runtime_error("encoders disagree");
    if (Serializer::Deserialize<std::vector<Row>>(Bytes(), Options {}) != Rows()
        || DecodeWithMsgpackCxx(Bytes()) != Rows())
        throw std::runtime_error("decoders disagree");
}

void DecodeOurs(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<Row> rows = Serializer::Deserialize<std::vector<Row>>(Bytes(), Options {});
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Bytes().size()));
}

void DecodeMsgpackCxx(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<Row> rows = DecodeWithMsgpackCxx(Bytes());
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Bytes().size()));
}

void EncodeOurs(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<uint8_t> bytes = Serializer::Serialize(Rows(), Options {});
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Bytes().size()));
}

void EncodeMsgpackCxx(benchmark::State& state)
{
    for (auto _ : state) {
        msgpack::sbuffer buffer;
        msgpack::pack(buffer, Rows());
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Bytes().size()));
}

BENCHMARK(DecodeOurs)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(DecodeMsgpackCxx)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(EncodeOurs)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(EncodeMsgpackCxx)->Unit(benchmark::kMillisecond)->Iterations(5);

// Prints as usual and keeps each benchmark's throughput for the comparison lines.
class ThroughputReporter : public benchmark::ConsoleReporter {
public:
    // No colour codes: the comparison lines follow in plain text.
    ThroughputReporter() : ConsoleReporter(OO_Tabular) { }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            auto rate = run.counters.find("bytes_per_second");
            if (run.run_type == Run::RT_Iteration && rate != run.counters.end())
                megabytesPerSecond[run.benchmark_name()] = rate->second.value / 1e6;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> megabytesPerSecond;
};

void PrintComparison(
    const ThroughputReporter& reporter, const char* what, const std::string& ours, const std::string& theirs)
{
    auto oursRate = reporter.megabytesPerSecond.find(ours);
    auto theirsRate = reporter.megabytesPerSecond.find(theirs);
    if (oursRate == reporter.megabytesPerSecond.end() || theirsRate == reporter.megabytesPerSecond.end())
        return;
    std::printf("%s: ours %.1f MB/s, msgpack-cxx %.1f MB/s, ratio %.2fx\n", what, oursRate->second, theirsRate->second,
        oursRate->second / theirsRate->second);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CheckAgreement();
    std::printf("%d rows, %zu bytes\n", RowCount, Bytes().size());
    ThroughputReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintComparison(reporter, "decode", "DecodeOurs/iterations:5", "DecodeMsgpackCxx/iterations:5");
    PrintComparison(reporter, "encode", "EncodeOurs/iterations:5", "EncodeMsgpackCxx/iterations:5");
    benchmark::Shutdown();
    return 0;
}
