/*
 * Checks the bytes that DatabaseBuilder writes and that MemoryDatabase reads them back. The file
 * is a MessagePack map from table name to offset and length, followed by one segment of rows per
 * table. Append encodes a table once, and Build may be called repeatedly and between appends. Some
 * tests compare exact bytes or decode with msgpack-cxx, so that an error shared by the project's
 * own writer and reader would still show.
 */
#include "SampleMaster.h"

#include "masterdata/database/DatabaseBuilder.h"
#include "masterdata/database/MemoryDatabase.h"

#include "engine/serial/Reader.h"

#include <gtest/gtest.h>
#include <msgpack.hpp>

#include <sstream>
#include <string>

namespace ostrel {
namespace {

// Turns pairs of hex digits into bytes and skips spaces, so "a2 4964" gives three bytes. Spaces
// may stand only between pairs, and a single digit left at the end is ignored.
std::vector<uint8_t> FromHex(std::string_view hex)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size();) {
        if (hex[i] == ' ') {
            ++i;
            continue;
        }
        bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
        i += 2;
    }
    return bytes;
}

// One table's place in the file. The offset counts from the end of the header, so add the header
// size to reach the segment.
struct HeaderEntry {
    std::string name;
    int64_t offset;
    int64_t length;
};

// Reads the header with msgpack-cxx, as an independent reader of our output.
std::vector<HeaderEntry> ReferenceHeader(const std::vector<uint8_t>& file, size_t& headerSize)
{
    // The unpack call reads this as its start position and leaves it just past the header, so it
    // has to be 0 going in.
    headerSize = 0;
    msgpack::object_handle handle
        = msgpack::unpack(reinterpret_cast<const char*>(file.data()), file.size(), headerSize);
    std::vector<HeaderEntry> entries;
    const msgpack::object& map = handle.get();
    for (uint32_t i = 0; i < map.via.map.size; ++i) {
        const msgpack::object_kv& kv = map.via.map.ptr[i];
        // A well-formed value is the pair offset, length; at() throws if either is missing.
        auto bounds = kv.val.as<std::vector<int64_t>>();
        entries.push_back({kv.key.as<std::string>(), bounds.at(0), bounds.at(1)});
    }
    return entries;
}

TEST(DatabaseBuilderTest, OneRowBgmTableGoldenBytes)
{
    DatabaseBuilder builder;
    // The expected header reads: a map of one, "bgm", then offset 0 and length 0x3c, which is 60.
    // The segment is an array of one row, itself a map of five keys, with c0 (nil) for the text
    // left out.
    builder.Append(std::vector<MasterBgm> {{1, "a", std::nullopt, "b", 0}});
    // 60 bytes of rows stay plain even with compression on.
    EXPECT_EQ(builder.Build(),
        FromHex("81 a3 62676d 92 00 3c"
                "91 85 a2 4964 01 a9 417373657443 6f6465 a1 61"
                "ae 496e74726f417373657450617468 c0"
                "ad 4c6f6f70417373657450617468 a1 62"
                "a8 46616465696e4d73 00"));
}

TEST(DatabaseBuilderTest, EmptyBuilderAndEmptyTable)
{
    EXPECT_EQ(DatabaseBuilder().Build(), FromHex("80"));
    DatabaseBuilder builder;
    // An empty table is still listed: offset 0, length 1, and the single byte 90, an empty array.
    // A builder without tables writes only 80, an empty map.
    builder.Append(std::vector<MasterSe> {});
    EXPECT_EQ(builder.Build(), FromHex("81 a2 7365 92 00 01 90"));
}

TEST(DatabaseBuilderTest, AnAbsentSourceWritesNothingAndTheTableMayFollow)
{
    const std::vector<MasterSe>* absent = nullptr;
    DatabaseBuilder builder;
    // A null source neither writes the table nor claims it, so real rows may follow. Once the
    // table is there, even a null source is refused.
    builder.Append(absent);
    EXPECT_EQ(builder.Build(), FromHex("80"));
    const std::vector<MasterSe> rows;
    builder.Append(&rows);
    EXPECT_EQ(builder.Build(), FromHex("81 a2 7365 92 00 01 90"));
    EXPECT_THROW(builder.Append(absent), std::logic_error) << "the table is appended already";
    EXPECT_EQ(builder.Build(), FromHex("81 a2 7365 92 00 01 90"));
}

// Rows that exist only while they are read, as a generating view gives them.
class MadeStills {
public:
    struct Iterator {
        using value_type = MasterStill;
        using difference_type = std::ptrdiff_t;
        int32_t id = 0;
        // Returns the row by value, so nothing outside the builder keeps it alive. Positions 1, 2
        // and 3 give the ids 3, 2 and 1, the reverse of key order.
        MasterStill operator*() const
        {
            return MasterStill(4 - id, "Stills/a_long_path_beyond_inline_text_" + std::to_string(id), 0);
        }
        Iterator& operator++()
        {
            ++id;
            return *this;
        }
        Iterator operator++(int) { return Iterator {id++}; }
        bool operator==(const Iterator&) const = default;
    };
    Iterator begin() const { return Iterator {1}; }
    Iterator end() const { return Iterator {4}; }
};

TEST(DatabaseBuilderTest, RowsMadeOnTheFlyAreKeptWhileEncoded)
{
    DatabaseBuilder builder;
    builder.Append(MadeStills());
    MemoryDatabase database(builder.Build());
    ASSERT_EQ(database.MasterStillTable().Count(), 3u);
    // Id 1 was made last, from position 3, so its path ends in 3. The texts are long enough to
    // live on the heap, where a reference to a dead row would likely show as a wrong path.
    EXPECT_EQ(database.MasterStillTable().All().First().FilePath(), "Stills/a_long_path_beyond_inline_text_3");
}

TEST(DatabaseBuilderTest, SecondAppendOfATableFailsAndKeepsTheBuilder)
{
    DatabaseBuilder builder;
    builder.Append(std::vector<MasterSe> {{1, "a", "b", false}});
    // Kept to show that the refused append below leaves the output byte for byte the same.
    std::vector<uint8_t> before = builder.Build();
    try {
        builder.Append(std::vector<MasterSe> {{2, "c", "d", true}});
        FAIL();
    } catch (const std::logic_error& error) {
        // The message has to name both the table and the row type.
        EXPECT_NE(std::string(error.what()).find("\"se\""), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("Ostrel.MasterSe"), std::string::npos);
    }
    EXPECT_EQ(builder.Build(), before);
}

TEST(DatabaseBuilderTest, RowsComeOutInPrimaryKeyOrder)
{
    testing::SampleRows sample;
    MemoryDatabase database(sample.Builder().Build());
    std::vector<int32_t> storyIds;
    for (const MasterStory& story : database.MasterStoryTable().All()) {
        storyIds.push_back(story.Id());
    }
    EXPECT_EQ(storyIds, (std::vector<int32_t> {1, 2, 3}));
    std::vector<StoryDictionaryWordKey> relations;
    for (const auto& relation : database.MasterStoryDictionaryWordRelationTable().All()) {
        relations.emplace_back(relation.StoryId(), relation.DictionaryWordId());
    }
    // The key has two parts: rows sort by story id first and by word id within the same story.
    EXPECT_EQ(relations, (std::vector<StoryDictionaryWordKey> {{5, 10}, {5, 11}, {6, 12}}));
}

TEST(DatabaseBuilderTest, SegmentsAreCompressedFromSixtyFourBytesAndOffsetsCountFromTheBody)
{
    std::vector<MasterStill> small {{1, "a", 0}};
    std::vector<MasterBgm> large;
    // Twenty rows take the segment well past 64 bytes, while the tables before and after it have
    // one short row each.
    for (int32_t id = 1; id <= 20; ++id) {
        large.emplace_back(id, "bgm_" + std::to_string(id), std::nullopt, "loop", id);
    }
    DatabaseBuilder builder;
    builder.Append(small);
    builder.Append(large);
    builder.Append(std::vector<MasterSe> {{1, "a", "b", false}});
    std::vector<uint8_t> file = builder.Build();

    size_t headerSize = 0;
    std::vector<HeaderEntry> header = ReferenceHeader(file, headerSize);
    ASSERT_EQ(header.size(), 3u);
    EXPECT_EQ(header[0].name, "still");
    EXPECT_EQ(header[0].offset, 0);
    EXPECT_EQ(header[1].name, "bgm");
    EXPECT_EQ(header[1].offset, header[0].length);
    EXPECT_EQ(header[2].offset, header[1].offset + header[1].length);
    // The segments follow each other without gaps, and the last one ends exactly where the file
    // does.
    EXPECT_EQ(static_cast<size_t>(header[2].offset + header[2].length), file.size() - headerSize);

    auto segment = [&](const HeaderEntry& entry) {
        return engine::serial::Reader(file.data() + headerSize + entry.offset, static_cast<size_t>(entry.length));
    };
    // A plain segment starts directly with the array of rows; a compressed one is wrapped in an
    // extension, so the type of the first value tells them apart.
    EXPECT_EQ(segment(header[0]).NextType(), engine::serial::MessagePackType::Array);
    engine::serial::Reader compressed = segment(header[1]);
    ASSERT_EQ(compressed.NextType(), engine::serial::MessagePackType::Extension);
    EXPECT_EQ(compressed.ReadExtHeader().type, 99);
}

TEST(DatabaseBuilderTest, PlainSegmentsReadByAnIndependentDecoder)
{
    testing::SampleRows sample;
    // Default options leave segments uncompressed, which lets msgpack-cxx read the rows directly.
    engine::serial::Options plain;
    std::vector<uint8_t> file = sample.Builder(plain).Build();
    size_t headerSize = 0;
    std::vector<HeaderEntry> header = ReferenceHeader(file, headerSize);
    ASSERT_EQ(header.size(), 15u);
    EXPECT_EQ(header[0].name, "background");
    EXPECT_EQ(header[14].name, "talk_selection");
    const HeaderEntry& story = header[9];
    // Checks the name before trusting the fixed index, since a table added earlier in the order
    // would shift it.
    ASSERT_EQ(story.name, "story");
    msgpack::object_handle rows = msgpack::unpack(
        reinterpret_cast<const char*>(file.data() + headerSize + story.offset), static_cast<size_t>(story.length));
    const msgpack::object& array = rows.get();
    ASSERT_EQ(array.type, msgpack::type::ARRAY);
    ASSERT_EQ(array.via.array.size, 3u);
    const msgpack::object& first = array.via.array.ptr[0];
    ASSERT_EQ(first.via.map.size, 12u);
    EXPECT_EQ(first.via.map.ptr[0].key.as<std::string>(), "Id");
    EXPECT_EQ(first.via.map.ptr[0].val.as<int>(), 1);
    EXPECT_EQ(first.via.map.ptr[11].key.as<std::string>(), "FinishAnimation");
    EXPECT_EQ(first.via.map.ptr[11].val.as<std::string>(), "finish");
    // A missing value keeps its key and is written as nil, so the position of the keys does not
    // change from row to row.
    EXPECT_TRUE(array.via.array.ptr[2].via.map.ptr[11].val.is_nil());
}

TEST(DatabaseBuilderTest, WriteToStreamWritesWhatBuildReturns)
{
    testing::SampleRows sample;
    DatabaseBuilder builder = sample.Builder();
    std::ostringstream stream;
    // Text already in the stream shows that writing goes on from the current position; offsets
    // stay valid because they count from the header's end, not from the start of the stream.
    stream << "prefix";
    builder.WriteToStream(stream);
    std::vector<uint8_t> built = builder.Build();
    EXPECT_EQ(stream.str(), "prefix" + std::string(built.begin(), built.end()));
}

TEST(DatabaseBuilderTest, LoadedDatabaseWrittenBackLoadsEqual)
{
    testing::SampleRows sample;
    std::vector<uint8_t> first = sample.Builder().Build();
    MemoryDatabase loaded(first);
    std::vector<uint8_t> second = loaded.ToDatabaseBuilder().Build();
    MemoryDatabase reloaded(second);
    testing::ExpectSameTables(loaded, reloaded);
    // Equal bytes say more than equal tables: table order, row order and compression must all come
    // out the same after loading.
    EXPECT_EQ(first, second);
    EXPECT_EQ(reloaded.MasterCharacterAssetSettingTable().FindById(100).SpeakerNamesList()->size(), 2u);
}

} // namespace
} // namespace ostrel
