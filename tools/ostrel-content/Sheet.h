#pragma once

#include "ContentError.h"
#include "Rgba.h"

#include "masterdata/scenario/SpreadSheet.h"

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::content {

// An authoring sheet (CSV) whose first row names its columns. Every cell a caller reads goes
// through here, so a bad one is reported with its file, row and column.
class Sheet {
public:
    // Reads the file; the header must name exactly the given columns, in any order.
    static Sheet Read(const std::filesystem::path& path, std::initializer_list<std::string_view> columns);
    // The same over a sheet already read.
    Sheet(std::filesystem::path path, SpreadSheet cells, std::initializer_list<std::string_view> columns);

    const std::filesystem::path& Path() const { return _path; }
    // Data rows, the header not counted.
    size_t RowCount() const { return _cells.size() - 1; }
    // The row number an author sees for data row i: the header is row 1.
    static size_t RowNumber(size_t row) { return row + 2; }

    // The cell's text; an absent cell reads as empty.
    const std::string& Text(size_t row, std::string_view column) const;
    std::string Required(size_t row, std::string_view column) const;
    float Number(size_t row, std::string_view column, float min, float max) const;
    Rgba Color(size_t row, std::string_view column) const;
    // An empty cell gives the fallback.
    Rgba ColorOr(size_t row, std::string_view column, Rgba fallback) const;
    // One of the choices, named in the fault when it is none of them.
    std::string Choice(size_t row, std::string_view column, std::initializer_list<std::string_view> choices) const;

    ContentError Fault(size_t row, std::string_view column, const std::string& fault) const;

private:
    size_t Column(std::string_view name) const;

    std::filesystem::path _path;
    SpreadSheet _cells;
    std::vector<std::string> _columns;
    std::vector<size_t> _indexes;
};

} // namespace ostrel::content
