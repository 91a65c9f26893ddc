/*
 * Words a source fault as one message for what() and keeps its file, row, column and bare fault
 * apart, so a catcher can use them without parsing the message.
 */
#include "ContentError.h"

namespace ostrel::content {

ContentError::ContentError(const std::filesystem::path& file, const std::string& fault)
    : std::runtime_error(file.string() + ": " + fault), _file(file), _fault(fault)
{
}

ContentError::ContentError(
    const std::filesystem::path& file, size_t row, const std::string& column, const std::string& fault)
    : std::runtime_error(file.string() + ": row " + std::to_string(row) + ", column " + column + ": " + fault),
      _file(file),
      _row(row),
      _column(column),
      _fault(fault)
{
}

// Leaves _column empty; the form for a whole file leaves _row unset as well.
ContentError::ContentError(const std::filesystem::path& file, size_t row, const std::string& fault)
    : std::runtime_error(file.string() + ": row " + std::to_string(row) + ": " + fault),
      _file(file),
      _row(row),
      _fault(fault)
{
}

} // namespace ostrel::content
