// The generic table over a small record of the test's own, so the look-up rules are pinned
// independently of the fifteen master records.
#include "masterdata/database/MasterTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace ostrel {
namespace {

// The names given in SerialFields are the ones the meta table lists, in the same order. The
// function is a member because it needs the addresses of private fields.
class Item {
public:
    static constexpr std::string_view TypeName = "Ostrel.Item";
    Item(int32_t id, int32_t group, std::optional<std::string> code = std::nullopt)
        : _id(id), _group(group), _code(std::move(code))
    {
    }
    int32_t Id() const { return _id; }
    int32_t Group() const { return _group; }
    const std::optional<std::string>& Code() const { return _code; }
    static constexpr auto SerialFields()
    {
        using engine::serial::Field;
        return std::tuple {Field("Id", &Item::_id), Field("Group", &Item::_group), Field("Code", &Item::_code)};
    }

private:
    int32_t _id;
    int32_t _group;
    std::optional<std::string> _code;
};

// The position of a key in Keys is the index the look-up templates take: 0 is Id, the primary key,
// 1 is Group and 2 is Code. Reordering them would silently redirect the numbered calls in
// ItemTable.
struct ItemSchema {
    using Row = Item;
    static constexpr std::string_view TableName = "item";
    static constexpr std::string_view ClassName = "ItemTable";
    static constexpr auto Keys = std::tuple {KeyDefinition<Item, int32_t>(
                                                 "Id", [](const Item& r) { return r.Id(); }, Unique),
        KeyDefinition<Item, int32_t>(
            "Group", [](const Item& r) { return r.Group(); }, NonUnique),
        KeyDefinition<Item, TextKey>(
            "Code", [](const Item& r) { return TextKey(r.Code()); }, Unique)};
};

// Gives the numbered generic look-ups readable names. Unique keys lead to a single row, non-unique
// ones to a view of all matching rows, and the constructor is inherited.
class ItemTable final : public MasterTable<ItemSchema> {
public:
    using MasterTable::MasterTable;
    // Throws KeyNotFoundError when no row has the key; the Try form returns false and sets the
    // result to null instead.
    const Item& FindById(int32_t key) const { return FindUnique<0>(key); }
    bool TryFindById(int32_t key, const Item*& result) const { return TryFindUnique<0>(key, result); }
    // An exact match wins in both directions. Otherwise selectLower takes the nearest row below,
    // and false the nearest above; null means there is none on that side. With ids 1, 3, 5 the key
    // 4 gives 3 or 5.
    const Item* FindClosestById(int32_t key, bool selectLower) const { return FindClosestUnique<0>(key, selectLower); }
    // Both bounds are included. A minimum above the maximum gives an empty view, and ascendant =
    // false gives the same rows in reverse.
    RangeView<Item> FindRangeById(int32_t min, int32_t max, bool ascendant = true) const
    {
        return FindRangeUnique<0>(min, max, ascendant);
    }
    RangeView<Item> FindByGroup(int32_t key) const { return FindMany<1>(key); }
    // Returns every row of the nearest group, not just one: with groups 1, 2 and 4, asking for 3
    // gives all of group 2 or all of group 4.
    RangeView<Item> FindClosestByGroup(int32_t key, bool selectLower) const
    {
        return FindClosestMany<1>(key, selectLower);
    }
    RangeView<Item> FindRangeByGroup(int32_t min, int32_t max, bool ascendant = true) const
    {
        return FindRangeMany<1>(min, max, ascendant);
    }
    RangeView<Item> SortByGroup() const { return SortBy<1>(); }
    const Item& FindByCode(TextKey key) const { return FindUnique<2>(key); }
    bool TryFindByCode(TextKey key, const Item*& result) const { return TryFindUnique<2>(key, result); }
    RangeView<Item> FindRangeByCode(TextKey min, TextKey max, bool ascendant = true) const
    {
        return FindRangeUnique<2>(min, max, ascendant);
    }
    RangeView<Item> SortByCode() const { return SortBy<2>(); }
};

// Keeps the order of the view, so comparisons check order and contents together.
std::vector<int32_t> Ids(const RangeView<Item>& view)
{
    std::vector<int32_t> ids;
    for (const Item& item : view) {
        ids.push_back(item.Id());
    }
    return ids;
}

// Turns a null row into nullopt, so that "nothing found" can be compared and printed like an id.
std::optional<int32_t> IdOf(const Item* item)
{
    return item ? std::optional<int32_t>(item->Id()) : std::nullopt;
}

TEST(MasterTableTest, EmptyTableFindsNothingAndOnlyTheExactFormFails)
{
    ItemTable table(std::vector<Item> {});
    EXPECT_EQ(table.Count(), 0u);
    EXPECT_TRUE(table.All().Empty());
    EXPECT_TRUE(table.AllReverse().Empty());
    EXPECT_TRUE(table.SortByGroup().Empty());
    EXPECT_TRUE(table.FindRangeById(0, 10).Empty());
    EXPECT_THROW(table.FindById(1), KeyNotFoundError);
    // Starts as a non-null pointer that is never dereferenced, so the check below proves that a
    // failed look-up overwrites it with null.
    const Item* found = reinterpret_cast<const Item*>(&table);
    EXPECT_FALSE(table.TryFindById(1, found));
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(table.FindClosestById(1, true), nullptr);
    EXPECT_EQ(table.FindClosestById(1, false), nullptr);
    EXPECT_TRUE(table.FindByGroup(1).Empty());
    EXPECT_TRUE(table.FindClosestByGroup(1, true).Empty());
}

TEST(MasterTableTest, UniqueKeyNearestAndRange)
{
    ItemTable table({{1, 0}, {3, 0}, {5, 0}});
    struct Closest {
        int32_t key;
        bool selectLower;
        std::optional<int32_t> expected;
    };
    // Beyond either end only one direction has an answer: 6 gives 5 below and nothing above, 0
    // gives 1 above and nothing below.
    for (const Closest& c : std::vector<Closest> {{4, true, 3}, {4, false, 5}, {3, false, 3}, {3, true, 3},
             {6, false, std::nullopt}, {0, true, std::nullopt}, {6, true, 5}, {0, false, 1}}) {
        EXPECT_EQ(IdOf(table.FindClosestById(c.key, c.selectLower)), c.expected) << c.key << " lower=" << c.selectLower;
    }
    struct Range {
        int32_t min, max;
        bool ascendant;
        std::vector<int32_t> expected;
    };
    // The bounds need not be stored ids: 2..4 holds just 3, and -5..1 just 1.
    for (const Range& r : std::vector<Range> {{2, 4, true, {3}}, {0, 10, false, {5, 3, 1}}, {4, 2, true, {}},
             {6, 9, true, {}}, {1, 5, true, {1, 3, 5}}, {-5, 1, true, {1}}}) {
        EXPECT_EQ(Ids(table.FindRangeById(r.min, r.max, r.ascendant)), r.expected) << r.min << ".." << r.max;
    }
    EXPECT_EQ(table.FindById(5).Id(), 5);
    EXPECT_EQ(Ids(table.AllReverse()), (std::vector<int32_t> {5, 3, 1}));
}

TEST(MasterTableTest, NonUniqueKeyLookUps)
{
    // Groups 1, 1, 2, 2, 2, 4, given out of group order so the index has to sort.
    ItemTable table({{10, 2}, {11, 1}, {12, 4}, {13, 2}, {14, 1}, {15, 2}});
    struct Case {
        const char* what;
        RangeView<Item> view;
        std::vector<int32_t> expected;
    };
    // The descending range reverses the whole index order, ties included: 12 for group 4, then 15,
    // 13, 10 for group 2, then 14, 11 for group 1.
    std::vector<Case> cases {
        {"find 2", table.FindByGroup(2), {10, 13, 15}},
        {"find 3", table.FindByGroup(3), {}},
        {"closest 3 lower", table.FindClosestByGroup(3, true), {10, 13, 15}},
        {"closest 3 upper", table.FindClosestByGroup(3, false), {12}},
        {"closest 2 upper", table.FindClosestByGroup(2, false), {10, 13, 15}},
        {"closest 5 upper", table.FindClosestByGroup(5, false), {}},
        {"closest 0 lower", table.FindClosestByGroup(0, true), {}},
        {"closest 0 upper", table.FindClosestByGroup(0, false), {11, 14}},
        {"range 2..3", table.FindRangeByGroup(2, 3), {10, 13, 15}},
        {"range 0..9 desc", table.FindRangeByGroup(0, 9, false), {12, 15, 13, 10, 14, 11}},
        {"range 4..2", table.FindRangeByGroup(4, 2), {}},
        {"range 5..9", table.FindRangeByGroup(5, 9), {}},
        // Equal keys keep primary-key order in the index.
        {"sort", table.SortByGroup(), {11, 14, 10, 13, 15, 12}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Ids(c.view), c.expected) << c.what;
    }
}

TEST(MasterTableTest, TextKeysOrderByUtf16CodeUnitsWithNoneFirst)
{
    // U+1F600 is the surrogate pair D83D DE00, which orders before U+FF5E in UTF-16 although
    // its code point is higher; none orders before the empty text.
    ItemTable table({{1, 0, "a01"}, {2, 0, "B01"}, {3, 0, "bg"}, {4, 0, "\uFF5E"}, {5, 0, "\U0001F600"},
        {6, 0, std::nullopt}, {7, 0, ""}, {8, 0, "a0"}});
    // Spelled out: none, the empty text, "B01", "a0", "a01", "bg", U+1F600, U+FF5E. Capitals come
    // before small letters, and a text comes before its own extensions.
    EXPECT_EQ(Ids(table.SortByCode()), (std::vector<int32_t> {6, 7, 2, 8, 1, 3, 5, 4}));
    const Item* found = nullptr;
    // Look-ups respect case, so "b01" does not find "B01".
    EXPECT_FALSE(table.TryFindByCode("b01", found));
    ASSERT_TRUE(table.TryFindByCode("B01", found));
    EXPECT_EQ(found->Id(), 2);
    // None and the empty text are two different keys, each with its own row.
    EXPECT_EQ(table.FindByCode(std::nullopt).Id(), 6);
    EXPECT_EQ(table.FindByCode("").Id(), 7);
    // "bg" is left out because it extends "b" and so orders after the upper bound.
    EXPECT_EQ(Ids(table.FindRangeByCode("a", "b")), (std::vector<int32_t> {8, 1}));
    // None orders before everything else, so as a minimum it starts the range at the first row.
    EXPECT_EQ(Ids(table.FindRangeByCode(std::nullopt, "B01")), (std::vector<int32_t> {6, 7, 2}));
}

TEST(MasterTableTest, TextKeysWithoutHighBytesOrderTheSame)
{
    // No byte from 0xEE up: the cheaper byte-order sort must agree with the ordinal order.
    ItemTable table({{1, 0, "あ"}, {2, 0, "a"}, {3, 0, "B"}, {4, 0, std::nullopt}, {5, 0, "Ba"}, {6, 0, ""}});
    // The first byte of あ in UTF-8 is 0xE3, below the limit named above, and still orders after
    // the ASCII letters.
    EXPECT_EQ(Ids(table.SortByCode()), (std::vector<int32_t> {4, 6, 3, 5, 2, 1}));
    EXPECT_EQ(table.FindByCode("あ").Id(), 1);

    // Texts that first differ beyond eight bytes, or only in length.
    ItemTable longer({{1, 0, "abcdefgh1"}, {2, 0, "abcdefgh"}, {3, 0, "abcdefgh0z"}, {4, 0, "abcdefgi"},
        {5, 0, "abcdefgH"}, {6, 0, "abcdefgh0zz\x01"}});
    // "abcdefgH" comes first because it differs at the eighth byte, then "abcdefgh", its
    // extensions "0z", "0zz\x01" and "1" in that order, and "abcdefgi" last.
    EXPECT_EQ(Ids(longer.SortByCode()), (std::vector<int32_t> {5, 2, 3, 6, 1, 4}));
}

TEST(MasterTableTest, TextKeyOrderMatchesAStableSortByTheOrdinalComparison)
{
    // Duplicates, none, shared prefixes longer than eight bytes, and with the last piece the
    // characters that reorder UTF-8 against UTF-16, so both sort paths run.
    const std::vector<std::string> pieces = {"", "a", "B", "あ", "abcdefgh", "abcdefgH", "\uFF5E", "\U0001F600"};
    // The first pass leaves out the last two pieces, the only ones with UTF-8 bytes from 0xEE up;
    // the second pass uses all eight.
    for (size_t usable : {pieces.size() - 2, pieces.size()}) {
        // The fixed seed, together with plain remainders instead of library distributions, gives
        // the same texts on every run.
        std::mt19937 random(7);
        std::vector<std::string> texts;
        std::vector<TextKey> keys;
        texts.reserve(400);
        for (int i = 0; i < 400; ++i) {
            std::string text;
            // Counts down to zero inclusive, so each text is made of one to three pieces.
            for (int n = static_cast<int>(random() % 3); n >= 0; --n)
                text += pieces[random() % usable];
            texts.push_back(std::move(text));
        }
        // Keys are made only once texts is complete, so no growth of the vector can move a string
        // that a key may refer to. Every seventeenth key is none, which adds ties.
        for (size_t i = 0; i < texts.size(); ++i)
            keys.push_back(i % 17 == 0 ? TextKey() : TextKey(texts[i]));
        // The reference sorts positions, not texts. Equal keys must keep ascending positions,
        // which is what StableOrder has to reproduce.
        std::vector<size_t> expected(keys.size());
        std::iota(expected.begin(), expected.end(), size_t {0});
        std::stable_sort(expected.begin(), expected.end(),
            [&](size_t a, size_t b) { return KeyTraits<TextKey>::Compare(keys[a], keys[b]) < 0; });
        EXPECT_EQ(KeyTraits<TextKey>::StableOrder(keys), expected) << usable;
    }
}

TEST(MasterTableTest, TextKeysSharingAPrefixOrderAsAStableSortWould)
{
    // The order may skip the bytes every key shares; what follows them can end early, reach
    // exactly eight bytes, or go past them, and can repeat.
    struct Case {
        const char* name;
        std::string prefix;
        std::string alphabet;
    };
    const std::string plain = "09az_\x01";
    // A zero byte after the text ties with the zeros that pad a short one.
    const std::string zeros = std::string("a\0\0\x01", 4);
    // "sheet_" has six bytes and "Images/Chara/" thirteen, on either side of eight. The empty
    // alphabet makes all texts equal, so there only the none keys move and everything else keeps
    // its position.
    const Case cases[] = {{"nothing shared", "", plain}, {"short prefix", "sheet_", plain},
        {"prefix past eight bytes", "Images/Chara/", plain}, {"zero bytes against the padding", "k", zeros},
        {"only the prefix", "same", ""}};
    for (const Case& c : cases) {
        std::mt19937 random(11);
        std::vector<std::string> texts;
        for (int i = 0; i < 3000; ++i) {
            std::string text = c.prefix;
            // An empty alphabet has to give zero rounds, since the remainder below would otherwise
            // divide by zero. The other cases append up to thirteen characters.
            for (int n = c.alphabet.empty() ? 0 : static_cast<int>(random() % 14); n > 0; --n)
                text += c.alphabet[random() % c.alphabet.size()];
            texts.push_back(std::move(text));
        }
        std::vector<TextKey> keys;
        // Positions 0, 101, 202 and so on become none, so these keys must come out first and in
        // that order.
        for (size_t i = 0; i < texts.size(); ++i)
            keys.push_back(i % 101 == 0 ? TextKey() : TextKey(texts[i]));
        std::vector<size_t> expected(keys.size());
        std::iota(expected.begin(), expected.end(), size_t {0});
        std::stable_sort(expected.begin(), expected.end(),
            [&](size_t a, size_t b) { return KeyTraits<TextKey>::Compare(keys[a], keys[b]) < 0; });
        EXPECT_EQ(KeyTraits<TextKey>::StableOrder(keys), expected) << c.name;
    }
}

TEST(MasterTableTest, LongTextKeysThatPartHalfwayOrderQuickly)
{
    // Finding the shared prefix must not cost its length once per byte it loses.
    std::string a(1 << 20, 'x');
    std::string b = a;
    b[b.size() / 2] = 'w';
    std::string head = a.substr(0, 100);
    std::vector<TextKey> keys = {TextKey(a), TextKey(b), TextKey(head), TextKey(a)};
    // head is a prefix of the others and comes first, b follows because 'w' is below 'x', and the
    // two equal texts keep their positions 0 and 3.
    EXPECT_EQ(KeyTraits<TextKey>::StableOrder(keys), (std::vector<size_t> {2, 1, 0, 3}));
}

TEST(MasterTableTest, IntegerKeyIndexOrdersAsAStableSortByKey)
{
    // Negative keys, the extremes and many duplicates; rows of equal keys stay in id order.
    std::mt19937 random(5);
    const int32_t extremes[] = {INT32_MIN, INT32_MAX, -1, 0, 1};
    std::vector<Item> rows;
    for (int32_t id = 1; id <= 5000; ++id) {
        // Every seventh row takes an extreme, the others a group from -300 to 299. The cast comes
        // before the subtraction because the random value is unsigned and would wrap instead of
        // going negative.
        int32_t group = id % 7 == 0 ? extremes[random() % 5] : static_cast<int32_t>(random() % 600) - 300;
        rows.emplace_back(id, group);
    }
    std::vector<Item> expected = rows;
    // The rows are already in id order, so a stable sort by group leaves ties in the order the
    // index promises.
    std::stable_sort(
        expected.begin(), expected.end(), [](const Item& a, const Item& b) { return a.Group() < b.Group(); });
    std::vector<int32_t> expectedIds;
    for (const Item& item : expected)
        expectedIds.push_back(item.Id());
    ItemTable table(rows);
    EXPECT_EQ(Ids(table.SortByGroup()), expectedIds);
    // The smallest possible key has nothing below it, so its rows must be found right at the start
    // of the index.
    EXPECT_EQ(Ids(table.FindByGroup(INT32_MIN)).size(),
        static_cast<size_t>(
            std::count_if(rows.begin(), rows.end(), [](const Item& r) { return r.Group() == INT32_MIN; })));
}

TEST(MasterTableTest, IdLookUpsOverManySparseIds)
{
    // Ids that share their low bits, so the hashed look-up has to probe past collisions.
    std::vector<Item> rows;
    // Multiples of 4096 have twelve zero low bits. They are added in ascending order because the
    // table does not sort its rows by id.
    for (int32_t i = -500; i < 1500; ++i) {
        rows.emplace_back(i * 4096, i);
    }
    ItemTable table(rows);
    // Group holds i, which proves that the right row was found. The id one higher is never stored,
    // so the hashed look-up must also end correctly on a miss.
    for (int32_t i = -500; i < 1500; ++i) {
        ASSERT_EQ(table.FindById(i * 4096).Group(), i);
        const Item* found = nullptr;
        ASSERT_FALSE(table.TryFindById(i * 4096 + 1, found));
    }
    EXPECT_EQ(IdOf(table.FindClosestById(4097, true)), 4096);
    // Both bounds are stored ids and count: -4096, 0 and 4096.
    EXPECT_EQ(table.FindRangeById(-4096, 4096).Count(), 3u);
}

TEST(MasterTableTest, NoneTextKeyWithoutSuchRowIsKeyNotFound)
{
    ItemTable table({{1, 0, "a"}});
    // A missing none key fails in the same way as any other missing key.
    EXPECT_THROW(table.FindByCode(std::nullopt), KeyNotFoundError);
    const Item* found = nullptr;
    EXPECT_FALSE(table.TryFindByCode(std::nullopt, found));
}

TEST(MasterTableTest, DuplicateKeysSettleOnTheProbedRowAndAreReported)
{
    ItemTable table({{7, 100, "a"}, {7, 101, "b"}, {7, 102, "c"}});
    // The search over three rows probes the middle one first, which is the row with group 101. The
    // nearest look-up and the range must settle on that same row, so the range 7..7 holds one row
    // and not three.
    EXPECT_EQ(table.FindById(7).Group(), 101);
    EXPECT_EQ(table.FindClosestById(7, true)->Group(), 101);
    RangeView<Item> range = table.FindRangeById(7, 7);
    ASSERT_EQ(range.Count(), 1u);
    EXPECT_EQ(range.First().Group(), 101);

    ValidationResult result;
    table.ValidateUnique(result);
    // The first row of a key is accepted and each further one is reported, here groups 101 and
    // 102. The codes differ, so they add no failures.
    ASSERT_EQ(result.Failures().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const ValidationFailure& failure = result.Failures()[i];
        EXPECT_EQ(failure.type, "Ostrel.Item");
        EXPECT_EQ(failure.message, "Unique failed: Id, value = 7");
        // The failure keeps its row without a type, so the test casts it back to Item before
        // reading the group.
        EXPECT_EQ(static_cast<const Item*>(failure.row.get())->Group(), 101 + static_cast<int32_t>(i));
    }
}

TEST(MasterTableTest, ValidateUniqueChecksUniqueSecondaryKeysOnly)
{
    ItemTable table({{1, 5, std::nullopt}, {2, 5, std::nullopt}, {3, 5, "x"}, {4, 5, "x"}});
    ValidationResult result;
    table.ValidateUnique(result);
    // Four rows share group 5, but that key is declared non-unique and is not checked. The two
    // failures are the second none and the second "x"; none is treated as a value and printed as
    // nothing.
    ASSERT_EQ(result.Failures().size(), 2u);
    EXPECT_EQ(result.Failures()[0].message, "Unique failed: Code, value = ");
    EXPECT_EQ(result.Failures()[1].message, "Unique failed: Code, value = x");
}

TEST(MasterTableTest, KeyNotFoundMessageNamesTypeAndKey)
{
    ItemTable table({{1, 0, "a"}});
    try {
        table.FindById(42);
        // Reached only if the look-up returned instead of throwing.
        FAIL();
    } catch (const KeyNotFoundError& error) {
        EXPECT_STREQ(error.what(), "DataType: Ostrel.Item, Key: 42");
    }
    try {
        table.FindByCode("zz");
        FAIL();
    } catch (const KeyNotFoundError& error) {
        EXPECT_STREQ(error.what(), "DataType: Ostrel.Item, Key: zz");
    }
}

TEST(MasterTableTest, RowsOutOfOrderAreTakenAsGiven)
{
    // The table trusts the stored order; the classic probe then misses a row that exists.
    ItemTable table({{5, 0}, {1, 0}, {3, 0}});
    // The probe meets 1 in the middle, goes right to 3, finds both below 5 and gives up, although
    // 5 stands first. Looking for 1 succeeds because it is the row probed first.
    EXPECT_THROW(table.FindById(5), KeyNotFoundError);
    EXPECT_EQ(table.FindById(1).Id(), 1);
    EXPECT_EQ(Ids(table.All()), (std::vector<int32_t> {5, 1, 3}));
}

TEST(MasterTableTest, DescendingViewPositions)
{
    ItemTable table({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}});
    // Positions in a descending view count from the high end, so the view holds 4, 3, 2 and index
    // 0 is the row with id 4.
    RangeView<Item> view = table.FindRangeById(2, 4, false);
    ASSERT_EQ(view.Count(), 3u);
    EXPECT_EQ(view[0].Id(), 4);
    EXPECT_EQ(view[2].Id(), 2);
    EXPECT_EQ(view.First().Id(), 4);
    EXPECT_EQ(view.Last().Id(), 2);
    EXPECT_THROW(view[3], std::out_of_range);
    // A negative index is refused as out of range, not counted from the end.
    EXPECT_THROW(view[-1], std::out_of_range);
    // Reversing a descending view gives ascending order again.
    EXPECT_EQ(Ids(view.Reverse()), (std::vector<int32_t> {2, 3, 4}));
    EXPECT_EQ(view.end() - view.begin(), 3);
    EXPECT_EQ(view.begin()[1].Id(), 3);

    // CopyTo writes row pointers from the given offset, here into slots 1 to 3, and leaves slot 0
    // alone. Starting at 3 would need slots 3 to 5 of a vector of five, so that call throws.
    std::vector<const Item*> copy(5, nullptr);
    view.CopyTo(copy, 1);
    EXPECT_EQ(copy[0], nullptr);
    EXPECT_EQ(copy[1]->Id(), 4);
    EXPECT_EQ(copy[3]->Id(), 2);
    EXPECT_THROW(view.CopyTo(copy, 3), std::out_of_range);

    // A default view belongs to no table. It can be iterated as empty, but First and Last throw
    // because they have no row to return.
    RangeView<Item> empty;
    EXPECT_THROW(empty.First(), std::out_of_range);
    EXPECT_THROW(empty.Last(), std::out_of_range);
    EXPECT_EQ(empty.begin(), empty.end());
}

TEST(MasterTableTest, ViewsAndSharedRowsOutliveTheTable)
{
    // Declared outside the block so that both are still there after the table is destroyed.
    RangeView<Item> view;
    std::shared_ptr<const Item> row;
    {
        // Forty characters do not fit the inline buffer of the usual std::string implementations,
        // so the text has storage of its own that must stay alive with the row.
        ItemTable table({{1, 3, std::string(40, 'x')}, {2, 3}});
        view = table.FindByGroup(3);
        row = table.Share(table.FindById(1));
        // Has a stored id and group but is not one of the table's own rows, so Share refuses it:
        // membership is what counts, not matching keys.
        Item foreign(1, 3);
        EXPECT_THROW(table.Share(foreign), std::invalid_argument);
    }
    EXPECT_EQ(Ids(view), (std::vector<int32_t> {1, 2}));
    EXPECT_EQ(row->Code()->size(), 40u);
}

TEST(MasterTableTest, MetaTableListsPropertiesAndIndexes)
{
    // Static, so the description is available without any rows or table object.
    MetaTable meta = ItemTable::CreateMetaTable();
    EXPECT_EQ(meta.recordType, "Ostrel.Item");
    EXPECT_EQ(meta.tableClass, "ItemTable");
    EXPECT_EQ(meta.tableName, "item");
    EXPECT_EQ(meta.properties, (std::vector<std::string_view> {"Id", "Group", "Code"}));
    ASSERT_EQ(meta.indexes.size(), 3u);
    // Only the key listed first in the schema is primary; Code is unique as well but remains a
    // secondary index.
    EXPECT_TRUE(meta.indexes[0].isPrimary);
    EXPECT_TRUE(meta.indexes[0].isUnique);
    EXPECT_FALSE(meta.indexes[1].isPrimary);
    EXPECT_FALSE(meta.indexes[1].isUnique);
    EXPECT_EQ(meta.indexes[2].order, KeyOrder::OrdinalText);
    EXPECT_EQ(meta.indexes[2].keyProperties, (std::vector<std::string_view> {"Code"}));
}

} // namespace
} // namespace ostrel
