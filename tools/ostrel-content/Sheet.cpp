/*
 * Turns the raw cells of a CSV into values that are checked as they are read. Construction maps
 * the declared columns to their places in the header, and the readers find a cell through that map
 * by data row and column name. Text is the base: Required adds that the cell is filled, and
 * Number, Color and Choice build on Required. A bad cell ends in the ContentError that Fault
 * builds, while asking for an undeclared column is a logic_error.
 */
#include "Sheet.h"

#include "masterdata/scenario/SpreadSheetReader.h"

#include <charconv>
#include <cmath>

namespace ostrel::content {
namespace {

std::string Join(std::initializer_list<std::string_view> names)
{
    std::string joined;
    for (std::string_view name : names) {
        joined += (joined.empty() ? "" : ", ") + std::string(name);
    }
    return joined;
}

} // namespace

Sheet Sheet::Read(const std::filesystem::path& path, std::initializer_list<std::string_view> columns)
{
    SpreadSheet cells;
    try {
        cells = SpreadSheetReader::ReadFile(path);
    } catch (const std::exception& error) {
        // The reader names the file first; the fault is what follows.
        std::string message = error.what();
        // A message that does not start with the path is passed on whole.
        const std::string prefix = path.string() + ": ";
        throw ContentError(path, message.starts_with(prefix) ? message.substr(prefix.size()) : message);
    }
    return Sheet(path, std::move(cells), columns);
}

// The parameters are moved from before the body runs, so it reads the members instead. The header
// checks together leave a permutation of the declared columns: none unknown, none twice, none
// missing.
Sheet::Sheet(std::filesystem::path path, SpreadSheet cells, std::initializer_list<std::string_view> columns)
    : _path(std::move(path)), _cells(std::move(cells))
{
    if (_cells.empty())
        throw ContentError(_path, "the sheet is empty: its first row names the columns " + Join(columns));
    const SpreadSheetRow& header = _cells[0];
    for (size_t i = 0; i < header.size(); ++i) {
        const std::string name = header[i].value_or("");
        bool known = false;
        for (std::string_view column : columns)
            known = known || column == name;
        if (!known)
            throw ContentError(_path, 1, std::to_string(i + 1),
                "\"" + name + "\" is not a column of this sheet (" + Join(columns) + ")");
        for (size_t j = 0; j < i; ++j) {
            if (header[j] == header[i])
                throw ContentError(_path, 1, std::to_string(i + 1), "\"" + name + "\" names a column twice");
        }
    }
    for (std::string_view column : columns) {
        size_t index = 0;
        while (index < header.size() && header[index] != column)
            ++index;
        if (index == header.size())
            throw ContentError(_path, "the header lacks the column \"" + std::string(column) + "\"");
        // _columns and _indexes grow in step, entry i of one belonging to entry i of the other.
        // For declared columns path, tempo and a header "tempo,path" the indexes are 1 and 0.
        _columns.emplace_back(column);
        _indexes.push_back(index);
    }
}

size_t Sheet::Column(std::string_view name) const
{
    for (size_t i = 0; i < _columns.size(); ++i) {
        if (_columns[i] == name)
            return _indexes[i];
    }
    throw std::logic_error("sheet column asked for but not declared: " + std::string(name));
}

const std::string& Sheet::Text(size_t row, std::string_view column) const
{
    static const std::string empty;
    // Data row 0 sits below the header, hence the + 1; at() throws out_of_range past the last row.
    // The reference returned points into this sheet or at the static empty string, so it must not
    // outlive the sheet.
    const SpreadSheetRow& cells = _cells.at(row + 1);
    const size_t index = Column(column);
    return index < cells.size() && cells[index] ? *cells[index] : empty;
}

std::string Sheet::Required(size_t row, std::string_view column) const
{
    const std::string& text = Text(row, column);
    if (text.empty())
        throw Fault(row, column, "is empty");
    return text;
}

float Sheet::Number(size_t row, std::string_view column, float min, float max) const
{
    const std::string& text = Required(row, column);
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars may stop early, so "12px" fails on the end pointer. It also reads "inf" and
    // "nan", which isfinite turns away.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        throw Fault(row, column, "\"" + text + "\" is not a number");
    if (value < min || value > max) {
        char range[64];
        std::snprintf(range, sizeof range, "%g to %g", double(min), double(max));
        throw Fault(row, column, text + " lies outside " + range);
    }
    return value;
}

Rgba Sheet::Color(size_t row, std::string_view column) const
{
    const std::string text = Required(row, column);
    const std::optional<Rgba> color = Rgba::Parse(text);
    if (!color)
        throw Fault(row, column, "\"" + text + "\" is not a colour (#rrggbb or #rrggbbaa)");
    return *color;
}

Rgba Sheet::ColorOr(size_t row, std::string_view column, Rgba fallback) const
{
    return Text(row, column).empty() ? fallback : Color(row, column);
}

std::string Sheet::Choice(size_t row, std::string_view column, std::initializer_list<std::string_view> choices) const
{
    const std::string text = Required(row, column);
    for (std::string_view choice : choices) {
        if (choice == text)
            return text;
    }
    throw Fault(row, column, "\"" + text + "\" is none of " + Join(choices));
}

// Returns the error instead of throwing it, so that callers write the throw. Data row 0 is
// reported as row 2.
ContentError Sheet::Fault(size_t row, std::string_view column, const std::string& fault) const
{
    return ContentError(_path, RowNumber(row), std::string(column), fault);
}

} // namespace ostrel::content
