/*
 * Reads a file into memory under a byte budget. The path overload opens the file and hands the
 * descriptor to the other, which checks the file's type and reported size, then reads until end of
 * file, because the size can be absent or change meanwhile. The buffer may reach one byte past the
 * budget, and a byte landing there means refusal.
 */
#include "engine/io/ReadWholeFile.h"

#include "engine/io/FileError.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

constexpr size_t FirstChunk = 64 * 1024;

[[noreturn]] void ThrowTooLarge(const std::filesystem::path& path, size_t maxBytes)
{
    throw FileError(path, "holds more than the " + std::to_string(maxBytes) + " bytes allowed",
        std::make_error_code(std::errc::file_too_large));
}

} // namespace

std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& path, size_t maxBytes)
{
    int fd;
    do
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw FileError(path, "cannot open");
    return ReadWholeFile(FileDescriptor(fd), path, maxBytes);
}

std::vector<uint8_t> ReadWholeFile(const FileDescriptor& file, const std::filesystem::path& path, size_t maxBytes)
{
    struct stat info { };
    if (::fstat(file.Get(), &info) != 0)
        throw FileError(path, "cannot read");
    if (S_ISDIR(info.st_mode))
        throw FileError(path, "cannot read", std::make_error_code(std::errc::is_a_directory));
    if (S_ISREG(info.st_mode) && uint64_t(info.st_size) > maxBytes)
        ThrowTooLarge(path, maxBytes);

    // One byte past the budget is room enough to notice a file that grows beyond it, or
    // a pipe that never ends.
    const size_t ceiling = maxBytes == std::numeric_limits<size_t>::max() ? maxBytes : maxBytes + 1;
    // The extra byte lets a file of the reported size reach its end without growing the buffer: 10
    // bytes give a buffer of 11, a read of 10, then a read of 0.
    const size_t first = S_ISREG(info.st_mode) ? size_t(info.st_size) + 1 : FirstChunk;
    std::vector<uint8_t> bytes(std::min(first, ceiling));
    size_t used = 0;
    while (true) {
        if (used == bytes.size()) {
            if (used > maxBytes)
                ThrowTooLarge(path, maxBytes);
            // Here used is at most maxBytes, so the buffer grows by at least one byte and read is
            // not asked for zero bytes, which would look like end of file.
            bytes.resize(std::min(std::max(used * 2, FirstChunk), ceiling));
        }
        ssize_t count = ::read(file.Get(), bytes.data() + used, bytes.size() - used);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            throw FileError(path, "cannot read");
        }
        if (count == 0)
            break;
        used += size_t(count);
    }
    if (used > maxBytes)
        ThrowTooLarge(path, maxBytes);
    bytes.resize(used);
    return bytes;
}

} // namespace engine
