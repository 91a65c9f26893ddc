/*
 * Checks the steps that turn an inquiry into a mailto link: filling tags in the body with player
 * data, escaping the subject and body, and accepting only a single plain address. Player supplies
 * a complete set of values that single cases then alter. The order of the steps matters, since
 * tags are filled one after another and escaping comes after them.
 */
#include "support/InquiryMail.h"

#include <gtest/gtest.h>

#include <string>

namespace ostrel {
namespace {

// No value is set here for {DEVICE_NAME}; the table below expects なし in its place.
MailTagValues Player()
{
    MailTagValues values;
    values.kanjiSeiName = "霧野";
    values.kanjiMeiName = "灯里";
    values.kanaSeiName = "きりの";
    values.kanaMeiName = "あかり";
    values.userId = 42;
    values.trackingId = "6f1c";
    values.deviceModel = "Model X";
    values.operatingSystem = "Linux 6.1";
    values.version = "0.1.0";
    return values;
}

struct EscapeCase {
    const char* name;
    const char* text;
    const char* escaped;
};

class EscapeUrlTest : public ::testing::TestWithParam<EscapeCase> { };

TEST_P(EscapeUrlTest, EscapesAsAFormValueWithSpacesAsPercent20)
{
    EXPECT_EQ(InquiryMail::EscapeURL(GetParam().text), GetParam().escaped);
}

// A literal plus becomes %2B, because form decoding would read a bare one as a space. Characters
// outside ASCII are escaped byte by byte in upper-case hex, so 灯 gives three escapes.
INSTANTIATE_TEST_SUITE_P(Texts, EscapeUrlTest,
    ::testing::Values(EscapeCase {"Plain", "abcXYZ019", "abcXYZ019"}, EscapeCase {"SpaceIsPercent20", "a b", "a%20b"},
        EscapeCase {"PlusStaysEncoded", "1+1", "1%2B1"}, EscapeCase {"LineFeed", "a\nb", "a%0Ab"},
        EscapeCase {"Reserved", "a&b=c?d#e", "a%26b%3Dc%3Fd%23e"}, EscapeCase {"Percent", "100%", "100%25"},
        EscapeCase {"UnreservedMarks", "-._*", "-._*"}, EscapeCase {"Utf8Bytes", "灯", "%E7%81%AF"},
        EscapeCase {"Break", "<br>", "%3Cbr%3E"}),
    [](const auto& info) { return std::string(info.param.name); });

struct TagCase {
    const char* name;
    const char* text;
    void (*change)(MailTagValues&);
    const char* replaced;
};

class ReplaceTagTest : public ::testing::TestWithParam<TagCase> { };

TEST_P(ReplaceTagTest, FillsEveryTagInOrder)
{
    MailTagValues values = Player();
    // A null change means the case uses the values of Player as they are.
    if (GetParam().change)
        GetParam().change(values);
    EXPECT_EQ(InquiryMail::ReplaceTag(std::string(GetParam().text), values), GetParam().replaced);
}

// A name falls back to the notice only when both parts are missing or empty; with just the given
// name, the separating space remains in front of it. User id 0 counts as missing, but a negative
// id is printed.
INSTANTIATE_TEST_SUITE_P(Tags, ReplaceTagTest,
    ::testing::Values(TagCase {"Names", "{KANJI}/{KANA}", nullptr, "霧野 灯里/きりの あかり"},
        TagCase {"NoNames", "{KANJI}/{KANA}",
            [](MailTagValues& v) { v.kanjiSeiName = v.kanjiMeiName = v.kanaSeiName = v.kanaMeiName = std::nullopt; },
            "（データを取得できません）/（データを取得できません）"},
        TagCase {"EmptyNames", "{KANJI}", [](MailTagValues& v) { v.kanjiSeiName = v.kanjiMeiName = ""; },
            "（データを取得できません）"},
        TagCase {"OnlyGivenName", "{KANJI}", [](MailTagValues& v) { v.kanjiSeiName = std::nullopt; }, " 灯里"},
        TagCase {"UserIdZero", "{USER_ID}", [](MailTagValues& v) { v.userId = 0; }, "（データを取得できません）"},
        TagCase {"NegativeUserId", "{USER_ID}", [](MailTagValues& v) { v.userId = -7; }, "-7"},
        TagCase {"EveryOccurrence", "{USER_ID}{USER_ID}", nullptr, "4242"},
        TagCase {"DeviceAndVersion", "{TRACKING_ID}|{DEVICE_MODEL}|{DEVICE_NAME}|{OS}|{VERSION}", nullptr,
            "6f1c|Model X|なし|Linux 6.1|0.1.0"},
        // A name is filled in before the later tags are searched for.
        TagCase {"ValueSearchedByLaterTags", "{KANJI}", [](MailTagValues& v) { v.kanjiSeiName = "{VERSION}"; },
            "0.1.0 灯里"},
        TagCase {"LaterValueNotSearchedByEarlierTags", "{VERSION}", [](MailTagValues& v) { v.version = "{KANJI}"; },
            "{KANJI}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReplaceTagTest, MissingTextIsEmpty)
{
    EXPECT_EQ(InquiryMail::ReplaceTag(std::nullopt, Player()), "");
}

// Walks from one line feed to the next and checks the four characters before each. Eleven breaks
// make twelve lines, and the last one ends without a break.
TEST(InquiryMailTest, DefaultBodyEndsEveryLineButTheLastInABreak)
{
    std::string body = InquiryMail::DefaultBody();
    size_t lines = 0;
    for (size_t at = body.find('\n'); at != std::string::npos; at = body.find('\n', at + 1)) {
        ++lines;
        // Must stop the test here, since at - 4 would wrap around for a smaller unsigned position.
        ASSERT_GE(at, 4u);
        EXPECT_EQ(body.substr(at - 4, 4), "<br>") << "line " << lines;
    }
    EXPECT_EQ(lines, 11u);
    EXPECT_EQ(body.substr(body.rfind('\n') + 1), "※自動で挿入された情報は削除せずそのままお送りください。");
    EXPECT_NE(body.find("名前: {KANJI}<br>\nふりがな: {KANA}<br>\n"), std::string::npos);
}

// The body's tag is filled before escaping, giving "ID 42" and a line feed, then ID%2042%0A.
// Escaping first would turn the braces into %7B and %7D, and the tag would no longer be found.
TEST(InquiryMailTest, MailtoUrlKeepsTheAddressAndEscapesSubjectAndTaggedBody)
{
    EXPECT_EQ(InquiryMail::MailtoUrl("help@example.com", "a b+", "ID {USER_ID}\n", Player()),
        "mailto:help@example.com?subject=a%20b%2B&body=ID%2042%0A");
}

struct AddressCase {
    const char* name;
    const char* address;
    bool plain;
};

class MailAddressTest : public ::testing::TestWithParam<AddressCase> { };

TEST_P(MailAddressTest, OnlyOnePlainAddressIsUsed)
{
    EXPECT_EQ(InquiryMail::IsPlainMailAddress(GetParam().address), GetParam().plain);
}

// The address goes into the link unescaped, so characters with a meaning there are refused: a
// question mark starts the header fields, an ampersand adds another, a comma separates recipients
// and a percent sign begins an escape. Spaces and control characters, including 0x7F, are refused
// as well. There must be exactly one @ with text on both sides.
INSTANTIATE_TEST_SUITE_P(Addresses, MailAddressTest,
    ::testing::Values(AddressCase {"Plain", "support@example.com", true},
        AddressCase {"PlusTag", "support+ios@example.com", true}, AddressCase {"Empty", "", false},
        AddressCase {"NoAt", "support", false}, AddressCase {"TwoAts", "a@b@c", false},
        AddressCase {"NothingBeforeAt", "@example.com", false}, AddressCase {"NothingAfterAt", "a@", false},
        AddressCase {"Query", "a@b.com?bcc=c@d.com", false}, AddressCase {"Ampersand", "a@b.com&cc=x", false},
        AddressCase {"Fragment", "a@b.com#x", false}, AddressCase {"Percent", "a%40b@c.com", false},
        AddressCase {"TwoAddresses", "a@b.com,c@d.com", false}, AddressCase {"Space", "a @b.com", false},
        AddressCase {"LineFeed", "a@b.com\nBcc: c@d.com", false}, AddressCase {"Delete", "a@b.com\x7f", false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ostrel
