// ostrel-scenario import refuses a sheet it cannot read as a story, naming what is wrong
// and where, rather than writing paragraphs of nothing.
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace ostrel::testing {
namespace {

// Runs the scenario importer as a separate process on sheets it must turn down, then checks the
// exit status, the error text and that no output file appears. The fixture first builds
// master.bytes from an empty JSON object, because Import passes that file on its command line.
// Each test writes its sheet into the same fresh directory before calling Import, so the relative
// names resolve there.
class ScenarioToolTest : public ToolTest {
protected:
    void SetUp() override
    {
        // Must come first: it makes the directory that Write and Run work in.
        ToolTest::SetUp();
        Write("rows.json", "{}");
        ASSERT_EQ(Run({OSTREL_MASTER_TOOL, "build", "rows.json", "-o", "master.bytes"}).exit, 0);
    }
    ToolResult Import(const std::string& sheet)
    {
        return Run({OSTREL_SCENARIO_TOOL, "import", sheet, "--master", "master.bytes", "-o", "out.bytes", "--id", "1"});
    }
};

struct SheetCase {
    std::string sheet;
    std::string error; // after "ostrel-scenario: sheet.csv: "
};

TEST_F(ScenarioToolTest, ASheetThatIsNoStoryIsRefusedWithWhereItFails)
{
    // Column names match by case, so a sheet headed "Message" gets this error too.
    const std::string noMessage = "the header names no \"message\" column, which every story sheet has";
    // Rows in the errors count the header as row 1: the bad bytes in the second paragraph are
    // reported at row 3.
    const std::vector<SheetCase> cases = {
        {"foo,bar\n1,2\n", noMessage},
        {"speaker,Message\nユウ,hello\n", noMessage},
        {"", "the sheet has no paragraph row"},
        {"speaker,message\n", "the sheet has no paragraph row"},
        {"speaker,message\nユウ,hello\nユウ,\xff\xfe\n", "row 3, column \"message\": not UTF-8 text"},
        {"message,speaker\nhello,\xc3\n", "row 2, column \"speaker\": not UTF-8 text"},
        {"message,talk_selection_group_id\nhello,2\nbye,two\n",
            "row 3, column \"talk_selection_group_id\": \"two\" is not an integer"},
        {"message,speaker,message\nhello,ユウ,bye\n", "header names \"message\" twice"},
    };
    for (const SheetCase& c : cases) {
        Write("sheet.csv", c.sheet);
        const ToolResult result = Import("sheet.csv");
        EXPECT_EQ(result.exit, 2) << c.sheet;
        EXPECT_EQ(result.err, "ostrel-scenario: sheet.csv: " + c.error + "\n") << c.sheet;
        // The cases share one directory, so a file written by one case would fail this check for
        // the later ones as well.
        EXPECT_FALSE(Exists("out.bytes")) << c.sheet;
    }

    // A column the import does not read may hold anything.
    Write("sheet.csv", "memo,message\n\xff,hello\n");
    EXPECT_EQ(Import("sheet.csv").exit, 0);
}

TEST_F(ScenarioToolTest, RandomBytesAreNoSheet)
{
    // The fixed seed gives the same bytes on every run, so a failing attempt can be repeated by
    // its number.
    std::mt19937 random(9);
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string bytes(4096, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(random());
        Write("random.csv", bytes);
        const ToolResult result = Import("random.csv");
        EXPECT_EQ(result.exit, 2) << attempt;
        EXPECT_TRUE(result.err.starts_with("ostrel-scenario: random.csv: ")) << result.err;
        // The reason may differ from attempt to attempt, so only the prefix and the single closing
        // newline are fixed.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_FALSE(Exists("out.bytes")) << attempt;
    }
}

} // namespace
} // namespace ostrel::testing
