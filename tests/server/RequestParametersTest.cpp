/*
 * Checks how request values are turned into text for a query and for a form body. One setter,
 * written against the common interface, fills a UrlParams and a FormParams, and the two results
 * are compared with their own expected text. The two tests at the end show where the containers
 * differ when a key is set twice.
 */
#include "server/FormParams.h"
#include "server/UrlParams.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace ostrel {
namespace {

// set is called once for each container, so one row covers both encodings of the same value.
struct EncodingCase {
    const char* name;
    std::function<void(IRequestParameter&)> set;
    const char* query;
    const char* form;
};

void PrintTo(const EncodingCase& row, std::ostream* out)
{
    *out << row.name;
}

// Keys and values come out of UrlParams already escaped, so they are only joined here, in the
// order they are kept.
std::string Query(const UrlParams& params)
{
    std::string text;
    for (const auto& [key, value] : params.Params())
        text += (text.empty() ? "" : "&") + key + "=" + value;
    return text;
}

class EncodingTest : public ::testing::TestWithParam<EncodingCase> { };

TEST_P(EncodingTest, EncodesForTheQueryAndTheForm)
{
    UrlParams query;
    GetParam().set(query);
    EXPECT_EQ(Query(query), GetParam().query);
    FormParams form;
    GetParam().set(form);
    auto data = form.Data();
    EXPECT_EQ(std::string(data.begin(), data.end()), GetParam().form);
}

// The encodings differ in two characters: a blank is %20 in the query and + in the form, and a
// tilde stays in the query but becomes %7E in the form. A bool gives lower-case true, while text
// such as "False" keeps its case. 9007199254740993 is 2^53 + 1, which a double cannot hold, so it
// shows that the number never passes through one. In the Pack row, the MessagePack form of 1 is
// the single byte 01, which is AQ in base64 without padding.
INSTANTIATE_TEST_SUITE_P(Values, EncodingTest,
    ::testing::Values(
        EncodingCase {"PlainText", [](auto& p) { p.Set("format", "mpac"); }, "format=mpac", "format=mpac"},
        EncodingCase {"Blank", [](auto& p) { p.Set("device_model", "Android / Pixel 7"); },
            "device_model=Android%20%2F%20Pixel%207", "device_model=Android+%2F+Pixel+7"},
        EncodingCase {"Japanese", [](auto& p) { p.Set("kanji_sei", "霧野"); }, "kanji_sei=%E9%9C%A7%E9%87%8E",
            "kanji_sei=%E9%9C%A7%E9%87%8E"},
        EncodingCase {"Unreserved", [](auto& p) { p.Set("k", "a-b.c_d~e"); }, "k=a-b.c_d~e", "k=a-b.c_d%7Ee"},
        EncodingCase {"Reserved", [](auto& p) { p.Set("k", "a&b=c+d?e#f%"); }, "k=a%26b%3Dc%2Bd%3Fe%23f%25",
            "k=a%26b%3Dc%2Bd%3Fe%23f%25"},
        EncodingCase {"EscapedKey", [](auto& p) { p.Set("a key", "v"); }, "a%20key=v", "a+key=v"},
        EncodingCase {
            "AbsentTextIsEmpty", [](auto& p) { p.Set("idfa", std::optional<std::string_view>()); }, "idfa=", "idfa="},
        EncodingCase {"EmptyText", [](auto& p) { p.Set("idfa", ""); }, "idfa=", "idfa="},
        EncodingCase {"Int32", [](auto& p) { p.Set("os_type", int32_t {-2}); }, "os_type=-2", "os_type=-2"},
        EncodingCase {
            "Int64Zero", [](auto& p) { p.Set("server_version", int64_t {0}); }, "server_version=0", "server_version=0"},
        EncodingCase {"Int64Large", [](auto& p) { p.Set("v", int64_t {9007199254740993}); }, "v=9007199254740993",
            "v=9007199254740993"},
        EncodingCase {"Bool", [](auto& p) { p.Set("flag", true); }, "flag=true", "flag=true"},
        EncodingCase {"BoolAsText", [](auto& p) { p.Set("is_skip", "False"); }, "is_skip=False", "is_skip=False"},
        EncodingCase {"Bytes",
            [](auto& p) {
                // These bytes split into the 6-bit values 62, 63, 63, 62. Ordinary base64 would
                // give +//+, which needs escaping; the URL alphabet gives -__- and passes
                // unchanged.
                std::vector<uint8_t> bytes {0xfb, 0xff, 0xfe};
                p.Set("b", std::span<const uint8_t>(bytes));
            },
            "b=-__-", "b=-__-"},
        EncodingCase {"Pack", [](auto& p) { p.SetPack("m", int32_t {1}); }, "m=AQ", "m=AQ"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UrlParamsTest, ASecondValueReplacesTheFirstInPlace)
{
    UrlParams params;
    params.Set("idfa", "a");
    params.Set("version", "1.0.0");
    params.Set("os_type", int32_t {2});
    params.Set("version", "1.0.0");
    // Overwrites the value but keeps the key first; removing and appending it would put idfa after
    // os_type.
    params.Set("idfa", "b");
    EXPECT_EQ(Query(params), "idfa=b&version=1.0.0&os_type=2");
}

TEST(FormParamsTest, ASecondValueIsAddedAgainAndTheFormNamesItsType)
{
    FormParams form;
    form.Set("version", "1.0.0");
    form.Set("story_id", "3");
    // A form keeps both entries even when key and value are the same, so a caller that must send a
    // key once has to set it once.
    form.Set("version", "1.0.0");
    auto data = form.Data();
    EXPECT_EQ(std::string(data.begin(), data.end()), "version=1.0.0&story_id=3&version=1.0.0");
    EXPECT_EQ(form.Headers(), (VantorKeyValueList {{"Content-Type", "application/x-www-form-urlencoded"}}));
}

} // namespace
} // namespace ostrel
