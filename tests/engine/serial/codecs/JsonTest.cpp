/*
 * Pins down what the Json wrapper adds to nlohmann::json: compact output, signed integers where
 * they fit, a nesting limit, and CodecError for bad text in either direction.
 */
#include "engine/serial/Json.h"
#include "engine/serial/CodecError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace engine::serial {
namespace {

TEST(JsonTest, DumpIsCompactAndKeepsUtf8)
{
    // This type sorts its keys, so "a" is written before "b"; ordered_json below keeps the order
    // of insertion.
    nlohmann::json value = {{"b", 1}, {"a", {1, -2, 3.5}}, {"name", "霧野"}, {"none", nullptr}};
    EXPECT_EQ(Json::Dump(value), R"({"a":[1,-2,3.5],"b":1,"name":"霧野","none":null})");
    nlohmann::ordered_json ordered = {{"b", 1}, {"a", true}};
    EXPECT_EQ(Json::Dump(ordered), R"({"b":1,"a":true})");
    EXPECT_EQ(Json::Dump(nlohmann::json::array()), "[]");
    EXPECT_THROW(Json::Dump(nlohmann::json("\xFF")), CodecError);
}

TEST(JsonTest, IntegersParseAsInt64WhenTheyFit)
{
    const nlohmann::json value = Json::Parse("[0,5,-2,9223372036854775807,9223372036854775808,1.5]");
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(value[i].is_number_integer()) << i;
        // This is the telling check, as is_number_integer is also true for unsigned values and the
        // library's own parser stores non-negative numbers as unsigned.
        EXPECT_FALSE(value[i].is_number_unsigned()) << i;
    }
    EXPECT_EQ(value[3].get<int64_t>(), INT64_MAX);
    // One above INT64_MAX does not fit, so it stays unsigned and keeps its exact value.
    EXPECT_TRUE(value[4].is_number_unsigned());
    EXPECT_TRUE(value[5].is_number_float());
    // get_ref throws when the stored type differs, so this proves that numbers inside nested
    // objects are converted too.
    EXPECT_TRUE(Json::Parse(R"({"k":{"n":7}})")["k"]["n"].get_ref<const int64_t&>() == 7);
}

TEST(JsonTest, CompactTextRoundTrips)
{
    for (const std::string text : {R"([1,[2,3],"x"])", R"({"a":[],"b":{}})", R"("\"\\\n")", "[true,false,null]"}) {
        EXPECT_EQ(Json::Dump(Json::Parse(text)), text);
    }
}

TEST(JsonTest, MalformedTextFails)
{
    const std::vector<std::string> malformed = {
        "",
        "[1,",
        R"({"a":})",
        "[1] x",
        "[01]",
        "\"\xFF\"",
        "1e400",
        "[1,]",
        "{'a':1}",
        "[\"a\nb\"]",
    };
    for (const std::string& text : malformed) {
        EXPECT_THROW(Json::Parse(text), CodecError) << text;
    }
    try {
        Json::Parse("[1,]");
        FAIL();
    } catch (const CodecError& error) {
        // Offsets count from zero: in "[1,]" the unexpected bracket is at index 3.
        EXPECT_NE(std::string(error.what()).find("offset 3"), std::string::npos) << error.what();
    }
}

TEST(JsonTest, NestingDepthIsBounded)
{
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_NO_THROW(Json::Parse(nested(256)));
    EXPECT_THROW(Json::Parse(nested(257)), CodecError);
    // Arrays and objects both count as levels, plain values do not. The array and object here make
    // two; the empty array in the next case is a third and exceeds the limit.
    EXPECT_NO_THROW(Json::Parse(R"([{"a":1}])", 2));
    EXPECT_THROW(Json::Parse(R"([{"a":[]}])", 2), CodecError);
    EXPECT_THROW(Json::Parse(nested(100000)), CodecError);
}

} // namespace
} // namespace engine::serial
