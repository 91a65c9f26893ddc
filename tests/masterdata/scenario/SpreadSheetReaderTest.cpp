/*
 * Checks how sheet text is split into rows and cells. Parse gets the text and the delimiter
 * directly, while ReadFile takes the delimiter from the kind of file, drops a leading byte order
 * mark and puts the path in front of parse errors. Errors are compared as whole messages, so their
 * wording and line numbers are fixed here.
 */
#include "masterdata/scenario/SpreadSheetReader.h"
#include "masterdata/scenario/ScenarioImportError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace ostrel {
namespace {

// Builds cells that all hold a text, so an empty one is "" and not a missing value.
SpreadSheetRow Row(std::initializer_list<const char*> cells)
{
    SpreadSheetRow row;
    for (const char* cell : cells) {
        row.emplace_back(cell);
    }
    return row;
}

struct ParseCase {
    const char* name;
    std::string text;
    char delimiter;
    SpreadSheet expected;
};

// Rows are not padded to the header: ",," gives three empty cells, but "1" under three columns
// stays a row of one. Inside quotes a doubled quote stands for one, and delimiters and line breaks
// are plain text.
TEST(SpreadSheetReaderTest, ParsesCells)
{
    const std::vector<ParseCase> cases = {
        {"plain rows", "id,message\n1,hi\n", ',', {Row({"id", "message"}), Row({"1", "hi"})}},
        {"no final line break", "a,b\n1,2", ',', {Row({"a", "b"}), Row({"1", "2"})}},
        {"CRLF", "a,b\r\n1,2\r\n", ',', {Row({"a", "b"}), Row({"1", "2"})}},
        {"empty cells and short rows", "a,b,c\n,,\n1\n", ',', {Row({"a", "b", "c"}), Row({"", "", ""}), Row({"1"})}},
        {"quoted delimiter, quote and line break", "m\n\"a,b \"\"q\"\"\nnext\"\n", ',',
            {Row({"m"}), Row({"a,b \"q\"\nnext"})}},
        {"empty quoted cell", "\"\",x\n", ',', {Row({"", "x"})}},
        {"quote inside an unquoted cell is text", "say \"hi\"\n", ',', {Row({"say \"hi\""})}},
        {"tabs", "a\tb,c\n1\t2\n", '\t', {Row({"a", "b,c"}), Row({"1", "2"})}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SpreadSheetReader::Parse(c.text, c.delimiter), c.expected);
    }
}

TEST(SpreadSheetReaderTest, MalformedQuotesFailWithTheLine)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a\n\"open\nstill open", "line 2: quoted cell is not closed"},
        {"a\n\"x\"y,z\n", "line 2: text after the closing quote of a cell"},
    };
    for (const auto& [text, message] : cases) {
        try {
            SpreadSheetReader::Parse(text, ',');
            ADD_FAILURE() << "no error for " << text;
        } catch (const ScenarioImportError& error) {
            EXPECT_EQ(error.what(), message);
        }
    }
}

TEST(SpreadSheetReaderTest, ReadFilePicksTheDelimiterAndSkipsTheMark)
{
    // The process id keeps test processes that run at the same time out of each other's folder.
    const std::filesystem::path dir
        = std::filesystem::temp_directory_path() / ("ostrel-sheet-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto write = [&](const char* name, const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before ReadFile opens it. Binary mode keeps the line breaks as given.
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    };
    // The tab file has a comma inside a cell, so splitting it by commas would give the wrong
    // cells. The mark in front must not become part of "id".
    EXPECT_EQ(SpreadSheetReader::ReadFile(write("s.tsv", "\xEF\xBB\xBFid\tm\n1\tx,y\n")),
        (SpreadSheet {Row({"id", "m"}), Row({"1", "x,y"})}));
    EXPECT_EQ(SpreadSheetReader::ReadFile(write("s.csv", "id,m\n")), (SpreadSheet {Row({"id", "m"})}));
    try {
        SpreadSheetReader::ReadFile(write("bad.csv", "\"x"));
        ADD_FAILURE();
    } catch (const ScenarioImportError& error) {
        EXPECT_EQ(error.what(), (dir / "bad.csv").string() + ": line 1: quoted cell is not closed");
    }
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace ostrel
