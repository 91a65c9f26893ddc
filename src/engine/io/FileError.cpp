/*
 * Builds file errors whose text starts with the path.
 */
#include "engine/io/FileError.h"

#include <cerrno>

namespace engine {

FileError::FileError(const std::filesystem::path& path, const std::string& action, std::error_code code)
    : std::system_error(code, path.string() + ": " + action), _path(path)
{
}

// Construct it right after the failed call, before another can overwrite errno.
FileError::FileError(const std::filesystem::path& path, const std::string& action)
    : FileError(path, action, std::error_code(errno, std::generic_category()))
{
}

} // namespace engine
