/*
 * Exercises conversion, measuring, ordering, slicing and replacing of text that is stored as UTF-8
 * but often counted in UTF-16 code units. Tables pair inputs with literal expectations and
 * concentrate on characters where bytes, code points and UTF-16 units give different counts or
 * orders. The Emoji and Mixed strings are shared by many groups, so changing either shifts offsets
 * and lengths in several tables. Malformed input is covered too: it decodes to U+FFFD, yet
 * ordering must still tell different bytes apart.
 */
#include "engine/serial/Utf16.h"
#include "engine/serial/Utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine::serial {
namespace {

// U+1F600 takes a surrogate pair; U+FF42 (full-width b) sorts above it in UTF-16 but below it in UTF-8.
const std::string Emoji = "\xF0\x9F\x98\x80";
// 8 bytes, 3 code points at byte offsets 0, 1 and 5, and 4 UTF-16 units: a, the two surrogates,
// then the full-width b. The substring tables depend on these positions.
const std::string Mixed = "a" + Emoji + "\xEF\xBD\x82";

TEST(Utf8Test, Validation)
{
    // U+FFFD itself is valid text, so a validator cannot simply look for replacement characters
    // after decoding. The last three entries are U+10FFFF, U+D7FF and U+E000, the edges of the
    // encodable ranges.
    const std::vector<std::string> valid = {
        "",
        "abc",
        "日本語",
        Emoji,
        "\xEF\xBF\xBD",
        "\xF4\x8F\xBF\xBF",
        "\xED\x9F\xBF",
        "\xEE\x80\x80",
    };
    for (const std::string& text : valid) {
        EXPECT_TRUE(IsValidUtf8(text)) << text;
    }
    const std::vector<std::string> invalid = {
        "\xC0\x80", // overlong NUL
        "\xE0\x80\x80", // overlong
        "\xF0\x80\x80\x80", // overlong
        "\xED\xA0\x80", // surrogate
        "\xF4\x90\x80\x80", // above U+10FFFF
        "\xE6\x97", // truncated
        "a\xC3", // truncated at the end
        "\xF0\x9F\x98", // truncated emoji
        "\x80", // stray continuation
        "\xFF",
        "\xE6\x97\x41", // continuation replaced by ASCII
    };
    for (const std::string& text : invalid) {
        EXPECT_FALSE(IsValidUtf8(text)) << testing::PrintToString(text);
    }
}

TEST(Utf8Test, AppendAndDecodeAtEncodingBoundaries)
{
    // The values sit on both sides of each change in encoded length: 0x7F/0x80, 0x7FF/0x800 and
    // 0xFFFF/0x10000. 0xD7FF and 0xE000 enclose the surrogate gap. Zero must still append one
    // byte.
    for (char32_t value : {0x0u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xD7FFu, 0xE000u, 0xFFFFu, 0x10000u, 0x10FFFFu}) {
        std::string text;
        AppendUtf8(text, value);
        const CodePoint decoded = DecodeCodePoint(text, 0);
        EXPECT_EQ(decoded.value, value);
        EXPECT_EQ(decoded.size, text.size());
        EXPECT_TRUE(IsValidUtf8(text));
    }
    // Surrogates and values above U+10FFFF are replaced by U+FFFD, so appending leaves the text
    // valid.
    for (char32_t unencodable : {0xD800u, 0xDFFFu, 0x110000u}) {
        std::string text;
        AppendUtf8(text, unencodable);
        EXPECT_EQ(text, "\xEF\xBF\xBD");
    }
}

TEST(Utf8Test, IteratesCodePointsWithOffsets)
{
    std::vector<char32_t> values;
    std::vector<size_t> offsets;
    std::vector<size_t> sizes;
    for (const CodePoint& codePoint : CodePoints(Mixed)) {
        values.push_back(codePoint.value);
        offsets.push_back(codePoint.offset);
        sizes.push_back(codePoint.size);
    }
    EXPECT_EQ(values, (std::vector<char32_t> {U'a', 0x1F600, 0xFF42}));
    // Offsets count bytes, not characters: the emoji starts at 1 and takes 4 bytes, which puts the
    // last character at 5.
    EXPECT_EQ(offsets, (std::vector<size_t> {0, 1, 5}));
    EXPECT_EQ(sizes, (std::vector<size_t> {1, 4, 3}));
    EXPECT_EQ(std::distance(CodePoints("").begin(), CodePoints("").end()), 0);
}

TEST(Utf8Test, InvalidBytesAreOneReplacementEach)
{
    // The literal is split because a is a hex digit and would otherwise be absorbed into the \x97
    // escape.
    const std::string text = "\xE6\x97"
                             "a\xFF";
    std::vector<char32_t> values;
    for (const CodePoint& codePoint : CodePoints(text)) {
        values.push_back(codePoint.value);
    }
    // The truncated pair E6 97 gives two replacements, not one, and decoding resumes at the intact
    // a. Both counting functions must follow the same rule.
    EXPECT_EQ(values, (std::vector<char32_t> {0xFFFD, 0xFFFD, U'a', 0xFFFD}));
    EXPECT_EQ(CodePointCount(text), 4u);
    EXPECT_EQ(Utf16Length(text), 4u);
}

// The two counts differ by one for each character outside the basic plane, as such a character
// takes two UTF-16 units. For two emoji among four kanji and kana that is 8 units but 6 code
// points.
struct LengthCase {
    std::string text;
    size_t utf16Length;
    size_t codePoints;
};

TEST(Utf16Test, LengthsTable)
{
    const std::vector<LengthCase> cases = {
        {"", 0, 0},
        {"abc", 3, 3},
        {"霧野灯里", 4, 4}, // 12 bytes
        {"ＡＢＣ１２３", 6, 6}, // full-width forms, 18 bytes
        {Emoji, 2, 1},
        {Mixed, 4, 3},
        {"\xF0\xA0\x80\x8B", 2, 1}, // CJK extension B
        {"恋の" + Emoji + Emoji + "物語", 8, 6},
    };
    for (const LengthCase& c : cases) {
        EXPECT_EQ(Utf16Length(c.text), c.utf16Length) << c.text;
        EXPECT_EQ(CodePointCount(c.text), c.codePoints) << c.text;
        // The length computed from UTF-8 must equal the size of a real conversion. The round trip
        // below holds because the table contains well-formed text; invalid bytes would come back
        // as U+FFFD.
        EXPECT_EQ(ToUtf16(c.text).size(), c.utf16Length) << c.text;
        EXPECT_EQ(FromUtf16(ToUtf16(c.text)), c.text);
    }
}

struct CompareCase {
    std::string a;
    std::string b;
    // Compared for equality, so the result must be exactly -1, 0 or 1, not just carry the right
    // sign.
    int expected;
};

TEST(Utf16Test, CompareOrdinalTable)
{
    const std::vector<CompareCase> cases = {
        {"", "", 0},
        {"", "a", -1},
        {"a", "b", -1},
        {"B", "a", -1}, // case-sensitive, capitals first
        {"ab", "a", 1}, // proper prefix first
        {"a01", "a01", 0},
        {Emoji, "\xEF\xBC\xA1", -1}, // U+1F600 vs U+FF21: surrogate is lower
        {"\xEE\x80\x80", Emoji, 1}, // U+E000 above every supplementary
        {"\xED\x9F\xBF", Emoji, -1}, // U+D7FF below the surrogates
        {Emoji, "\xF0\x9F\x98\x81", -1},
        {"x" + Emoji + "a", "x\xEF\xBF\xBF", -1},
        {"日", "Ａ", -1},
        {"\xC3\xA9", "z", 1},
    };
    for (const CompareCase& c : cases) {
        EXPECT_EQ(CompareOrdinal(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        // Swapping the arguments must flip the sign, which a sort relies on.
        EXPECT_EQ(CompareOrdinal(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
    }
}

TEST(Utf16Test, CompareOrdinalAgreesWithCodeUnitOrder)
{
    const std::vector<std::string> texts = {
        "",
        "a",
        "B",
        "a01",
        "B01",
        "bg",
        "日本",
        "日",
        Emoji,
        Mixed,
        "\xEF\xBD\x82",
        "\xEE\x80\x80",
        "\xED\x9F\xBF",
        "\xF4\x8F\xBF\xBF",
        "\xF0\x90\x80\x80",
        "ｂ" + Emoji,
        Emoji + "ｂ",
    };
    for (const std::string& a : texts) {
        for (const std::string& b : texts) {
            const std::u16string unitsA = ToUtf16(a);
            const std::u16string unitsB = ToUtf16(b);
            // The converted strings serve as the reference order, with each text also compared to
            // itself. Emoji starts with unit D83D and so precedes U+E000, although its first byte
            // F0 is greater than EE.
            const int expected = unitsA < unitsB ? -1 : (unitsB < unitsA ? 1 : 0);
            EXPECT_EQ(CompareOrdinal(a, b), expected) << a << " vs " << b;
        }
    }
    std::vector<std::string> keys = {"bg", "a01", "B01"};
    // Capitals sort first because B is 0x42 and a is 0x61.
    std::sort(keys.begin(), keys.end(), OrdinalLess {});
    EXPECT_EQ(keys, (std::vector<std::string> {"B01", "a01", "bg"}));
}

TEST(Utf16Test, CompareOrdinalIsZeroOnlyForEqualBytes)
{
    // Two different invalid bytes must not collapse into the same U+FFFD key.
    EXPECT_NE(CompareOrdinal("\xFE", "\xFF"), 0);
    // An invalid byte must also differ from a genuine U+FFFD, although both decode to the same
    // code point.
    EXPECT_NE(CompareOrdinal("\xFF", "\xEF\xBF\xBD"), 0);
    EXPECT_EQ(CompareOrdinal("\xFE", "\xFF"), -CompareOrdinal("\xFF", "\xFE"));
}

// Shared by two tables: start and count are UTF-16 units in the first and code points in the
// second.
struct SubstringCase {
    std::string text;
    size_t start;
    size_t count;
    std::string expected;
};

TEST(Utf16Test, SubstringByUnitTable)
{
    const std::string replacement = "\xEF\xBF\xBD";
    const size_t all = std::string::npos;
    // A cut through a surrogate pair yields U+FFFD for the half that is taken, while a count of
    // zero yields nothing even inside a pair. A count beyond the end is clamped.
    const std::vector<SubstringCase> cases = {
        {Mixed, 0, 1, "a"},
        {Mixed, 1, 2, Emoji},
        {Mixed, 1, 1, replacement}, // first half of the pair
        {Mixed, 2, 2, replacement + "\xEF\xBD\x82"}, // second half, then full-width b
        {Mixed, 3, all, "\xEF\xBD\x82"},
        {Mixed, 4, all, ""},
        {Mixed, 2, 0, ""},
        {Mixed, 0, all, Mixed},
        {"霧野灯里", 2, 1, "灯"},
        {"霧野灯里", 1, 100, "野灯里"},
    };
    for (const SubstringCase& c : cases) {
        EXPECT_EQ(Utf16Substring(c.text, c.start, c.count), c.expected) << c.start << "," << c.count;
    }
    // Mixed has 4 units: starting at 4 gives an empty string, starting at 5 throws.
    EXPECT_THROW(Utf16Substring(Mixed, 5), std::out_of_range);
}

TEST(Utf8Test, SubstringByCodePointTable)
{
    const size_t all = std::string::npos;
    const std::vector<SubstringCase> cases = {
        {Mixed, 0, 1, "a"},
        {Mixed, 1, 1, Emoji},
        {Mixed, 1, all, Emoji + "\xEF\xBD\x82"},
        {Mixed, 3, all, ""},
        {"霧野灯里", 1, 2, "野灯"},
        {"", 0, all, ""},
    };
    for (const SubstringCase& c : cases) {
        EXPECT_EQ(CodePointSubstring(c.text, c.start, c.count), c.expected) << c.start << "," << c.count;
    }
    // The limit here is 3 code points, so 4 is already out of range although it is a legal start
    // in UTF-16 units.
    EXPECT_THROW(CodePointSubstring(Mixed, 4), std::out_of_range);
}

TEST(Utf16Test, LittleEndianBytes)
{
    const std::vector<uint8_t> bytes = EncodeUtf16Le("A" + Emoji + "あ");
    // Each unit is written low byte first with no byte order mark: D83D becomes 3D D8 and U+3042
    // becomes 42 30.
    EXPECT_EQ(bytes, (std::vector<uint8_t> {0x41, 0x00, 0x3D, 0xD8, 0x00, 0xDE, 0x42, 0x30}));
    EXPECT_EQ(DecodeUtf16Le(bytes), "A" + Emoji + "あ");
    EXPECT_EQ(DecodeUtf16Le({}), "");
    // Odd trailing byte and a lone high surrogate each become U+FFFD.
    const std::vector<uint8_t> damaged = {0x41, 0x00, 0x3D, 0xD8, 0x42, 0x00, 0x43};
    // The unit after the lone high surrogate is not consumed with it, so B survives. The literal
    // is split because B is a hex digit.
    EXPECT_EQ(DecodeUtf16Le(damaged),
        "A\xEF\xBF\xBD"
        "B\xEF\xBF\xBD");
    EXPECT_EQ(FromUtf16(u"\xDE00x"), "\xEF\xBF\xBDx");
}

struct ReplaceCase {
    std::string text;
    std::string from;
    std::string to;
    std::string expected;
};

TEST(Utf8Test, ReplaceAllTable)
{
    // An empty search string leaves the text unchanged. The escaped entry turns the two characters
    // backslash and n into one newline.
    const std::vector<ReplaceCase> cases = {
        {"aaa", "a", "b", "bbb"}, {"aaaa", "aa", "a", "aa"}, // hits do not overlap
        {"abc", "", "x", "abc"}, {"", "a", "x", ""}, {"x", "x", "", ""},
        {"霧野さんと霧野", "霧野", "佐藤", "佐藤さんと佐藤"}, {"a\\nb\\n", "\\n", "\n", "a\nb\n"},
        {"aa", "a", "aa", "aaaa"}, // replacement is not searched again
    };
    for (const ReplaceCase& c : cases) {
        EXPECT_EQ(ReplaceAll(c.text, c.from, c.to), c.expected) << c.text;
    }
}

} // namespace
} // namespace engine::serial
