// Our typed MessagePack decode and encode against msgpack-cxx on the same bytes: one array of
// 1,000,000 five-field maps, the shape of a master-data table segment. The peer is written the
// ways a speed-minded user of it would (common/MsgpackCxxRecords.h); its plain object-tree use
// is kept, labelled naive. Beside them run the limits: a copy of the bytes, our Skip and
// msgpack-cxx's parse with a visitor that does nothing.
#include "common/MsgpackCxxRecords.h"
#include "common/RatioReporter.h"

#include "engine/serial/Serializer.h"

#include <benchmark/benchmark.h>
#include <msgpack.hpp>

#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>

namespace {

using engine::serial::Field;
using engine::serial::Options;
using engine::serial::Serializer;

// The benchmarks share two lazily built inputs, the rows and their encoded bytes, and report
// throughput over the same byte count. Row is described once for each library, so that both can
// read and write it. Before any timing, main has CheckAgreement run every codec once, which also
// fills the two inputs, so building them is not measured. The reporter then sets the timings
// against each other by benchmark name.
struct Row {
    int32_t Id = 0;
    std::string AssetCode;
    std::string FileName;
    std::string CharacterColorCode;
    int32_t DisplayUnlockStoryId = 0;

    // The macro uses the member names as map keys, in this order. SerialFields must list the same
    // keys in the same order, or the byte comparison in CheckAgreement fails.
    MSGPACK_DEFINE_MAP(Id, AssetCode, FileName, CharacterColorCode, DisplayUnlockStoryId)

    static constexpr auto SerialFields()
    {
        return std::tuple {Field("Id", &Row::Id), Field("AssetCode", &Row::AssetCode),
            Field("FileName", &Row::FileName), Field("CharacterColorCode", &Row::CharacterColorCode),
            Field("DisplayUnlockStoryId", &Row::DisplayUnlockStoryId)};
    }
    // Compares all five members; CheckAgreement relies on it when it compares whole vectors of
    // rows.
    bool operator==(const Row&) const = default;
};

constexpr int RowCount = 1'000'000;

const std::vector<Row>& Rows()
{
    static const std::vector<Row> rows = [] {
        std::vector<Row> made;
        made.reserve(RowCount);
        for (int i = 0; i < RowCount; ++i) {
            // Codes repeat after 1,000 rows. Row 1003 gets "bg_3", "Images/Background/bg_3", an
            // empty colour and 1003 - 100 = 903.
            std::string code = "bg_" + std::to_string(i % 1000);
            // The last field runs from -100 to 4899 and Id up to 999,999, so the integers take
            // several MessagePack widths and both signs.
            made.push_back({i, code, "Images/Background/" + code, i % 3 == 0 ? "#FFAACC" : "", i % 5000 - 100});
        }
        return made;
    }();
    return rows;
}

const std::vector<uint8_t>& Bytes()
{
    // Written by our serializer and read by every decoder here, which is fair only because
    // CheckAgreement finds the peer's encoders producing the same bytes.
    static const std::vector<uint8_t> bytes = Serializer::Serialize(Rows(), Options {});
    return bytes;
}

// The naive use: an object tree in a fresh zone, every string copied, then the map macro's
// convert, which builds a std::map per row.
std::vector<Row> DecodeNaively(const std::vector<uint8_t>& bytes)
{
    // The handle owns the zone that the object tree lies in, so it must live until as has copied
    // the rows out.
    msgpack::object_handle handle = msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return handle.get().as<std::vector<Row>>();
}

// Both sides must agree on the bytes and the rows before their speeds mean anything.
void CheckAgreement()
{
    msgpack::sbuffer packed;
    bench::PackRecords(packed, Rows());
    msgpack::sbuffer defined;
    msgpack::pack(defined, Rows());
    // Sizes are compared first, so memcmp never reads past the end of a shorter buffer.
    for (const msgpack::sbuffer* buffer : {&packed, &defined})
        if (buffer->size() != Bytes().size() || std::memcmp(buffer->data(), Bytes().data(), buffer->size()) != 0)
            throw std::runtime_error("encoders disagree");
    msgpack::zone zone;
    // Each decoder must give back all rows exactly, not just the right number of them.
    if (Serializer::Deserialize<std::vector<Row>>(Bytes(), Options {}) != Rows()
        || bench::ParseRecords<Row>(Bytes()) != Rows() || bench::UnpackRecords<Row>(zone, Bytes()) != Rows()
        || DecodeNaively(Bytes()) != Rows())
        throw std::runtime_error("decoders disagree");
}

// Encoders use this count too: their output has the same length as Bytes(), so decode, encode and
// copy rates can be compared directly.
void SetBytes(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Bytes().size()));
}

void DecodeOurs(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<Row> rows = Serializer::Deserialize<std::vector<Row>>(Bytes(), Options {});
        // Keeps the decode from being optimized away. The rows are freed at the end of each pass,
        // so their destruction is part of the time.
        benchmark::DoNotOptimize(rows.data());
    }
    SetBytes(state);
}

void DecodeMsgpackCxxParse(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<Row> rows = bench::ParseRecords<Row>(Bytes());
        benchmark::DoNotOptimize(rows.data());
    }
    SetBytes(state);
}

void DecodeMsgpackCxxUnpack(benchmark::State& state)
{
    // Made outside the loop, so setting up the zone is not timed with each pass.
    msgpack::zone zone;
    for (auto _ : state) {
        std::vector<Row> rows = bench::UnpackRecords<Row>(zone, Bytes());
        benchmark::DoNotOptimize(rows.data());
    }
    SetBytes(state);
}

void DecodeMsgpackCxxNaive(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<Row> rows = DecodeNaively(Bytes());
        benchmark::DoNotOptimize(rows.data());
    }
    SetBytes(state);
}

void SkipOurs(benchmark::State& state)
{
    for (auto _ : state) {
        // A fresh reader for each pass starts at the beginning again. The buffer holds a single
        // top-level array, so one Skip has all of it to pass over.
        engine::serial::Reader reader(Bytes());
        reader.Skip();
        benchmark::DoNotOptimize(reader.Offset());
    }
    SetBytes(state);
}

void SkipMsgpackCxx(benchmark::State& state)
{
    for (auto _ : state) {
        // The null visitor accepts each value and builds nothing, which leaves the cost of parsing
        // alone.
        msgpack::null_visitor visitor;
        size_t offset = 0;
        msgpack::parse(reinterpret_cast<const char*>(Bytes().data()), Bytes().size(), offset, visitor);
        benchmark::DoNotOptimize(offset);
    }
    SetBytes(state);
}

void CopyBytes(benchmark::State& state)
{
    // make_unique zeroes the array, so its pages have been touched before the loop and the copy
    // does not pay for their first use.
    auto copy = std::make_unique<uint8_t[]>(Bytes().size());
    for (auto _ : state) {
        std::memcpy(copy.get(), Bytes().data(), Bytes().size());
        benchmark::DoNotOptimize(copy.get());
        // Makes the compiler treat the copied bytes as read, so that it cannot drop the memcpy.
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}

void EncodeOurs(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<uint8_t> bytes = Serializer::Serialize(Rows(), Options {});
        benchmark::DoNotOptimize(bytes.data());
    }
    SetBytes(state);
}

void EncodeMsgpackCxxPacker(benchmark::State& state)
{
    for (auto _ : state) {
        // A new buffer for each pass, as in EncodeOurs, so growing the output is timed on both
        // sides.
        msgpack::sbuffer buffer;
        bench::PackRecords(buffer, Rows());
        benchmark::DoNotOptimize(buffer.data());
    }
    SetBytes(state);
}

void EncodeMsgpackCxxDefineMap(benchmark::State& state)
{
    for (auto _ : state) {
        msgpack::sbuffer buffer;
        msgpack::pack(buffer, Rows());
        benchmark::DoNotOptimize(buffer.data());
    }
    SetBytes(state);
}

// Each pass covers all 1,000,000 rows, so a small fixed number of passes is enough here and below.
BENCHMARK(DecodeOurs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(DecodeMsgpackCxxParse)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(DecodeMsgpackCxxUnpack)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(DecodeMsgpackCxxNaive)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SkipOurs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SkipMsgpackCxx)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CopyBytes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(EncodeOurs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(EncodeMsgpackCxxPacker)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(EncodeMsgpackCxxDefineMap)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // A disagreement throws out of main, so no speeds are printed for codecs that differ.
    CheckAgreement();
    std::printf("%d rows, %zu bytes; decoders and encoders checked to agree\n", RowCount, Bytes().size());
    return bench::RunAndCompare(argc, argv, [](const bench::RatioReporter& reporter) {
        // The strings are the names of the benchmark functions above; renaming a function means
        // changing them here too.
        reporter.PrintSpeedup("typed decode", "DecodeOurs", {"DecodeMsgpackCxxParse", "DecodeMsgpackCxxUnpack"}, 2.0);
        reporter.PrintSpeedup("typed decode, naive peer", "DecodeOurs", {"DecodeMsgpackCxxNaive"});
        reporter.PrintSpeedup("skip", "SkipOurs", {"SkipMsgpackCxx"}, 1.0);
        reporter.PrintSpeedup(
            "encode, default heap", "EncodeOurs", {"EncodeMsgpackCxxPacker", "EncodeMsgpackCxxDefineMap"}, 1.5);
        reporter.PrintCost("limit: decode against a copy of the bytes", "DecodeOurs", "CopyBytes");
        reporter.PrintCost("limit: decode against our skip", "DecodeOurs", "SkipOurs");
    });
}
