/*
 * Checks how a master data file, a MessagePack header of table names with offset and length pairs
 * followed by a body of row segments, becomes a MemoryDatabase. The helpers build such files byte
 * by byte, plain or LZ4-compressed, so that each test can damage one detail and leave the rest
 * valid. Layout faults are expected as MasterDatabaseError and unreadable bytes as
 * SerializationError. Further tests hold the load to its memory budget, demand equal results for
 * different thread counts, and cover validation, lookup by name, metadata and the lifetime of
 * shared rows and tables.
 */
#include "SampleMaster.h"
#include "support/HeapPeak.h"

#include "masterdata/database/MasterDatabaseError.h"
#include "masterdata/database/MemoryDatabase.h"

#include "engine/serial/Lz4.h"
#include "engine/serial/SerializationError.h"
#include "engine/serial/Serializer.h"
#include "engine/serial/Writer.h"

#include <gtest/gtest.h>
#include <msgpack.hpp>

#include <functional>
#include <string>

namespace ostrel {
namespace {

using engine::serial::Writer;

// One table's entry for FileOf: the name goes into the header, the bytes go into the body
// unchanged, so they may be malformed on purpose.
struct Segment {
    std::string name;
    std::vector<uint8_t> bytes;
};

// A file with the segments back to back and a header that matches them.
std::vector<uint8_t> FileOf(const std::vector<Segment>& segments)
{
    // Offsets count from the first byte after the header, so the header can be written without
    // knowing its own length. Segments of 10 and 4 bytes get the bounds [0, 10] and [10, 4].
    Writer header;
    header.WriteMapHeader(static_cast<uint32_t>(segments.size()));
    std::vector<uint8_t> body;
    for (const Segment& segment : segments) {
        header.WriteString(segment.name);
        header.WriteArrayHeader(2);
        // The body's size before this segment is appended is the segment's offset, so the insert
        // has to come after both bounds are written.
        header.WriteInt(static_cast<int64_t>(body.size()));
        header.WriteInt(static_cast<int64_t>(segment.bytes.size()));
        body.insert(body.end(), segment.bytes.begin(), segment.bytes.end());
    }
    std::vector<uint8_t> file = header.TakeBuffer();
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// Runs the callback on a fresh writer and hands back its bytes, which lets encoded data be built
// inside an expression, such as an entry of a case list.
std::vector<uint8_t> Written(const std::function<void(Writer&)>& write)
{
    Writer writer;
    write(writer);
    return writer.TakeBuffer();
}

// Encodes the rows as an array of maps without compression. Tests that want LZ4 wrap these bytes
// themselves.
std::vector<uint8_t> PlainRows(const std::vector<MasterStory>& rows)
{
    return engine::serial::Serializer::Serialize(rows, engine::serial::Options {});
}

// Ids run from 1 to count, and each sheet name carries its id, so a row can be found by either
// key. Chapters cycle through 1 to 3: story 17 gets 1 + 17 % 3 = 3.
std::vector<MasterStory> Stories(int32_t count)
{
    std::vector<MasterStory> rows;
    for (int32_t id = 1; id <= count; ++id) {
        rows.emplace_back(id, "Story " + std::to_string(id), 1 + id % 3, id, 1, "thumb", id + 1,
            "sheet_" + std::to_string(id), 0, id % 2, "start", std::nullopt);
    }
    return rows;
}

// The block-array form, cut into two blocks at an arbitrary byte.
std::vector<uint8_t> BlockArray(const std::vector<uint8_t>& plain)
{
    // The cut ignores row borders: 100 bytes split into 33 and 67. A reader has to join the
    // decoded blocks before it parses rows, since one row may begin in the first and end in the
    // second.
    size_t cut = plain.size() / 3;
    std::vector<uint8_t> first(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(cut));
    std::vector<uint8_t> second(plain.begin() + static_cast<std::ptrdiff_t>(cut), plain.end());
    // The uncompressed block lengths go into a writer of their own, because the extension header
    // must state their encoded size before they follow.
    Writer lengths;
    lengths.WriteInt(static_cast<int64_t>(first.size()));
    lengths.WriteInt(static_cast<int64_t>(second.size()));
    return Written([&](Writer& w) {
        // Three elements: the extension with the lengths, then the two compressed blocks in the
        // same order as their lengths.
        w.WriteArrayHeader(3);
        w.WriteExtHeader(engine::serial::Lz4::BlockArrayExtType, static_cast<uint32_t>(lengths.Size()));
        w.WriteRaw(lengths.Data());
        w.WriteBinary(engine::serial::Lz4::Compress(first));
        w.WriteBinary(engine::serial::Lz4::Compress(second));
    });
}

TEST(MemoryDatabaseTest, EmptyHeaderGivesEmptyTables)
{
    // 0x80 is an empty MessagePack map, so the header names no table and no body follows. Each
    // table must still exist with zero rows instead of being null.
    MemoryDatabase database(std::vector<uint8_t> {0x80});
    MasterTableList::ForEach([&]<class Table>() { EXPECT_EQ(database.Get<Table>().Count(), 0u) << Table::Name; });
    EXPECT_THROW(database.MasterStoryTable().FindById(1), KeyNotFoundError);
    // The Try form reports a missing key by returning false, where FindById throws.
    const MasterBgm* bgm = nullptr;
    EXPECT_FALSE(database.MasterBgmTable().TryFindByAssetCode("bgm_title", bgm));
}

TEST(MemoryDatabaseTest, UnknownTableIsIgnoredEvenOutsideTheBody)
{
    std::vector<uint8_t> rows = PlainRows(Stories(2));
    std::vector<uint8_t> file = Written([&](Writer& w) {
        w.WriteMapHeader(3);
        w.WriteString("nope");
        w.WriteArrayHeader(2);
        // This offset lies far beyond the body. It would fail the load if the bounds of unknown
        // names were checked.
        w.WriteInt(100000);
        w.WriteInt(5);
        // Names match exactly: these are not the story table either.
        w.WriteString("Story");
        w.WriteArrayHeader(2);
        // This range starts at the same byte as the real story segment, so an unknown name must
        // not count as sharing bytes with a known table either.
        w.WriteInt(0);
        w.WriteInt(1000);
        w.WriteString("story");
        w.WriteArrayHeader(2);
        w.WriteInt(0);
        w.WriteInt(static_cast<int64_t>(rows.size()));
        w.WriteRaw(rows);
    });
    MemoryDatabase database(file);
    EXPECT_EQ(database.MasterStoryTable().Count(), 2u);
}

TEST(MemoryDatabaseTest, PlainOneBlockAndBlockArraySegmentsGiveEqualTables)
{
    std::vector<uint8_t> plain = PlainRows(Stories(30));
    std::vector<uint8_t> oneBlock = Written([&](Writer& w) { engine::serial::Lz4::WriteBlock(w, plain); });
    // Makes sure the block really came out compressed; otherwise the comparison below could pass
    // on two nearly identical inputs.
    ASSERT_LT(oneBlock.size(), plain.size());
    MemoryDatabase fromPlain(FileOf({{"story", plain}}));
    MemoryDatabase fromBlock(FileOf({{"story", oneBlock}}));
    MemoryDatabase fromBlockArray(FileOf({{"story", BlockArray(plain)}}));
    ASSERT_EQ(fromPlain.MasterStoryTable().Count(), 30u);
    // Compares the encoded rows in full, so a difference in any encoded field shows, not just a
    // wrong count.
    EXPECT_EQ(testing::EncodedRows(fromPlain.MasterStoryTable()), testing::EncodedRows(fromBlock.MasterStoryTable()));
    EXPECT_EQ(
        testing::EncodedRows(fromPlain.MasterStoryTable()), testing::EncodedRows(fromBlockArray.MasterStoryTable()));
    // A lookup by a secondary key shows that the index, too, was built over the rejoined rows.
    EXPECT_EQ(fromBlockArray.MasterStoryTable().FindBySheetName("sheet_17").Id(), 17);
}

TEST(MemoryDatabaseTest, FileWrittenByAnIndependentEncoderLoads)
{
    // Keys out of order, an unknown key holding a nested map, and map16 in the header.
    msgpack::sbuffer rows;
    // The msgpack library writes these bytes instead of the project's Writer, so a mistake shared
    // by Writer and the reader can't cancel itself out.
    msgpack::packer<msgpack::sbuffer> rowPacker(rows);
    rowPacker.pack_array(2);
    rowPacker.pack_map(3);
    rowPacker.pack("LoopAssetPath");
    rowPacker.pack("loop_a");
    rowPacker.pack("Extra");
    // The value of the unknown key is itself a map holding an array. The reader has to skip all of
    // it to arrive at "Id" in the right place.
    rowPacker.pack_map(1);
    rowPacker.pack("x");
    rowPacker.pack_array(2);
    rowPacker.pack(1);
    rowPacker.pack("y");
    rowPacker.pack("Id");
    rowPacker.pack(uint64_t {4});
    rowPacker.pack_map(2);
    rowPacker.pack("AssetCode");
    rowPacker.pack("bgm_b");
    rowPacker.pack("Id");
    rowPacker.pack(int64_t {9});

    msgpack::sbuffer file;
    msgpack::packer<msgpack::sbuffer> packer(file);
    // The header count is written by hand as a map16 of one entry, a wider form than one entry
    // needs. The explicit length of 3 matters because the literal contains a zero byte, where a C
    // string would end.
    file.write("\xde\x00\x01", 3);
    packer.pack("bgm");
    packer.pack_array(2);
    packer.pack(int64_t {0});
    packer.pack(static_cast<int64_t>(rows.size()));
    file.write(rows.data(), rows.size());

    MemoryDatabase database(std::span(reinterpret_cast<const uint8_t*>(file.data()), file.size()));
    const MasterBgmTable& bgm = database.MasterBgmTable();
    ASSERT_EQ(bgm.Count(), 2u);
    EXPECT_EQ(bgm.FindById(4).LoopAssetPath(), "loop_a");
    // The first row never mentions AssetCode. A missing key leaves the field without a value and
    // doesn't fail the row.
    EXPECT_FALSE(bgm.FindById(4).AssetCode().has_value());
    EXPECT_EQ(bgm.FindByAssetCode("bgm_b").Id(), 9);
}

// Which exception a malformed file must raise: Format stands for SerializationError, Layout for
// MasterDatabaseError.
enum class Fault { Format, Layout };

TEST(MemoryDatabaseTest, MalformedFilesFail)
{
    std::vector<uint8_t> rows = PlainRows(Stories(1));
    // Builds a header with a single "story" entry whose value the callback writes. No body follows
    // unless withBody adds one.
    auto headerWith = [](const std::function<void(Writer&)>& value) {
        return Written([&](Writer& w) {
            w.WriteMapHeader(1);
            w.WriteString("story");
            value(w);
        });
    };
    auto bounds = [](int64_t offset, int64_t length) {
        // Captures by copy, because offset and length are gone by the time the returned callback
        // runs.
        return [=](Writer& w) {
            w.WriteArrayHeader(2);
            w.WriteInt(offset);
            w.WriteInt(length);
        };
    };
    auto withBody = [](std::vector<uint8_t> header, const std::vector<uint8_t>& body) {
        header.insert(header.end(), body.begin(), body.end());
        return header;
    };
    // A well-formed extension that declares 100 decoded bytes, followed by bytes that did not come
    // from the compressor. The fault lies inside the block, not in its wrapping.
    std::vector<uint8_t> garbageBlock = Written([](Writer& w) {
        Writer payload;
        payload.WriteInt(100);
        payload.WriteRaw(std::vector<uint8_t> {0xff, 0xff, 0xff, 0xff, 0x10});
        w.WriteExtHeader(99, static_cast<uint32_t>(payload.Size()));
        w.WriteRaw(payload.Data());
    });
    std::vector<uint8_t> plain = PlainRows(Stories(5));
    std::vector<uint8_t> longerThanDeclared = Written([&](Writer& w) {
        std::vector<uint8_t> block = engine::serial::Lz4::Compress(plain);
        Writer payload;
        // The block itself is valid but yields 10 bytes fewer than declared. The decoded size must
        // match the declared one exactly.
        payload.WriteInt(static_cast<int64_t>(plain.size() + 10));
        payload.WriteRaw(block);
        w.WriteExtHeader(99, static_cast<uint32_t>(payload.Size()));
        w.WriteRaw(payload.Data());
    });
    std::vector<uint8_t> hugeDeclared = Written([&](Writer& w) {
        std::vector<uint8_t> block = engine::serial::Lz4::Compress(plain);
        Writer payload;
        // Two billion still fits a signed 32-bit integer, whose maximum is 2,147,483,647. This
        // case therefore tests the claimed size itself and not an integer overflow.
        payload.WriteInt(int64_t {2000000000});
        payload.WriteRaw(block);
        w.WriteExtHeader(99, static_cast<uint32_t>(payload.Size()));
        w.WriteRaw(payload.Data());
    });
    std::vector<uint8_t> intOverflow = Written([](Writer& w) {
        w.WriteArrayHeader(1);
        w.WriteMapHeader(1);
        w.WriteString("Id");
        // 2147483648 is one more than the largest int32_t, so the id is a valid MessagePack
        // integer that the field can't hold.
        w.WriteUInt(2147483648u);
    });

    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        Fault fault;
    };
    std::vector<Case> cases {
        {"header is an array", Written([](Writer& w) { w.WriteArrayHeader(0); }), Fault::Format},
        {"header cut short", Written([](Writer& w) {
             // Promises two entries but ends right after the first name, before its bounds.
             w.WriteMapHeader(2);
             w.WriteString("story");
         }),
            Fault::Format},
        {"nil bounds", headerWith([](Writer& w) { w.WriteNil(); }), Fault::Format},
        {"three bounds", headerWith([](Writer& w) {
             // Each element reads correctly here; only the count is wrong. That makes it a layout
             // fault, whereas the nil above is no array at all.
             w.WriteArrayHeader(3);
             w.WriteInt(0);
             w.WriteInt(0);
             w.WriteInt(0);
         }),
            Fault::Layout},
        {"text offset", headerWith([](Writer& w) {
             w.WriteArrayHeader(2);
             // A digit in text form is not converted to a number.
             w.WriteString("0");
             w.WriteInt(1);
         }),
            Fault::Format},
        {"offset beyond 32 bits", headerWith(bounds(int64_t {1} << 31, 1)), Fault::Format},
        {"negative offset", withBody(headerWith(bounds(-1, 1)), rows), Fault::Layout},
        {"negative length", withBody(headerWith(bounds(0, -1)), rows), Fault::Layout},
        {"length past the end", withBody(headerWith(bounds(0, static_cast<int64_t>(rows.size()) + 1)), rows),
            Fault::Layout},
        {"offset past the end", withBody(headerWith(bounds(static_cast<int64_t>(rows.size()) + 1, 0)), rows),
            Fault::Layout},
        {"largest offset and length", withBody(headerWith(bounds(0x7fffffff, 0x7fffffff)), rows), Fault::Layout},
        {"two tables share bytes",
            withBody(Written([&](Writer& w) {
                w.WriteMapHeader(2);
                w.WriteString("story");
                // Story claims the whole body and "se" its first byte, so the ranges overlap at
                // byte 0.
                bounds(0, static_cast<int64_t>(rows.size()))(w);
                // Read alone, this byte would be a malformed segment instead.
                w.WriteString("se");
                bounds(0, 1)(w);
            }),
                rows),
            Fault::Layout},
        {"name twice",
            withBody(Written([&](Writer& w) {
                w.WriteMapHeader(2);
                for (int i = 0; i < 2; ++i) {
                    w.WriteString("story");
                    bounds(0, static_cast<int64_t>(rows.size()))(w);
                }
            }),
                rows),
            Fault::Layout},
        {"nil segment", FileOf({{"story", {0xc0}}}), Fault::Layout},
        {"empty segment", FileOf({{"story", {}}}), Fault::Format},
        {"map segment", FileOf({{"story", {0x80}}}), Fault::Format},
        {"row not a map", FileOf({{"story", {0x91, 0x01}}}), Fault::Format},
        {"nil row", FileOf({{"story", {0x91, 0xc0}}}), Fault::Format},
        {"rows cut short", FileOf({{"story", {0x92, 0x80}}}), Fault::Format},
        {"int field beyond 32 bits", FileOf({{"story", intOverflow}}), Fault::Format},
        {"lz4 garbage", FileOf({{"story", garbageBlock}}), Fault::Format},
        {"lz4 shorter than declared", FileOf({{"story", longerThanDeclared}}), Fault::Format},
        {"lz4 declared length huge", FileOf({{"story", hugeDeclared}}), Fault::Format},
    };
    for (const Case& c : cases) {
        // A file that loads is recorded with ADD_FAILURE, which doesn't return, so the remaining
        // cases still run.
        try {
            MemoryDatabase database(c.file);
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const MasterDatabaseError&) {
            EXPECT_EQ(c.fault, Fault::Layout) << c.what;
        } catch (const engine::serial::SerializationError& error) {
            EXPECT_EQ(c.fault, Fault::Format) << c.what;
            // An encoding error also has to say where in the bytes it arose.
            EXPECT_NE(std::string(error.what()).find("offset"), std::string::npos) << c.what << ": " << error.what();
        }
    }
}

// One LZ4 block of `count` empty maps: a million of them take about 4 KB.
std::vector<uint8_t> EmptyRowsBlock(uint32_t count)
{
    Writer plain;
    // Each row is the single byte 0x80. A million rows thus decode to 1,000,005 bytes, five of
    // them for the array header, and the long run of equal bytes is what compresses so well.
    plain.WriteArrayHeader(count);
    plain.WriteRaw(std::vector<uint8_t>(count, 0x80));
    return Written([&](Writer& w) { engine::serial::Lz4::WriteBlock(w, plain.Data()); });
}

// A file whose header points every named table at the same segment.
std::vector<uint8_t> SharedSegmentFile(const std::vector<std::string_view>& tables, const std::vector<uint8_t>& segment)
{
    // With one table the result has a valid layout, and only the segment's content can be refused.
    // With several known tables the shared range is itself a fault.
    std::vector<uint8_t> file = Written([&](Writer& w) {
        w.WriteMapHeader(static_cast<uint32_t>(tables.size()));
        for (std::string_view table : tables) {
            w.WriteString(table);
            w.WriteArrayHeader(2);
            w.WriteInt(0);
            w.WriteInt(static_cast<int64_t>(segment.size()));
        }
    });
    file.insert(file.end(), segment.begin(), segment.end());
    return file;
}

// Tells a budget refusal apart from other serialization errors, which have the same type.
bool MentionsTheBudget(const std::exception& error)
{
    return std::string(error.what()).find("load budget") != std::string::npos;
}

TEST(MemoryDatabaseTest, HostileSmallFileFailsFastWithLittleMemory)
{
    // Each one-byte row would become a record of up to 720 bytes, a million times over, for
    // every table the header points at the block.
    std::vector<uint8_t> block = EmptyRowsBlock(1000000);
    std::vector<std::string_view> allTables;
    // Taking the names from the table list means that a table added there is tested here as well.
    MasterTableList::ForEach([&]<class Table>() { allTables.push_back(Table::Name); });
    std::vector<uint8_t> everyTable = SharedSegmentFile(allTables, block);
    ASSERT_LT(everyTable.size(), size_t {5000});

    // Returns the peak heap use of one load attempt. It catches std::exception so that an
    // unexpected type reaches the caller's check and is reported there with its message.
    auto peakOf = [](const std::vector<uint8_t>& file, auto expectFailure) {
        return testsupport::HeapPeak::During([&] {
            try {
                MemoryDatabase database(file);
                ADD_FAILURE() << "loaded";
            } catch (const std::exception& error) {
                expectFailure(error);
            }
        });
    };
    // 8 << 20 is 8,388,608 bytes. A million records of 720 bytes would take 720,000,000, so the
    // limit clearly separates an early refusal from a load that filled its tables first.
    constexpr size_t LittleMemory = size_t {8} << 20;

    // Pointing every table at one block already breaks the layout rule against shared bytes, so
    // this file never shows the budget at work. The loop below does, with one table per file.
    size_t peak = peakOf(everyTable, [](const std::exception& error) {
        EXPECT_NE(dynamic_cast<const MasterDatabaseError*>(&error), nullptr) << error.what();
    });
    // The peak means something only where heap tracking is available. The checks on the error run
    // either way.
    if (testsupport::HeapPeak::Available()) {
        EXPECT_LT(peak, LittleMemory);
    }
    for (std::string_view table : allTables) {
        peak = peakOf(SharedSegmentFile({table}, block), [&](const std::exception& error) {
            EXPECT_NE(dynamic_cast<const engine::serial::SerializationError*>(&error), nullptr) << table;
            EXPECT_TRUE(MentionsTheBudget(error)) << table << ": " << error.what();
        });
        if (testsupport::HeapPeak::Available()) {
            EXPECT_LT(peak, LittleMemory) << table;
        }
    }

    // One row whose speaker names are a million commas: a million names once split.
    Writer commas;
    // One row with one field. The row count is harmless here; the cost would come from splitting
    // the text, so the budget has to cover what a field expands into.
    commas.WriteArrayHeader(1);
    commas.WriteMapHeader(1);
    commas.WriteString("SpeakerNames");
    commas.WriteString(std::string(1000000, ','));
    std::vector<uint8_t> names = SharedSegmentFile(
        {"character_asset_setting"}, Written([&](Writer& w) { engine::serial::Lz4::WriteBlock(w, commas.Data()); }));
    ASSERT_LT(names.size(), size_t {5000});
    peak = peakOf(names, [](const std::exception& error) {
        EXPECT_NE(dynamic_cast<const engine::serial::SerializationError*>(&error), nullptr) << error.what();
        EXPECT_TRUE(MentionsTheBudget(error)) << error.what();
    });
    if (testsupport::HeapPeak::Available()) {
        EXPECT_LT(peak, LittleMemory);
    }
}

TEST(MemoryDatabaseTest, LoadBudgetGrowsWithTheFileAndItsSetting)
{
    testing::SampleRows sample;
    std::vector<uint8_t> genuine = sample.Builder().Build();
    // The default allowance must not get in the way of an ordinary file.
    EXPECT_EQ(MemoryDatabase(genuine).MasterStoryTable().Count(), 3u);

    MemoryDatabase::LoadOptions tight;
    // The budget scales with the file: at 1, the decoded data may take no more bytes than the file
    // itself, which even these few sample rows exceed.
    tight.decodedBytesPerFileByte = 1;
    try {
        MemoryDatabase database(genuine, tight);
        ADD_FAILURE() << "loaded past a budget of one byte per file byte";
    } catch (const engine::serial::SerializationError& error) {
        EXPECT_TRUE(MentionsTheBudget(error)) << error.what();
    }

    // 100,000 empty rows of 8 bytes in a few hundred bytes of file: past the default, within a
    // raised ceiling.
    std::vector<uint8_t> dense = SharedSegmentFile({"story_dictionary_word_relation"}, EmptyRowsBlock(100000));
    // The rows need 100,000 * 8 = 800,000 bytes, far more than the default allowance grants a file
    // this small.
    EXPECT_THROW(MemoryDatabase database(dense), engine::serial::SerializationError);
    MemoryDatabase::LoadOptions generous;
    // For example, a file of 400 bytes would be allowed 400 * 8192 = 3,276,800 bytes, well above
    // the 800,000 needed.
    generous.decodedBytesPerFileByte = 8192;
    EXPECT_EQ(MemoryDatabase(dense, generous).MasterStoryDictionaryWordRelationTable().Count(), 100000u);
}

// Tables large enough to be read in row ranges, so that the threads meet each path.
std::vector<uint8_t> LargeFile(const std::function<void(std::vector<uint8_t>&)>& damageStories = nullptr)
{
    std::vector<uint8_t> stories = PlainRows(Stories(50000));
    // The damage is done before compression. The LZ4 block stays valid, and the fault appears only
    // when the rows are parsed.
    if (damageStories) {
        damageStories(stories);
    }
    std::vector<MasterStoryDictionaryWordRelation> relations;
    for (int32_t i = 0; i < 40000; ++i) {
        // Three words per story, with no pair repeated: story 1 gets words 1, 8 and 15. Where the
        // remainder wraps, the rows are out of key order: i = 714 to 716 give story 239 the words
        // 4999, 6 and 13.
        relations.emplace_back(1 + i / 3, 1 + (i * 7) % 5000);
    }
    std::vector<uint8_t> relationRows = engine::serial::Serializer::Serialize(relations, engine::serial::Options {});
    // One file mixes the three segment forms: a single LZ4 block, a block array and plain rows,
    // the last with an empty table.
    return FileOf({{"story", Written([&](Writer& w) { engine::serial::Lz4::WriteBlock(w, stories); })},
        {"story_dictionary_word_relation", BlockArray(relationRows)}, {"bgm", PlainRows({})}});
}

// Sets the thread count alone and leaves the budget at its default.
MemoryDatabase::LoadOptions Threads(unsigned threads)
{
    MemoryDatabase::LoadOptions options;
    options.threads = threads;
    return options;
}

TEST(MemoryDatabaseTest, TablesReadOnSeveralThreadsEqualThoseReadInTurn)
{
    std::vector<uint8_t> file = LargeFile();
    // The load on one thread is the reference that the others are compared with.
    MemoryDatabase inTurn(file, Threads(1));
    ASSERT_EQ(inTurn.MasterStoryTable().Count(), 50000u);
    ASSERT_EQ(inTurn.MasterStoryDictionaryWordRelationTable().Count(), 40000u);
    for (unsigned threads : {2u, 4u, 16u}) {
        MemoryDatabase database(file, Threads(threads));
        // Goes through every table, including those the file doesn't name, which must stay empty
        // for any thread count.
        MasterTableList::ForEach([&]<class Table>() {
            EXPECT_EQ(engine::serial::Serializer::Serialize(database.Get<Table>().Rows(), engine::serial::Options {}),
                engine::serial::Serializer::Serialize(inTurn.Get<Table>().Rows(), engine::serial::Options {}))
                << Table::Name << " on " << threads << " threads";
        });
        EXPECT_EQ(database.MasterStoryTable().FindById(49999).Id(), 49999) << threads;
    }
}

TEST(MemoryDatabaseTest, FaultsFoundOnSeveralThreadsFailTheLoadAsInTurn)
{
    // The rows' encoding: a map of twelve entries per story, its id first.
    struct Case {
        const char* name;
        // Edits the plain encoded rows in place, before LargeFile compresses them.
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* says;
    };
    const Case cases[] = {
        // A row's id turned into a nil, near the end of the table: in the last range.
        {"bad row in the last range",
            [](std::vector<uint8_t>& rows) {
                // Walks back from near the end to the last "Id" key. Matching the length byte 0xa2
                // as well keeps longer names that end in "Id" from being taken for it. Starting 40
                // bytes early leaves room for the write at at + 3.
                size_t at = rows.size() - 40;
                while (rows[at] != 0xa2 || rows[at + 1] != 'I' || rows[at + 2] != 'd')
                    --at;
                // Overwrites the first byte of the id's value, right after the three bytes of the
                // key. 0xc1 is the one type byte MessagePack never uses, so it can't be read as a
                // number.
                rows[at + 3] = 0xc1;
            },
            "story"},
        {"rows cut short", [](std::vector<uint8_t>& rows) { rows.resize(rows.size() - 5); }, "story"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> file = LargeFile(c.damage);
        // The same damage must give the same kind of error, naming the same table, whether or not
        // other threads were reading.
        for (unsigned threads : {1u, 4u}) {
            try {
                MemoryDatabase database(file, Threads(threads));
                ADD_FAILURE() << c.name << " on " << threads << " threads: loaded";
            } catch (const engine::serial::SerializationError& error) {
                EXPECT_NE(std::string(error.what()).find("Master data table \"story\""), std::string::npos)
                    << c.name << " on " << threads << " threads: " << error.what();
            }
        }
    }

    // Rows sit inside their array for the depth budget on every path.
    std::vector<uint8_t> file = LargeFile();
    engine::serial::Options shallow = engine::serial::Serializer::DefaultOptions();
    // The array uses up the only level, so the row maps inside it go too deep. A thread that
    // starts in the middle of the array still has to count that outer level.
    shallow.maxDepth = 1;
    for (unsigned threads : {1u, 4u}) {
        EXPECT_THROW(MemoryDatabase(file, shallow, Threads(threads)), engine::serial::SerializationError) << threads;
    }
    // Two levels, array and row, are exactly enough.
    shallow.maxDepth = 2;
    for (unsigned threads : {1u, 4u}) {
        EXPECT_EQ(MemoryDatabase(file, shallow, Threads(threads)).MasterStoryTable().Count(), 50000u) << threads;
    }

    // The budget binds the tables read at once exactly as it binds them in turn: the least
    // allowance that loads in turn loads on four threads, and one less fails there too.
    auto loads = [&](size_t perByte, unsigned threads) {
        MemoryDatabase::LoadOptions options = Threads(threads);
        options.decodedBytesPerFileByte = perByte;
        try {
            MemoryDatabase database(file, options);
            return true;
        } catch (const engine::serial::SerializationError& error) {
            // Makes sure that a failed load failed on the budget. Any other error would otherwise
            // steer the search below to a wrong limit.
            EXPECT_NE(std::string(error.what()).find("budget"), std::string::npos) << error.what();
            return false;
        }
    };
    // Binary search for the least allowance that loads on one thread. Throughout, high is known to
    // load and everything below low to fail, so they meet at the limit. The 1,024 candidates take
    // ten steps.
    size_t low = 1;
    size_t high = 1024;
    // The search relies on its upper end loading, so this is checked first.
    ASSERT_TRUE(loads(high, 1));
    while (low < high) {
        // Rounds down, so middle stays below high and the range shrinks in both branches.
        size_t middle = (low + high) / 2;
        if (loads(middle, 1)) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    // Keeps low - 1 at 1 or more, and shows that the budget really refused something.
    ASSERT_GT(low, 1u);
    EXPECT_TRUE(loads(low, 4));
    EXPECT_FALSE(loads(low - 1, 4));
}

TEST(MemoryDatabaseTest, SerializerOptionsGovernTheRows)
{
    std::vector<uint8_t> plain = PlainRows(Stories(30));
    std::vector<uint8_t> compressed = Written([&](Writer& w) { engine::serial::Lz4::WriteBlock(w, plain); });
    const std::vector<uint8_t> file = FileOf({{"story", compressed}});
    engine::serial::Options options;
    // This switch does not reach the segments: the compressed table loads all the same.
    options.lz4 = false;
    EXPECT_EQ(MemoryDatabase(file, options).MasterStoryTable().Count(), 30u) << "segments are read with LZ4 on";
    // Rows are maps inside the table's array: two levels.
    options.maxDepth = 1;
    EXPECT_THROW(MemoryDatabase(file, options), engine::serial::SerializationError);
    options.maxDepth = 2;
    EXPECT_EQ(MemoryDatabase(file, options).MasterStoryTable().Count(), 30u);
}

TEST(MemoryDatabaseTest, RowFaultNamesTheTable)
{
    try {
        // The segment is an array whose one element is the number 1, where a row must be a map.
        MemoryDatabase database(FileOf({{"talk_selection", {0x91, 0x01}}}));
        FAIL();
    } catch (const engine::serial::SerializationError& error) {
        // rfind with position 0 tries the start only, so the message has to begin with the table's
        // name and not just contain it.
        EXPECT_EQ(std::string(error.what()).rfind("Master data table \"talk_selection\": ", 0), 0u) << error.what();
    }
}

TEST(MemoryDatabaseTest, DuplicatePrimaryKeysLoadAndValidateReportsThem)
{
    std::vector<uint8_t> rows = Written([](Writer& w) {
        w.WriteArrayHeader(2);
        for (int i = 0; i < 2; ++i) {
            w.WriteMapHeader(2);
            w.WriteString("Id");
            w.WriteInt(7);
            w.WriteString("AssetCode");
            // The asset codes differ, so Id is the only key in conflict. They also show later
            // which of the two rows was reported.
            w.WriteString(i == 0 ? "a" : "b");
        }
    });
    MemoryDatabase database(FileOf({{"se", rows}}));
    // Both rows are kept. A duplicate key is left for Validate to report and doesn't stop the
    // load.
    EXPECT_EQ(database.MasterSeTable().Count(), 2u);
    ValidationResult result = database.Validate();
    ASSERT_EQ(result.Failures().size(), 1u);
    EXPECT_EQ(result.Failures()[0].type, "Ostrel.MasterSe");
    EXPECT_EQ(result.Failures()[0].message, "Unique failed: Id, value = 7");
    // The failure holds its row without a static type, so the cast relies on the type name checked
    // above. The reported row is the second one, "b".
    EXPECT_EQ(static_cast<const MasterSe*>(result.Failures()[0].row.get())->AssetCode(), "b");

    testing::SampleRows sample;
    EXPECT_TRUE(MemoryDatabase(sample.Builder().Build()).Validate().IsValid());
}

TEST(MemoryDatabaseTest, GetTableMatchesNamesExactly)
{
    testing::SampleRows sample;
    MemoryDatabase database(sample.Builder().Build());
    // Compares addresses: the lookup by name returns the database's own table, not a copy.
    EXPECT_EQ(MemoryDatabase::GetTable(database, "story"), &database.MasterStoryTable());
    EXPECT_EQ(MemoryDatabase::GetTable(database, "story_dictionary_word_relation"),
        &database.MasterStoryDictionaryWordRelationTable());
    // Wrong case, a prefix, a trailing space, an empty name and the class name all have to miss,
    // and a miss is null, not an exception.
    for (const char* name : {"Story", "stor", "story ", "", "MasterStoryTable"}) {
        EXPECT_EQ(MemoryDatabase::GetTable(database, name), nullptr) << name;
    }
    EXPECT_EQ(MemoryDatabase::GetTable(database, "talk_selection")->Count(), 2u);
}

TEST(MemoryDatabaseTest, MetaDatabaseIsBuiltOnce)
{
    const MetaDatabase& meta = MemoryDatabase::GetMetaDatabase();
    // The same address on both calls shows one shared instance, so pointers into it stay usable
    // between calls.
    EXPECT_EQ(&meta, &MemoryDatabase::GetMetaDatabase());
    ASSERT_EQ(meta.Tables().size(), 15u);
    const MetaTable* story = meta.GetTableInfo("story");
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->tableClass, "MasterStoryTable");
    // One property for each of the twelve values a story is built from, in that order, which puts
    // FinishAnimation last at index 11.
    EXPECT_EQ(story->properties.size(), 12u);
    EXPECT_EQ(story->properties[11], "FinishAnimation");
    ASSERT_EQ(story->indexes.size(), 4u);
    EXPECT_EQ(story->indexes[3].keyProperties, (std::vector<std::string_view> {"SheetName"}));
    EXPECT_TRUE(story->indexes[3].isUnique);
    const MetaTable* relation = meta.GetTableInfo("story_dictionary_word_relation");
    ASSERT_NE(relation, nullptr);
    // The first index covers both columns, and the order of the names matters because it decides
    // which half is compared first.
    EXPECT_EQ(relation->indexes[0].keyProperties, (std::vector<std::string_view> {"StoryId", "DictionaryWordId"}));
    EXPECT_EQ(relation->indexes[0].order, KeyOrder::Pair);
    EXPECT_EQ(meta.GetTableInfo("Story"), nullptr);
}

TEST(MemoryDatabaseTest, RowsOutliveAReplacedDatabase)
{
    testing::SampleRows sample;
    auto database = std::make_shared<const MemoryDatabase>(sample.Builder().Build());
    // The shared pointer and the view below are taken while the first database is alive, and both
    // are read after it has been replaced.
    std::shared_ptr<const MasterStory> story
        = database->MasterStoryTable().Share(database->MasterStoryTable().FindById(2));
    RangeView<MasterStory> chapter = database->MasterStoryTable().FindByChapterId(1);
    // Drops the test's only reference to the first database. The row and the view must keep their
    // storage alive themselves, or the reads below would touch freed memory.
    database = std::make_shared<const MemoryDatabase>(std::vector<uint8_t> {0x80});
    EXPECT_EQ(story->Title(), "Two");
    EXPECT_EQ(chapter.Count(), 3u);
    EXPECT_EQ(chapter.Last().SheetName(), "sheet_3");
}

TEST(MemoryDatabaseTest, ConstructionFromTablesNeedsEveryTable)
{
    testing::SampleRows sample;
    MemoryDatabase loaded(sample.Builder().Build());
    // The tables are passed by position, in the constructor's order. Each is shared with the
    // loaded database.
    MemoryDatabase copy(loaded.Share<MasterBackgroundTable>(), loaded.Share<MasterBgmTable>(),
        loaded.Share<MasterChapterTable>(), loaded.Share<MasterCharacterTable>(),
        loaded.Share<MasterCharacterAssetSettingTable>(), loaded.Share<MasterCharacterIntroductionTable>(),
        loaded.Share<MasterDictionaryWordTable>(), loaded.Share<MasterSeTable>(), loaded.Share<MasterStillTable>(),
        loaded.Share<MasterStoryTable>(), loaded.Share<MasterStoryDictionaryWordRelationTable>(),
        loaded.Share<MasterStoryFieldAnimationTable>(), loaded.Share<MasterStoryParticleEffectTable>(),
        loaded.Share<MasterSubChapterTable>(), loaded.Share<MasterTalkSelectionTable>());
    // Equal addresses show that the second database uses the very same table and copied no rows.
    EXPECT_EQ(&copy.MasterStoryTable(), &loaded.MasterStoryTable());
    // The same call with null in tenth place, where the story table belongs. A missing table is
    // refused at construction instead of failing at the first lookup.
    EXPECT_THROW(MemoryDatabase(loaded.Share<MasterBackgroundTable>(), loaded.Share<MasterBgmTable>(),
                     loaded.Share<MasterChapterTable>(), loaded.Share<MasterCharacterTable>(),
                     loaded.Share<MasterCharacterAssetSettingTable>(), loaded.Share<MasterCharacterIntroductionTable>(),
                     loaded.Share<MasterDictionaryWordTable>(), loaded.Share<MasterSeTable>(),
                     loaded.Share<MasterStillTable>(), nullptr, loaded.Share<MasterStoryDictionaryWordRelationTable>(),
                     loaded.Share<MasterStoryFieldAnimationTable>(), loaded.Share<MasterStoryParticleEffectTable>(),
                     loaded.Share<MasterSubChapterTable>(), loaded.Share<MasterTalkSelectionTable>()),
        std::invalid_argument);
}

} // namespace
} // namespace ostrel
