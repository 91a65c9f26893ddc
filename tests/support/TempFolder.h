/*
 * Gives a test its own folder on disk, with helpers to write, read and inspect files in it. The
 * folder lives exactly as long as the object, so paths taken from it must not be used afterwards.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace ostrel::testing {

// A fresh folder under /tmp, removed with everything in it at the end of the test.
class TempFolder {
public:
    TempFolder()
    {
        // mkdtemp writes the final name over the X characters, so this must be a writable array.
        char pattern[] = "/tmp/ostrel-test-XXXXXX";
        char* made = ::mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        _path = made ? made : "";
    }
    ~TempFolder()
    {
        std::error_code error;
        // The error_code overload reports failure without throwing out of the destructor.
        std::filesystem::remove_all(_path, error);
    }
    // A copy would remove the same folder a second time.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    std::filesystem::path operator/(const std::string& name) const { return _path / name; }

    static std::string Read(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Write(const std::filesystem::path& file, const std::string& bytes)
    {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // The permission bits, as 0600.
    static unsigned Mode(const std::filesystem::path& file)
    {
        struct stat status { };
        // A file that cannot be examined reads as 0.
        return ::stat(file.c_str(), &status) == 0 ? unsigned(status.st_mode & 0777) : 0u;
    }

private:
    std::filesystem::path _path;
};

} // namespace ostrel::testing
