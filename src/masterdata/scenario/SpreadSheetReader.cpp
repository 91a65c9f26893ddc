/*
 * Turns CSV or TSV text into rows of cells in a single pass over the bytes. ReadFile loads the
 * file, drops a byte-order mark, picks the delimiter by extension and passes the text to Parse,
 * adding the path to its errors. Parse gathers one cell at a time, moves it into the current row
 * at a delimiter, and moves the row into the sheet at a line end.
 */
#include "masterdata/scenario/SpreadSheetReader.h"

#include "engine/io/ReadWholeFile.h"
#include "masterdata/scenario/ScenarioImportError.h"

#include <string>

namespace ostrel {

namespace {

// Far above any story's sheet; a larger file is refused before it is read.
constexpr size_t MaxSheetBytes = size_t(256) << 20;

} // namespace

SpreadSheet SpreadSheetReader::Parse(std::string_view text, char delimiter)
{
    SpreadSheet sheet;
    SpreadSheetRow row;
    std::string cell;
    size_t line = 1;
    size_t i = 0;
    bool rowStarted = false;

    auto endCell = [&] {
        row.emplace_back(std::move(cell));
        // Moving leaves the string in an unspecified state; clearing it gives the next cell an
        // empty start.
        cell.clear();
    };
    auto endRow = [&] {
        endCell();
        sheet.push_back(std::move(row));
        row.clear();
        rowStarted = false;
    };

    while (i < text.size()) {
        const char c = text[i];
        // A quote opens a quoted cell when nothing has been gathered yet; in ab"c it is plain
        // text.
        if (c == '"' && cell.empty()) {
            const size_t openedAt = line;
            ++i;
            while (true) {
                if (i >= text.size()) {
                    throw ScenarioImportError("line " + std::to_string(openedAt) + ": quoted cell is not closed");
                }
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        cell.push_back('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (text[i] == '\n') {
                    ++line;
                }
                cell.push_back(text[i++]);
            }
            rowStarted = true;
            const bool atCellEnd = i >= text.size() || text[i] == delimiter || text[i] == '\n'
                || (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n');
            if (!atCellEnd) {
                throw ScenarioImportError("line " + std::to_string(line) + ": text after the closing quote of a cell");
            }
            continue;
        }
        if (c == delimiter) {
            endCell();
            rowStarted = true;
            ++i;
        } else if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            endRow();
            i += c == '\r' ? 2 : 1;
            ++line;
        } else {
            cell.push_back(c);
            rowStarted = true;
            ++i;
        }
    }
    // The last row may lack a line end: "a,b" gives one row of two cells with or without a final
    // line break, and "a," gives a second, empty cell.
    if (rowStarted) {
        endRow();
    }
    return sheet;
}

SpreadSheet SpreadSheetReader::ReadFile(const std::filesystem::path& path)
{
    const std::vector<uint8_t> bytes = engine::ReadWholeFile(path, MaxSheetBytes);
    // The view points into bytes, which therefore has to live until Parse returns; the sheet holds
    // its own copies.
    std::string_view body(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (body.substr(0, 3) == "\xEF\xBB\xBF") {
        body.remove_prefix(3);
    }
    const std::string extension = path.extension().string();
    const char delimiter = (extension == ".tsv" || extension == ".tab") ? '\t' : ',';
    try {
        return Parse(body, delimiter);
    } catch (const ScenarioImportError& error) {
        throw ScenarioImportError(path.string() + ": " + error.what());
    }
}

} // namespace ostrel
