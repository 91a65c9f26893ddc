// fuzz-seeds DIRECTORY: writes the fuzz targets' starting inputs, one directory per target,
// built in code by the project's own writers from the fixtures the tests use, so that no binary
// file is kept in the repository.

#include "masterdata/database/SampleRows.h"

#include "engine/io/WriteFileAtomically.h"
#include "engine/serial/Aes256Cbc.h"
#include "engine/serial/Any.h"
#include "engine/serial/Lz4.h"
#include "engine/serial/Png.h"
#include "engine/serial/Serializer.h"
#include "engine/serial/Utf16.h"
#include "engine/serial/Writer.h"
#include "engine/services/PreferenceFileFormat.h"
#include "masterdata/scenario/Story.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr const char* Usage = "usage: fuzz-seeds DIRECTORY\n";

using Bytes = std::vector<uint8_t>;
using engine::serial::Any;
using engine::serial::Options;
using engine::serial::Serializer;
using engine::serial::Writer;
namespace Lz4 = engine::serial::Lz4;

// Runs the callback at once on a fresh writer and hands over its buffer, so a lambda passed here
// may capture its caller's locals by reference.
Bytes Written(const std::function<void(Writer&)>& write)
{
    Writer writer;
    write(writer);
    return writer.TakeBuffer();
}

Bytes FromText(std::string_view text)
{
    return {text.begin(), text.end()};
}

// Joins the parts in order with nothing between them. A braced list such as {0xff, 0xfe} becomes a
// part holding just those bytes, which is how prefixes are put before a payload.
Bytes Concatenated(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes OneBlock(const Bytes& plain)
{
    return Written([&](Writer& w) { Lz4::WriteBlock(w, plain); });
}

// The block-array form, cut at the given offsets.
Bytes BlockArray(const Bytes& plain, std::vector<size_t> cuts)
{
    // The end of the data closes the last block, so no cuts at all give one block holding
    // everything. Cuts must ascend and stay within the data, or the iterator ranges below are
    // invalid. For 30 bytes, cuts {5, 17} give blocks of 5, 12 and 13 bytes.
    cuts.push_back(plain.size());
    Writer lengths;
    std::vector<Bytes> blocks;
    size_t from = 0;
    for (size_t to : cuts) {
        // An LZ4 block does not carry its plain length, so the length is recorded here, in the
        // same order as the blocks.
        lengths.WriteInt(static_cast<int64_t>(to - from));
        blocks.push_back(Lz4::Compress(
            Bytes(plain.begin() + static_cast<std::ptrdiff_t>(from), plain.begin() + static_cast<std::ptrdiff_t>(to))));
        from = to;
    }
    return Written([&](Writer& w) {
        // One element more than there are blocks, for the extension that holds the lengths: three
        // blocks make an array of four.
        w.WriteArrayHeader(static_cast<uint32_t>(blocks.size() + 1));
        // The header states the payload's size in bytes, so all lengths must be written before it,
        // and the raw payload must follow it directly.
        w.WriteExtHeader(Lz4::BlockArrayExtType, static_cast<uint32_t>(lengths.Size()));
        w.WriteRaw(lengths.Data());
        for (const Bytes& block : blocks)
            w.WriteBinary(block);
    });
}

ostrel::Story SampleStory()
{
    ostrel::Story story;
    story.Id = 101;
    // The three paragraphs start with default values, and each then sets different fields, so the
    // encoded story holds both filled and default ones.
    story.Paragraphs.resize(3);
    story.Paragraphs[0].Id = 1;
    story.Paragraphs[0].Speaker = "ユウ";
    story.Paragraphs[0].Message = "<ruby=きょう>今日</ruby>は<b>晴れ</b>";
    story.Paragraphs[0].Background = "bg_room";
    story.Paragraphs[1].Id = 2;
    story.Paragraphs[1].LogMessage = "<link=3>魔法</link>";
    story.Paragraphs[1].TalkSelectionGroupId = 7;
    story.Paragraphs[2].Id = 3;
    story.Paragraphs[2].AfterTapEffect = "Fadein";
    return story;
}

Any SampleAny()
{
    Any::Map map;
    map.emplace_back(Any("name"), Any("霧野"));
    // The array mixes nil, a boolean, a negative integer, a double and 2^63, which is one more
    // than int64_t can hold and so needs the unsigned form.
    map.emplace_back(Any(1), Any(Any::Array {Any(), Any(true), Any(-5), Any(2.5), Any(uint64_t {1} << 63)}));
    map.emplace_back(Any("bin"), Any(Any::Binary {0, 1, 255}));
    map.emplace_back(Any("ext"), Any(Any::Extension {7, {1, 2, 3, 4}}));
    return Any(std::move(map));
}

// Every MessagePack family and width.
Bytes EveryFamily()
{
    return Written([](Writer& w) {
        w.WriteArrayHeader(16);
        w.WriteNil();
        w.Write(true);
        // The negative values step through the signed widths: -1 fits in a single byte, -200 needs
        // 16 bits, -40000 needs 32 and -2^40 needs 64.
        w.WriteInt(-1);
        w.WriteInt(-200);
        w.WriteInt(-40000);
        w.WriteInt(int64_t {-1} << 40);
        // The same for unsigned widths: 200 needs 8 bits, 60000 needs 16 and 2^40 needs 64.
        w.WriteUInt(200);
        w.WriteUInt(60000);
        w.WriteUInt(uint64_t {1} << 40);
        w.Write(1.5f);
        w.Write(-2.25);
        // Forty characters exceed the 31 that a one-byte string header can count, and the 300
        // bytes below exceed what an 8-bit binary length can.
        w.WriteString(std::string(40, 's'));
        w.WriteBinary(Bytes(300, 7));
        // The header and the four raw bytes after it are one value, so its length must match them.
        w.WriteExtHeader(5, 4);
        w.WriteRaw(Bytes {1, 2, 3, 4});
        w.WriteMapHeader(1);
        w.WriteString("k");
        w.WriteArrayHeader(0);
    });
}

// Records: the first byte picks the type in the order of the table list, then Paragraph and
// Story.
std::vector<Bytes> RecordSeeds()
{
    ostrel::testing::SampleRows sample;
    std::vector<Bytes> seeds;
    uint8_t type = 0;
    // Adds one seed per row, with the type number in front. The number goes up once per list, even
    // for an empty one, so that later lists keep their own numbers.
    auto add = [&](const auto& rows) {
        for (const auto& row : rows) {
            Bytes plain = Serializer::Serialize(row, Options {});
            seeds.push_back(Concatenated({{type}, plain}));
        }
        ++type;
    };
    // A fold over the comma operator runs from left to right, so the order in the tie decides the
    // type numbers: background is 0 and talkSelection 14, which leaves 15 for Paragraph and 16 for
    // Story.
    std::apply([&](const auto&... rows) { (add(rows), ...); },
        std::tie(sample.background, sample.bgm, sample.chapter, sample.character, sample.characterAssetSetting,
            sample.characterIntroduction, sample.dictionaryWord, sample.se, sample.still, sample.story,
            sample.storyDictionaryWordRelation, sample.storyFieldAnimation, sample.storyParticleEffect,
            sample.subChapter, sample.talkSelection));
    ostrel::Story story = SampleStory();
    add(story.Paragraphs);
    add(std::vector<ostrel::Story> {story});
    return seeds;
}

std::vector<Bytes> MasterDataSeeds()
{
    ostrel::testing::SampleRows sample;
    Options plain = ostrel::DatabaseBuilder::DefaultOptions();
    plain.lz4 = false;
    // The last seed is a single byte, which MessagePack reads as an empty map.
    return {sample.Builder().Build(), sample.Builder(plain).Build(), {0x80}};
}

std::vector<Bytes> PngSeeds()
{
    namespace Png = engine::serial::Png;
    Bytes twoByThree;
    // Six RGBA pixels for the 2 by 3 image. Red rises in steps of 40 to 200, within a byte, and
    // alpha alternates between 128 and 255 so that transparency is covered.
    for (int i = 0; i < 6; ++i)
        twoByThree.insert(twoByThree.end(), {uint8_t(40 * i), uint8_t(255 - i), 3, uint8_t(i % 2 ? 255 : 128)});
    return {Png::EncodeRgba8(1, 1, Bytes {255, 0, 0, 255}), Png::EncodeRgba8(2, 3, twoByThree)};
}

std::vector<Bytes> AesSeeds()
{
    namespace Aes = engine::serial::Aes256Cbc;
    // Key and IV are fixed counting patterns, not random bytes, so that they are the same on every
    // run.
    Bytes key(Aes::KeySize);
    Bytes iv(Aes::IvSize);
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<uint8_t>(i);
    for (size_t i = 0; i < iv.size(); ++i)
        iv[i] = static_cast<uint8_t>(0xa0 + i);
    std::vector<Bytes> seeds;
    // Each seed is the key, the IV and then the ciphertext. The plain texts are empty, shorter
    // than a 16-byte block, exactly one block, and longer than two.
    for (std::string_view plain : {"", "save data", "exactly sixteen!", "霧野灯里の物語、第一章"})
        seeds.push_back(Concatenated({key, iv, Aes::Encrypt(key, iv, FromText(plain))}));
    return seeds;
}

Bytes PreferenceFile()
{
    engine::PreferenceFileFormat::Values values;
    // The explicit types choose the kind of value stored: string, float or 32-bit integer.
    values["name"] = std::string("霧野 100%");
    values["volume"] = 0.75f;
    values["launches"] = int32_t {-3};
    values["empty"] = std::string();
    return FromText(engine::PreferenceFileFormat::Encode(values));
}

// A view made from a literal ends at its first zero byte, so a seed that contains one has to be
// built another way.
std::vector<Bytes> TextSeeds(std::initializer_list<std::string_view> texts)
{
    std::vector<Bytes> seeds;
    for (std::string_view text : texts)
        seeds.push_back(FromText(text));
    return seeds;
}

// Maps each target's directory name to its inputs. The serialized rows, the sample value and the
// story are built once and reused by several targets, bare or inside LZ4 forms.
std::map<std::string, std::vector<Bytes>> Seeds()
{
    ostrel::testing::SampleRows sample;
    Bytes rows = Serializer::Serialize(sample.story, Options {});
    Bytes any = Serializer::Serialize(SampleAny(), Options {});
    Bytes story = SampleStory().Encode();
    const std::string script = "＠コメント\nユウ「おはよう」\n朝が来た。\nカイ「一行目\n二行目」\r\n";

    std::map<std::string, std::vector<Bytes>> seeds;
    seeds["messagepack-reader"] = {EveryFamily(), rows, any, story};
    seeds["records"] = RecordSeeds();
    seeds["any"] = {any, EveryFamily(), OneBlock(any), BlockArray(any, {5, 17})};
    // The last seed is a raw block behind its plain length in four big-endian bytes. The upper two
    // are fixed at zero, so the rows must stay under 65536 bytes; 291 bytes would give 0, 0, 1,
    // 35.
    seeds["lz4-block"] = {OneBlock(rows), OneBlock(story),
        Concatenated(
            {{0, 0, static_cast<uint8_t>(rows.size() >> 8), static_cast<uint8_t>(rows.size())}, Lz4::Compress(rows)})};
    seeds["lz4-block-array"] = {BlockArray(rows, {}), BlockArray(rows, {1, 40, 41}), BlockArray(story, {100}),
        Concatenated(
            {{1, static_cast<uint8_t>(rows.size() >> 8), static_cast<uint8_t>(rows.size())}, Lz4::Compress(rows)})};
    seeds["master-data"] = MasterDataSeeds();
    seeds["scenario"] = {story, ostrel::Story().Encode()};
    seeds["json"] = TextSeeds({R"({"a":[1,-2,3.5],"b":1,"name":"霧野","none":null})", R"([1,[2,3],"x"])",
        R"({"a":[],"b":{}})", R"("\"\\\n\u00e9")", "[true,false,null,9223372036854775808,-0.0,1e-7]"});
    // Covers two, one and no padding characters; "-_8" uses the two characters that only the
    // URL-safe alphabet has.
    seeds["base64"] = TextSeeds({"", "Zg==", "Zm8=", "Zm9v", "Zm9vYmFy", "-_8", "AAECAwQFBgcICQ"});
    seeds["aes"] = AesSeeds();
    seeds["png"] = PngSeeds();
    seeds["preference-file"] = {PreferenceFile()};
    seeds["rich-text"] = TextSeeds({"<ruby=きょう>今日</ruby>は", "<b>😀</b>x", "ＡＢ<size=40>Ｃ</size>",
        "<color=red>r<color=blue>b</color>r</color>", "<link=\"7\">word</link><i>i</i>", "1 < 2 > 0"});
    seeds["sheet"] = TextSeeds({"id,message,character_left,character_center,character_right\n1,hello,,,\n",
        "character_left\tcharacter_center\tafter_tap_effect\tafter_tap_effect_"
        "value\na\t\t\t\n\tb\t\t\nnull\t\tShake\t1\n",
        "id,message,talk_selection_group_id,condition_talk_selection_num\n1,\"a \"\"quoted\"\"\nline\",7,0\r\n"});
    // The same script three times: without a byte-order mark, with the UTF-8 mark, and as UTF-16LE
    // behind its mark.
    seeds["script-text"] = {FromText(script), Concatenated({{0xef, 0xbb, 0xbf}, FromText(script)}),
        Concatenated({{0xff, 0xfe}, engine::serial::EncodeUtf16Le(script)})};
    // The last two are malformed UTF-8: a three-byte sequence cut short by "z" with a stray
    // continuation byte after it, and a four-byte sequence cut short before an overlong form.
    seeds["text"] = TextSeeds({"霧野灯里", "恋の😀物語", "a\xE3\x81z\x80", "\xF0\x9F\x98\xC0\xAF"});
    return seeds;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::fputs(Usage, stdout);
        std::puts("Writes each fuzz target's seed inputs into DIRECTORY/<target>/.");
        // Output is buffered, so a failed write may show only at the flush; checking both turns it
        // into exit code 1.
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    if (argc != 2) {
        std::fputs(Usage, stderr);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    try {
        // All seeds are built before the first directory is made, so an error while building them
        // writes nothing.
        for (const auto& [target, inputs] : Seeds()) {
            std::filesystem::create_directories(root / target);
            for (size_t i = 0; i < inputs.size(); ++i) {
                // Files are numbered from seed-0 by position. Nothing clears the directory, so
                // higher numbers from an earlier run stay when a list gets shorter.
                engine::WriteFileAtomically(root / target / ("seed-" + std::to_string(i)), inputs[i]);
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "fuzz-seeds: %s\n", error.what());
        return 1;
    }
    return 0;
}
