/*
 * Tables fix the exact output of the percent and form escapers, which differ in their treatment of
 * space, tilde and asterisk and otherwise work byte by byte with upper-case hex digits.
 */
#include "engine/serial/FormEscape.h"
#include "engine/serial/PercentEscape.h"
#include "engine/serial/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace engine::serial {
namespace {

struct EscapeCase {
    std::string text;
    std::string percent;
    std::string form;
};

TEST(EscapeTest, PercentAndFormTable)
{
    // The control-character case passes an explicit length, because a string built from the bare
    // literal would end at the leading NUL and come out empty.
    const std::vector<EscapeCase> cases = {
        {"", "", ""}, {"AZaz09-._", "AZaz09-._", "AZaz09-._"}, {"~", "~", "%7E"}, {"*", "%2A", "*"}, {" ", "%20", "+"},
        {"a b", "a%20b", "a+b"}, {"+", "%2B", "%2B"}, {"?&=#/:", "%3F%26%3D%23%2F%3A", "%3F%26%3D%23%2F%3A"},
        {"%", "%25", "%25"}, {"!'()", "%21%27%28%29", "%21%27%28%29"}, {"\n\t", "%0A%09", "%0A%09"},
        {std::string("\0\x7F", 2), "%00%7F", "%00%7F"},
        {"あ", "%E3%81%82", "%E3%81%82"}, // one Japanese character, three bytes
        {"\xF0\x9F\x98\x80", "%F0%9F%98%80", "%F0%9F%98%80"},
        {"\xFF", "%FF", "%FF"}, // bytes pass through even when not UTF-8
    };
    for (const EscapeCase& c : cases) {
        EXPECT_EQ(PercentEscape::Escape(c.text), c.percent) << c.text;
        EXPECT_EQ(FormEscape::Escape(c.text), c.form) << c.text;
    }
}

TEST(EscapeTest, FormFieldsKeepOrderAndEscapeBothSides)
{
    // The repeated name x must appear twice and in place, so fields cannot go through a map. An
    // empty value still writes its "=".
    const std::vector<std::pair<std::string, std::string>> fields = {
        {"a b", "c&d"},
        {"x", ""},
        {"名", "値"},
        {"x", "2"},
    };
    EXPECT_EQ(FormEscape::EncodeFields(fields), "a+b=c%26d&x=&%E5%90%8D=%E5%80%A4&x=2");
    EXPECT_EQ(FormEscape::EncodeFields({}), "");
}

// The order matters: escaping gives "a+b%2Bc%0A", where the one plus left is a space. Replacing
// first would also turn the literal plus into %20.
TEST(EscapeTest, FormEscapeThenPlusAsPercentTwenty)
{
    // How a mail link is escaped: spaces end as %20 while a literal plus stays %2B.
    EXPECT_EQ(ReplaceAll(FormEscape::Escape("a b+c\n"), "+", "%20"), "a%20b%2Bc%0A");
}

} // namespace
} // namespace engine::serial
