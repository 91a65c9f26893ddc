/*
 * Checks how structs travel as MessagePack maps. Each record type lists its wire names and member
 * pointers in SerialFields; the serializer writes them in that order, and reading matches each
 * incoming key against those names. Well-formed rows are compared with fixed hex or sent through a
 * round trip, while MapOf, Key, Int, nil and nested assemble maps with reordered, repeated,
 * unknown or ill-typed entries. Members start from known defaults, so a key that was not matched
 * shows up as an unchanged member.
 */
#include "Hex.h"

#include "engine/serial/Serializer.h"

#include <gtest/gtest.h>

#include <functional>

using engine::serial::Field;
using engine::serial::Formatter;
using engine::serial::Options;
using engine::serial::Reader;
using engine::serial::SerializationError;
using engine::serial::Serializer;
using engine::serial::Writer;

namespace {

// Mixes plain members, which reject nil, with optional ones, which take it as absent.
struct Setting {
    int32_t Id = 0;
    std::optional<std::string> AssetCode;
    float FacePosX = 0;
    bool IsLoop = false;
    std::optional<std::vector<std::string>> SpeakerNames;
    // Derived after reading; never on the wire.
    std::vector<std::string> SpeakerNamesList;

    // The tuple decides both the wire names and their order. A member left out of it, such as
    // SpeakerNamesList, is neither written nor read.
    static constexpr auto SerialFields()
    {
        return std::tuple {Field("Id", &Setting::Id), Field("AssetCode", &Setting::AssetCode),
            Field("FacePosX", &Setting::FacePosX), Field("IsLoop", &Setting::IsLoop),
            Field("SpeakerNames", &Setting::SpeakerNames)};
    }
    // Runs after the fields are read. Absent names give an empty list, so code using the list need
    // not check the optional.
    void OnAfterDeserialize() { SpeakerNamesList = SpeakerNames.value_or(std::vector<std::string> {}); }
    // Compares SpeakerNamesList too, so an expected row has to include what the hook would have
    // put there.
    bool operator==(const Setting&) const = default;
};

// Sixteen fields, one more than the 15 a fixmap header can count.
struct Wide {
    int32_t A0 = 0, A1 = 0, A2 = 0, A3 = 0, A4 = 0, A5 = 0, A6 = 0, A7 = 0;
    int32_t A8 = 0, A9 = 0, A10 = 0, A11 = 0, A12 = 0, A13 = 0, A14 = 0, A15 = 0;
    static constexpr auto SerialFields()
    {
        return std::tuple {Field("A0", &Wide::A0), Field("A1", &Wide::A1), Field("A2", &Wide::A2),
            Field("A3", &Wide::A3), Field("A4", &Wide::A4), Field("A5", &Wide::A5), Field("A6", &Wide::A6),
            Field("A7", &Wide::A7), Field("A8", &Wide::A8), Field("A9", &Wide::A9), Field("A10", &Wide::A10),
            Field("A11", &Wide::A11), Field("A12", &Wide::A12), Field("A13", &Wide::A13), Field("A14", &Wide::A14),
            Field("A15", &Wide::A15)};
    }
};

// The key is 42 bytes long, past the 31 that a fixstr can hold.
struct LongKey {
    int32_t Value = 0;
    static constexpr auto SerialFields()
    {
        return std::tuple {Field("a_key_that_is_longer_than_thirty_one_bytes", &LongKey::Value)};
    }
};

// Holds the same record in a list, an optional and a shared pointer to const, to show that the
// record's formatter works beneath each of them.
struct Holder {
    std::vector<Setting> Rows;
    std::optional<Setting> Maybe;
    std::shared_ptr<const Setting> Shared;
    static constexpr auto SerialFields()
    {
        return std::tuple {
            Field("Rows", &Holder::Rows), Field("Maybe", &Holder::Maybe), Field("Shared", &Holder::Shared)};
    }
};

// SpeakerNamesList stays empty, as no hook has run. A test that compares a row read back must fill
// it in first.
Setting Sample()
{
    Setting row;
    row.Id = 200;
    row.AssetCode = "ab";
    row.FacePosX = 0.5f;
    row.IsLoop = true;
    row.SpeakerNames = std::vector<std::string> {"x"};
    return row;
}

Setting Read(const std::vector<uint8_t>& bytes)
{
    return Serializer::Deserialize<Setting>(bytes, Options {});
}

TEST(RecordFormatter, WritesKeysInDeclarationOrder)
{
    // 85 is a map of five entries, which leaves out the derived list. Each key is a fixstr, such
    // as a2 49 64 for Id, and 200 follows as cc c8.
    EXPECT_EQ(ToHex(Serializer::Serialize(Sample(), Options {})),
        "85 a2 49 64 cc c8 a9 41 73 73 65 74 43 6f 64 65 a2 61 62 a8 46 61 63 65 50 6f 73 58 ca 3f 00 00 00 "
        "a6 49 73 4c 6f 6f 70 c3 ac 53 70 65 61 6b 65 72 4e 61 6d 65 73 91 a1 78");
    // Absent texts are written as nil, nothing is left out.
    EXPECT_EQ(ToHex(Serializer::Serialize(Setting {}, Options {})),
        "85 a2 49 64 00 a9 41 73 73 65 74 43 6f 64 65 c0 a8 46 61 63 65 50 6f 73 58 ca 00 00 00 00 "
        "a6 49 73 4c 6f 6f 70 c2 ac 53 70 65 61 6b 65 72 4e 61 6d 65 73 c0");
}

TEST(RecordFormatter, HeaderAndKeyFormsFollowTheirSizes)
{
    std::vector<uint8_t> wide = Serializer::Serialize(Wide {}, Options {});
    // The first six bytes are the map16 header de 00 10, for 16 entries, and the first key, a2 41
    // 30 for A0.
    EXPECT_EQ(ToHex({wide.begin(), wide.begin() + 6}), "de 00 10 a2 41 30");
    LongKey longKey;
    longKey.Value = 7;
    std::vector<uint8_t> bytes = Serializer::Serialize(longKey, Options {});
    // A one-entry map, then a str8 key whose length byte 2a is 42.
    EXPECT_EQ(ToHex({bytes.begin(), bytes.begin() + 3}), "81 d9 2a");
    EXPECT_EQ(Serializer::Deserialize<LongKey>(bytes, Options {}).Value, 7);
}

// Builds a map from key/value writers, for inputs no well-behaved writer produces.
std::vector<uint8_t> MapOf(const std::vector<std::function<void(Writer&)>>& entries)
{
    Writer writer;
    // Entries come as key, value, key, value, so the map has half as many pairs as there are
    // writers. An odd number would leave the last key outside the map.
    writer.WriteMapHeader(static_cast<uint32_t>(entries.size() / 2));
    for (const auto& entry : entries)
        entry(writer);
    return writer.TakeBuffer();
}

// The text is captured by copy, since the returned writer runs only later, inside MapOf. It simply
// writes a string, so it can also stand in a value's place.
std::function<void(Writer&)> Key(std::string key)
{
    return [key](Writer& w) { w.WriteString(key); };
}
std::function<void(Writer&)> Int(int64_t value)
{
    return [value](Writer& w) { w.WriteInt(value); };
}
// Serves as a value and, in one input, as a key.
const std::function<void(Writer&)> nil = [](Writer& w) { w.WriteNil(); };
// A value that is awkward to skip: it contains an array, an empty map, an integer key and a
// binary. Its inner key Id must not be taken for the row's own Id.
const std::function<void(Writer&)> nested = [](Writer& w) {
    w.WriteMapHeader(2);
    w.WriteString("Id");
    w.WriteArrayHeader(2);
    w.WriteInt(1);
    w.WriteMapHeader(0);
    w.WriteInt(9);
    w.WriteBinary(Hex("01 02"));
};

TEST(RecordFormatter, ReadsKeysInAnyOrderSkippingUnknownOnes)
{
    // IsLoop and SpeakerNames keep their defaults, because none of the inputs names them. FacePosX
    // is sent as the integer 2 and must arrive as 2.0f.
    Setting expected;
    expected.Id = 200;
    expected.AssetCode = "ab";
    expected.FacePosX = 2.0f;

    // Every input describes the same row by a different route, so all are held against the one
    // expected value.
    const std::vector<std::vector<std::function<void(Writer&)>>> inputs = {
        {Key("Id"), Int(200), Key("AssetCode"), [](Writer& w) { w.WriteString("ab"); }, Key("FacePosX"), Int(2)},
        {Key("FacePosX"), Int(2), Key("AssetCode"), [](Writer& w) { w.WriteString("ab"); }, Key("Id"), Int(200)},
        // Unknown keys, with nested values, before, between and after; case matters.
        {Key("x"), nested, Key("Id"), Int(200), Key("id"), Int(5), Key("AssetCode"),
            [](Writer& w) { w.WriteString("ab"); }, Key("FacePosX"), Int(2), Key("More"), nested},
        // The later of duplicate keys wins.
        {Key("Id"), Int(1), Key("AssetCode"), nil, Key("Id"), Int(200), Key("AssetCode"),
            [](Writer& w) { w.WriteString("ab"); }, Key("FacePosX"), Int(2)},
        // A nil key is the empty key, which no member has.
        {nil, Int(3), Key("Id"), Int(200), Key("AssetCode"), [](Writer& w) { w.WriteString("ab"); }, Key("FacePosX"),
            Int(2)},
        // A later, shorter text replaces all of an earlier long one.
        {Key("Id"), Int(200), Key("AssetCode"), [](Writer& w) { w.WriteString(std::string(40, 'z')); }, Key("FacePosX"),
            Int(2), Key("AssetCode"), [](Writer& w) { w.WriteString("ab"); }},
        // A key in a longer form than it needs is the same key.
        {[](Writer& w) { w.WriteRaw(Hex("d9 02 49 64")); }, Int(200), Key("AssetCode"),
            [](Writer& w) { w.WriteString("ab"); }, Key("FacePosX"), Int(2)},
    };
    for (size_t i = 0; i < inputs.size(); ++i)
        EXPECT_EQ(Read(MapOf(inputs[i])), expected) << "input " << i;
}

TEST(RecordFormatter, EmptyMapLeavesDefaultsAndCallsTheHook)
{
    Setting row = Read(Hex("80"));
    EXPECT_EQ(row, Setting {});
    // Here the hook leaves a visible trace: only SpeakerNames is on the wire, so SpeakerNamesList
    // can get its two names from the hook alone.
    Setting named = Read(MapOf({Key("SpeakerNames"), [](Writer& w) {
                                    w.WriteArrayHeader(2);
                                    w.WriteString("a");
                                    w.WriteString("b");
                                }}));
    EXPECT_EQ(named.SpeakerNamesList, (std::vector<std::string> {"a", "b"}));
}

TEST(RecordFormatter, RoundTripsNestedRecords)
{
    Holder holder;
    holder.Rows = {Sample(), Setting {}};
    holder.Maybe = Sample();
    holder.Shared = std::make_shared<const Setting>(Sample());
    Holder back = Serializer::Deserialize<Holder>(Serializer::Serialize(holder, Options {}), Options {});
    Setting expected = Sample();
    // Reading runs the hook on nested records as well, so each copy of Sample comes back with its
    // list filled.
    expected.SpeakerNamesList = {"x"};
    // An ASSERT, as the lines below index both rows.
    ASSERT_EQ(back.Rows.size(), 2u);
    EXPECT_EQ(back.Rows[0], expected);
    EXPECT_EQ(back.Rows[1], Setting {});
    EXPECT_EQ(back.Maybe, expected);
    ASSERT_TRUE(back.Shared);
    EXPECT_EQ(*back.Shared, expected);

    // The map has nil for Maybe and Shared and no Rows key at all. Nil must give an empty optional
    // and a null pointer instead of a default record.
    Holder empty = Serializer::Deserialize<Holder>(Hex("82 a5 4d 61 79 62 65 c0 a6 53 68 61 72 65 64 c0"), Options {});
    EXPECT_FALSE(empty.Maybe);
    EXPECT_FALSE(empty.Shared);
}

// Names of every length the key matcher compares in a different way.
struct Names {
    // The number in each member is the length of its wire name in bytes, from 1 up to 31, the
    // longest fixstr. The lengths gather around 8 and 16, just below, at and just above.
    int32_t F1 = 0, F2 = 0, F3 = 0, F4 = 0, F7 = 0, F8 = 0, F9 = 0, F15 = 0, F16 = 0, F17 = 0, F24 = 0, F31 = 0;
    std::string Text;
    static constexpr auto SerialFields()
    {
        return std::tuple {Field("a", &Names::F1), Field("bc", &Names::F2), Field("def", &Names::F3),
            Field("ghij", &Names::F4), Field("klmnopq", &Names::F7), Field("rstuvwxy", &Names::F8),
            Field("zabcdefgh", &Names::F9), Field("ijklmnopqrstuvw", &Names::F15),
            Field("xyzabcdefghijklm", &Names::F16), Field("nopqrstuvwxyzabcd", &Names::F17),
            Field("efghijklmnopqrstuvwxyzab", &Names::F24), Field("cdefghijklmnopqrstuvwxyzabcdefg", &Names::F31),
            Field("Text", &Names::Text)};
    }
};

// The field index is a template argument because std::get needs it at compile time and every Field
// has its own member pointer.
template <size_t I> void CheckKeyMatching()
{
    constexpr auto field = std::get<I>(Names::SerialFields());
    std::string name(field.name);
    SCOPED_TRACE(name);
    // Returns 7 if the key reached this field and 0, the member's default, if it was skipped. The
    // Text entry behind it must be read in both cases, which shows that an unmatched key takes its
    // value with it.
    auto read = [&](const std::string& key) {
        Names row = Serializer::Deserialize<Names>(
            MapOf({Key(key), Int(7), Key("Text"), [](Writer& w) { w.WriteString("t"); }}), Options {});
        EXPECT_EQ(row.Text, "t") << "the entry after " << key;
        return row.*(field.member);
    };
    EXPECT_EQ(read(name), 7);
    for (size_t at = 0; at < name.size(); ++at) {
        std::string near = name;
        // Flipping this bit changes the case of a letter: "bc" is tried as "Bc" and "bC". The
        // length stays the same, so only a comparison of every byte can tell the names apart.
        near[at] = static_cast<char>(near[at] ^ 0x20);
        EXPECT_EQ(read(near), 0) << "one byte changed at " << at;
    }
    // For the one-letter name this is the empty key.
    EXPECT_EQ(read(name.substr(0, name.size() - 1)), 0) << "shorter";
    // The 31-byte name grows to 32 here and so leaves the fixstr form.
    EXPECT_EQ(read(name + "x"), 0) << "longer";
}

// The 12 counts the integer fields of Names and has to grow with them. Text must stay behind them
// in the tuple, as it is not an int32_t and is itself the entry used to check the rest.
TEST(RecordFormatter, AKeyMatchesOnlyItsOwnNameByteForByte)
{
    // Every integer field; the last field, Text, follows each key to show the reading went on.
    []<size_t... I>(std::index_sequence<I...>)
    {
        (CheckKeyMatching<I>(), ...);
    }
    (std::make_index_sequence<12> {});
}

// Names that only their last or first byte tells apart, in each way the matcher compares.
struct Twins {
    // The wire names come in pairs of 2, 4, 10 and 17 bytes. A matcher that looked at the length
    // or the first bytes alone would put a value into the wrong twin.
    int32_t Ab = 0, Ba = 0, Name = 0, Nama = 0, AssetCodeA = 0, AssetCodeB = 0, LongNameOfSeventeenA = 0,
            LongNameOfSeventeenB = 0;
    std::optional<std::string> Text;
    static constexpr auto SerialFields()
    {
        return std::tuple {Field("ab", &Twins::Ab), Field("ba", &Twins::Ba), Field("Name", &Twins::Name),
            Field("Nama", &Twins::Nama), Field("AssetCodeA", &Twins::AssetCodeA),
            Field("AssetCodeB", &Twins::AssetCodeB), Field("LongNameOfSeventA", &Twins::LongNameOfSeventeenA),
            Field("LongNameOfSeventB", &Twins::LongNameOfSeventeenB), Field("Text", &Twins::Text)};
    }
    bool operator==(const Twins&) const = default;
};

TEST(RecordFormatter, SameLengthNamesReachTheirOwnFieldsInAnyOrder)
{
    // Every field has its own number, so a value that landed in a neighbour's member shows up in
    // the comparison.
    const Twins expected {1, 2, 3, 4, 5, 6, 7, 8, "t"};
    auto entries = [](std::vector<int> order) {
        const char* names[]
            = {"ab", "ba", "Name", "Nama", "AssetCodeA", "AssetCodeB", "LongNameOfSeventA", "LongNameOfSeventB"};
        std::vector<std::function<void(Writer&)>> out;
        // The value follows the name and not the position: the order 1, 0 writes ba = 2 and then
        // ab = 1, which must still give Ab = 1 and Ba = 2.
        for (int i : order) {
            out.push_back(Key(names[i]));
            out.push_back(Int(i + 1));
        }
        out.push_back(Key("Text"));
        out.push_back([](Writer& w) { w.WriteString("t"); });
        return out;
    };
    struct Case {
        const char* name;
        std::vector<int> order;
    };
    // The last order starts at the second field and runs on in sequence, with the first one at the
    // end. Matching has to recover after a surprise at the start and still find a field it has
    // passed.
    const Case cases[] = {{"declared order", {0, 1, 2, 3, 4, 5, 6, 7}}, {"reversed", {7, 6, 5, 4, 3, 2, 1, 0}},
        {"each pair swapped", {1, 0, 3, 2, 5, 4, 7, 6}}, {"in order after one out of it", {1, 2, 3, 4, 5, 6, 7, 0}}};
    for (const Case& c : cases)
        EXPECT_EQ(Serializer::Deserialize<Twins>(MapOf(entries(c.order)), Options {}), expected) << c.name;

    // A later nil empties an optional text read before it, and a later text replaces it.
    Twins read = Serializer::Deserialize<Twins>(
        MapOf({Key("Text"), [](Writer& w) { w.WriteString(std::string(64, 'x')); }, Key("Text"), nil}), Options {});
    EXPECT_FALSE(read.Text);
    read = Serializer::Deserialize<Twins>(MapOf({Key("Text"), [](Writer& w) { w.WriteString(std::string(64, 'x')); },
                                              Key("Text"), [](Writer& w) { w.WriteString("y"); }}),
        Options {});
    EXPECT_EQ(read.Text, "y");
}

TEST(RecordFormatter, EveryTruncationOfARecordFails)
{
    // Cuts inside a key that the in-order match reads in one compare, inside a value and
    // between entries.
    Twins row {1, 200, -3, 70000, 5, -70000, 7, 8, std::string(40, 'q')};
    std::vector<uint8_t> bytes = Serializer::Serialize(row, Options {});
    // Makes sure the complete record reads back, so that the failures below come from the cut
    // alone.
    ASSERT_EQ(Serializer::Deserialize<Twins>(bytes, Options {}), row);
    for (size_t size = 0; size < bytes.size(); ++size) {
        // The cut is copied into its own vector, so the rest of the record does not lie behind it.
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_THROW(Serializer::Deserialize<Twins>(cut, Options {}), SerializationError) << size << " bytes";
    }
}

struct RejectCase {
    const char* name;
    std::vector<uint8_t> input;
};

TEST(RecordFormatter, RejectsWhatItsMembersDoNotAccept)
{
    // Most rows are well-formed MessagePack that does not suit the record: nil is refused for a
    // plain member though an optional one would take it, and 2147483648 is one past int32.
    // Key("1") in a value's place writes a string. The last row announces two entries and ends
    // after the first.
    const RejectCase cases[] = {
        {"nil row", Hex("c0")},
        {"array row", Hex("90")},
        {"integer key", MapOf({Int(1), Int(2)})},
        {"nil in an int", MapOf({Key("Id"), nil})},
        {"int past int32", MapOf({Key("Id"), Int(2147483648LL)})},
        {"str in an int", MapOf({Key("Id"), Key("1")})},
        {"int in a bool", MapOf({Key("IsLoop"), Int(1)})},
        {"nil in a bool", MapOf({Key("IsLoop"), nil})},
        {"int in a text", MapOf({Key("AssetCode"), Int(1)})},
        {"nil in a float", MapOf({Key("FacePosX"), nil})},
        {"map in a list", MapOf({Key("SpeakerNames"), [](Writer& w) { w.WriteMapHeader(0); }})},
        {"ends inside the row", Hex("82 a2 49 64 01")},
    };
    for (const RejectCase& reject : cases)
        EXPECT_THROW(Read(reject.input), SerializationError) << reject.name;
}

TEST(RecordFormatter, NestedRecordsCountAgainstTheDepthBudget)
{
    // Holder, its row array, the row, the row's name list: four levels.
    std::vector<uint8_t> bytes = Serializer::Serialize(Holder {{Sample()}, {}, {}}, Options {});
    Options shallow;
    shallow.maxDepth = 4;
    EXPECT_NO_THROW(Serializer::Deserialize<Holder>(bytes, shallow));
    // One level less must fail on the name list, the innermost array. Sample is needed for this: a
    // default Setting writes its names as nil and would be only three levels deep.
    shallow.maxDepth = 3;
    EXPECT_THROW(Serializer::Deserialize<Holder>(bytes, shallow), SerializationError);
}

} // namespace
