#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace ostrel::content {

// A fault in the content sources, worded for its author: "FILE: row R, column C: fault" for a
// cell, "FILE: fault" for the file as a whole. Rows count as a spreadsheet shows them: the
// header of a sheet is row 1, the first row of a rows file is row 1.
class ContentError : public std::runtime_error {
public:
    ContentError(const std::filesystem::path& file, const std::string& fault);
    ContentError(const std::filesystem::path& file, size_t row, const std::string& column, const std::string& fault);
    // A fault of a row as a whole: "FILE: row R: fault".
    ContentError(const std::filesystem::path& file, size_t row, const std::string& fault);

    const std::filesystem::path& File() const { return _file; }
    std::optional<size_t> Row() const { return _row; }
    const std::string& Column() const { return _column; }
    const std::string& Fault() const { return _fault; }

private:
    std::filesystem::path _file;
    std::optional<size_t> _row;
    std::string _column;
    std::string _fault;
};

} // namespace ostrel::content
