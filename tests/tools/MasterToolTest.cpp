// ostrel-master as its users meet it: what build says of rows it cannot take, dump and
// build giving back the same file for any set of tables, and validate's answers.
#include "ToolRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>
#include <string>
#include <vector>

namespace ostrel::testing {
namespace {

// A row of every table, each field given once.
const char* const AllTables = R"({
 "background": [{"Id": 1, "AssetCode": "bg_school", "FileName": "school", "CharacterColorCode": null, "DisplayUnlockStoryId": 3}],
 "bgm": [{"Id": 1, "AssetCode": "bgm_title", "IntroAssetPath": null, "LoopAssetPath": "title_loop", "FadeinMs": 500}],
 "chapter": [{"Id": 1, "CharacterId": 10, "Name": "第一章", "RoundIconPath": "icon/1"}],
 "character": [{"Id": 10, "AssetPrefix": "kai", "FullName": "天城 カイ", "Rgb": "255/128/0"}],
 "character_asset_setting": [{"Id": 100, "AssetCode": "kai_normal", "FacePosX": 1.5, "FacePosY": -2, "SpeakerNames": "カイ,天城"}],
 "character_introduction": [{"Id": 1, "CharacterId": 10, "Type": 1, "HappyMaxRequired": true, "Text": "Hello"}],
 "dictionary_word": [{"Id": 1, "Value": "魔法", "Ruby": "まほう", "Description": "magic"}],
 "se": [{"Id": 1, "AssetCode": "se_tap", "AssetPath": "tap", "IsLoop": false}],
 "still": [{"Id": 1, "FilePath": "Stills/one", "UnlockStoryId": 3}],
 "story": [{"Id": 2, "Title": "Two", "ChapterId": 1, "SheetName": "sheet_2"}, {"Id": 1, "Title": "One", "SheetName": "sheet_1"}],
 "story_dictionary_word_relation": [{"StoryId": 6, "DictionaryWordId": 12}],
 "story_field_animation": [{"Id": 1, "ScriptCode": "shake", "AnimationName": "Shake", "IsLoop": true}],
 "story_particle_effect": [{"Id": 1, "ScriptCode": "sakura", "AssetPath": "Sakura"}],
 "sub_chapter": [{"Id": 1, "ChapterId": 1, "Title": "Part 1", "FirstStoryId": 1, "LastStoryId": 2}],
 "talk_selection": [{"Id": 1, "TalkSelectionGroupId": 7, "SelectionNum": 1, "Text": "Yes"}]
})";

class MasterToolTest : public ToolTest {
protected:
    // Takes the arguments by value, as the tool's path is put in front of them before the run.
    ToolResult Master(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), OSTREL_MASTER_TOOL);
        return Run(arguments);
    }
};

struct RowsCase {
    const char* rows;
    std::string error; // after "ostrel-master: rows.json: "
};

TEST_F(MasterToolTest, BuildNamesTheTableRowAndFieldOfAValueItCannotTake)
{
    // The common end of the range messages; the field and the number as found stand before it.
    const std::string int32 = "does not fit a 32-bit integer (-2147483648 to 2147483647)";
    // Rows count from 0, lines and columns of the text from 1: in {"bgm": [{"Id": 1,}]} the stray
    // brace is character 19. Integers beyond even 64 bits must be quoted digit for digit. 1e300 is
    // a valid double and is refused by the float field, whereas 1e400 already fails in parsing.
    // -3.4028236e38 lies just past the largest float magnitude, about 3.4028235e38.
    const std::vector<RowsCase> cases = {
        {R"({"bgm": [{"Id": "x"}]})", R"(table "bgm" row 0: field "Id": expected an integer, found "x")"},
        {R"({"bgm": [{"Id": 1.5}]})", R"(table "bgm" row 0: field "Id": expected an integer, found 1.5)"},
        {R"({"bgm": [{"Id": 99999999999999999999}]})",
            R"(table "bgm" row 0: field "Id": 99999999999999999999 )" + int32},
        {R"({"bgm": [{"Id": -99999999999999999999}]})",
            R"(table "bgm" row 0: field "Id": -99999999999999999999 )" + int32},
        {R"({"bgm": [{"Id": 1}, {"Id": 2147483648}]})", R"(table "bgm" row 1: field "Id": 2147483648 )" + int32},
        {R"({"bgm": [{"Id": -2147483649}]})", R"(table "bgm" row 0: field "Id": -2147483649 )" + int32},
        {R"({"se": [{"Id": 1, "IsLoop": 1}]})", R"(table "se" row 0: field "IsLoop": expected true or false, found 1)"},
        {R"({"se": [{"Id": 1, "AssetCode": 5}]})",
            R"(table "se" row 0: field "AssetCode": expected a string or null, found 5)"},
        {R"({"se": [{"Id": 1, "AssetCode": ["a"]}]})",
            R"(table "se" row 0: field "AssetCode": expected a string or null, found an array)"},
        {R"({"character_asset_setting": [{"Id": 1, "FacePosX": "left"}]})",
            R"(table "character_asset_setting" row 0: field "FacePosX": expected a number, found "left")"},
        {R"({"character_asset_setting": [{"Id": 1, "FacePosX": 1e300}]})",
            R"(table "character_asset_setting" row 0: field "FacePosX": 1e+300 does not fit a 32-bit float)"},
        {R"({"character_asset_setting": [{"Id": 1, "FacePosY": -3.4028236e38}]})",
            R"(table "character_asset_setting" row 0: field "FacePosY": -3.4028236e+38 does not fit a 32-bit float)"},
        {R"({"bgm": [{"Idd": 1}]})", R"(table "bgm" row 0: unknown field "Idd")"},
        {R"({"bgm": [7]})", R"(table "bgm" row 0: a row must be an object, found 7)"},
        {R"({"bgm": {"Id": 1}})", R"(table "bgm" must be an array of rows, found an object)"},
        {R"({"bgms": []})", R"(unknown table "bgms")"},
        {R"([])", "the document must be an object from table name to rows, found an array"},
        // Duplicate keys, at every depth.
        {R"({"bgm": [{"Id": 1, "Id": 2}]})", R"(table "bgm" row 0: field "Id" appears twice)"},
        {R"({"bgm": [{"Id": 1}, {"Id": 2, "AssetCode": "a", "AssetCode": "a"}]})",
            R"(table "bgm" row 1: field "AssetCode" appears twice)"},
        {R"({"bgm": [], "se": [], "bgm": []})", R"(table "bgm" appears twice)"},
        {R"({"bgm": [{"Id": {"a": 1, "a": 2}}]})", R"(table "bgm" row 0 field "Id": key "a" appears twice)"},
        // Text that is no JSON: where, in the text.
        {"{\"bgm\": [{\"Id\": 1,}]}",
            "line 1, column 19: syntax error while parsing object key - unexpected '}'; expected string literal"},
        {"{\"bgm\": [\n{\"Id\": 1}\n",
            "line 3, column 1: syntax error while parsing array - unexpected end of input; "
            "expected ']'"},
        {R"({"character_asset_setting": [{"Id": 1, "FacePosX": 1e400}]})", "number overflow parsing '1e400'"},
    };
    for (const RowsCase& c : cases) {
        Write("rows.json", c.rows);
        const ToolResult result = Master({"build", "rows.json", "-o", "out.bytes"});
        EXPECT_EQ(result.exit, 2) << c.rows;
        // Compares the whole of standard error, so a second message or a different wording fails
        // too.
        EXPECT_EQ(result.err, "ostrel-master: rows.json: " + c.error + "\n") << c.rows;
        // Each case runs in the same folder, so this holds only as long as none of the rows so far
        // has led to an output file.
        EXPECT_FALSE(Exists("out.bytes")) << c.rows;
    }
}

TEST_F(MasterToolTest, TheLargestValuesAFieldHoldsAreTaken)
{
    // The two integers are the ends of the 32-bit range, and 3.4028234663852886e38 is the largest
    // float written out as a double. -1e-45 is smaller in magnitude than the smallest float step,
    // about 1.4e-45, and must be taken all the same: the range check concerns numbers too large,
    // not too small.
    Write("rows.json", R"({"bgm": [{"Id": 2147483647, "FadeinMs": -2147483648}],
        "character_asset_setting": [{"Id": 1, "FacePosX": 3.4028234663852886e38, "FacePosY": -1e-45}]})");
    ASSERT_EQ(Master({"build", "rows.json", "-o", "out.bytes"}).exit, 0);
    const nlohmann::json dumped = nlohmann::json::parse(Master({"dump", "out.bytes"}).out);
    EXPECT_EQ(dumped["bgm"][0]["Id"], 2147483647);
    EXPECT_EQ(dumped["bgm"][0]["FadeinMs"], -2147483648);
    // The number is parsed as a double and narrowed to float here, so the comparison is made in
    // the precision of the field.
    EXPECT_EQ(dumped["character_asset_setting"][0]["FacePosX"].get<float>(), std::numeric_limits<float>::max());
}

// build, dump, build: the same file, whichever tables the rows name, an empty one included.
TEST_F(MasterToolTest, DumpGivesBackTheTablesOfTheFileAndNoOther)
{
    const nlohmann::json all = nlohmann::json::parse(AllTables);
    // The special cases: no table, every table, one empty table alone, and a filled one beside an
    // empty one. An empty table must survive as such and not vanish from the file. The braces
    // around a name and a value make an object with that one key.
    std::vector<nlohmann::json> subsets
        = {nlohmann::json::object(), all, nlohmann::json {{"bgm", nlohmann::json::array()}},
            nlohmann::json {{"se", all["se"]}, {"story", nlohmann::json::array()}}};
    // Adds each table alone and each set with one table left out. With 15 tables that is 30 more,
    // 34 subsets in all.
    for (const auto& [name, rows] : all.items()) {
        subsets.push_back(nlohmann::json {{name, rows}});
        nlohmann::json others = all;
        // Erases from a copy, since the loop is still walking over the original.
        others.erase(name);
        subsets.push_back(others);
    }
    for (const nlohmann::json& subset : subsets) {
        Write("rows.json", subset.dump());
        ASSERT_EQ(Master({"build", "rows.json", "-o", "first.bytes"}).exit, 0) << subset;
        const ToolResult dump = Master({"dump", "first.bytes"});
        ASSERT_EQ(dump.exit, 0) << subset;
        const nlohmann::json dumped = nlohmann::json::parse(dump.out);
        std::vector<std::string> tables;
        // The JSON library keeps object keys sorted, so both lists come out in the same order and
        // differ only if a table is lost or added.
        for (const auto& [name, rows] : dumped.items())
            tables.push_back(name);
        std::vector<std::string> expected;
        for (const auto& [name, rows] : subset.items())
            expected.push_back(name);
        EXPECT_EQ(tables, expected) << subset;
        Write("dumped.json", dump.out);
        ASSERT_EQ(Master({"build", "dumped.json", "-o", "second.bytes"}).exit, 0) << subset;
        // The row contents are compared here, through the bytes. Many rows leave fields out, so
        // this also shows that what dump writes for such a field builds into the same file as
        // leaving it out.
        EXPECT_EQ(Read("first.bytes"), Read("second.bytes")) << subset;
    }
}

TEST_F(MasterToolTest, ValidateSaysOneLineForAValidFileAndEveryFindingOtherwise)
{
    Write("rows.json", AllTables);
    ASSERT_EQ(Master({"build", "rows.json", "-o", "all.bytes"}).exit, 0);
    ToolResult result = Master({"validate", "all.bytes"});
    EXPECT_EQ(result.exit, 0);
    // Each of the 15 tables has one row except story, which has two, hence 16. A row added to
    // AllTables changes this count.
    EXPECT_EQ(result.out, "all.bytes: valid, 15 tables, 16 rows\n");
    EXPECT_EQ(result.err, "");

    // An object without tables is valid input and gives a valid file, not an error.
    Write("empty.json", "{}");
    ASSERT_EQ(Master({"build", "empty.json", "-o", "empty.bytes"}).exit, 0);
    EXPECT_EQ(Master({"validate", "empty.bytes"}).out, "empty.bytes: valid, 0 tables, 0 rows\n");

    // Two pairs of rows share an Id, with different asset codes. build takes them, since
    // uniqueness is checked by validate, and two pairs are needed to show that validate goes on
    // after its first finding.
    Write("twice.json", R"({"se": [{"Id": 1, "AssetCode": "a"}, {"Id": 1, "AssetCode": "b"},
        {"Id": 2, "AssetCode": "c"}, {"Id": 2, "AssetCode": "d"}]})");
    ASSERT_EQ(Master({"build", "twice.json", "-o", "twice.bytes"}).exit, 0);
    result = Master({"validate", "twice.bytes"});
    // Findings give status 1 and go to standard output; status 2 is for a command that could not
    // do its work.
    EXPECT_EQ(result.exit, 1);
    EXPECT_EQ(result.out,
        "Ostrel.MasterSe: Unique failed: Id, value = 1\n"
        "Ostrel.MasterSe: Unique failed: Id, value = 2\n");
}

} // namespace
} // namespace ostrel::testing
