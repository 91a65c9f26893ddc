#pragma once

#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace ostrel::content::testing {

namespace fs = std::filesystem;

// The sample content's sources, and the directory the fixture built from them.
inline const fs::path Sources = OSTREL_CONTENT_SOURCES;
inline const fs::path Sample = OSTREL_CONTENT_SAMPLE;

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs ostrel-content with the arguments, keeping what it printed.
inline ToolRun RunTool(const ostrel::testing::TempFolder& folder, const std::string& arguments)
{
    const fs::path out = folder / "tool.out", err = folder / "tool.err";
    const std::string command
        = std::string(OSTREL_CONTENT_TOOL) + " " + arguments + " >" + out.string() + " 2>" + err.string();
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ostrel::testing::TempFolder::Read(out),
        ostrel::testing::TempFolder::Read(err)};
}

inline void CopyTree(const fs::path& from, const fs::path& to)
{
    fs::create_directories(to);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

// Every file under the directory with the time it was last written, the manifest included.
inline std::map<std::string, fs::file_time_type> WriteTimes(const fs::path& directory)
{
    std::map<std::string, fs::file_time_type> times;
    for (const auto& entry : fs::recursive_directory_iterator(directory)) {
        if (entry.is_regular_file())
            times[fs::relative(entry.path(), directory).string()] = entry.last_write_time();
    }
    return times;
}

// Replaces the one occurrence of `from` in the file, failing the test when there is none.
inline void Edit(const fs::path& file, const std::string& from, const std::string& to)
{
    std::string text = ostrel::testing::TempFolder::Read(file);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << file << " lacks " << from;
    text.replace(at, from.size(), to);
    ostrel::testing::TempFolder::Write(file, text);
}

} // namespace ostrel::content::testing
