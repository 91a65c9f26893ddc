#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace engine {

// A failed file operation; the message names the file first, as in
// "content/story.csv: cannot open: No such file or directory".
class FileError : public std::system_error {
public:
    FileError(const std::filesystem::path& path, const std::string& action, std::error_code code);
    // Takes the cause from errno.
    FileError(const std::filesystem::path& path, const std::string& action);

    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

} // namespace engine
