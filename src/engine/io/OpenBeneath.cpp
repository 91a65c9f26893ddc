#include "engine/io/OpenBeneath.h"

#include "engine/io/FileError.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace engine {

namespace {

// Non-blocking, so that a FIFO in the way does not wait for a writer; only regular files
// are kept, for which the flag changes nothing.
constexpr int ReadFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

bool IsMissing(int error)
{
    return error == ENOENT || error == ENOTDIR;
}

BeneathFile KeepIfRegular(FileDescriptor file, const std::filesystem::path& path)
{
    struct stat info { };
    if (::fstat(file.Get(), &info) != 0)
        throw FileError(path, "cannot open");
    if (!S_ISREG(info.st_mode))
        return {BeneathFile::Status::Missing, {}};
    return {BeneathFile::Status::Opened, std::move(file)};
}

BeneathFile OpenByCanonicalPath(const std::filesystem::path& directory, const std::filesystem::path& relative)
{
    std::error_code error;
    const std::filesystem::path root = std::filesystem::canonical(directory, error);
    if (error)
        return {BeneathFile::Status::Missing, {}};
    const std::filesystem::path resolved = std::filesystem::canonical(root / relative, error);
    if (error) {
        if (IsMissing(error.value()))
            return {BeneathFile::Status::Missing, {}};
        if (error.value() == ELOOP)
            return {BeneathFile::Status::Escapes, {}};
        throw FileError(directory / relative, "cannot open", error);
    }
    auto [rootEnd, resolvedAt] = std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
    if (rootEnd != root.end())
        return {BeneathFile::Status::Escapes, {}};
    int fd;
    do
        fd = ::open(resolved.c_str(), ReadFlags | O_NOFOLLOW);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (IsMissing(errno))
            return {BeneathFile::Status::Missing, {}};
        // A link put in place of the file since it was resolved.
        if (errno == ELOOP)
            return {BeneathFile::Status::Escapes, {}};
        throw FileError(directory / relative, "cannot open");
    }
    return KeepIfRegular(FileDescriptor(fd), directory / relative);
}

} // namespace

BeneathFile OpenFileBeneath(
    const std::filesystem::path& directory, const std::filesystem::path& relative, BeneathCheck check)
{
    if (check == BeneathCheck::CanonicalPath)
        return OpenByCanonicalPath(directory, relative);

    int rootFd;
    do
        rootFd = ::open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    while (rootFd < 0 && errno == EINTR);
    if (rootFd < 0) {
        if (IsMissing(errno))
            return {BeneathFile::Status::Missing, {}};
        throw FileError(directory, "cannot open");
    }
    FileDescriptor root(rootFd);
    open_how how {};
    how.flags = ReadFlags;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    long fd;
    do
        fd = ::syscall(SYS_openat2, root.Get(), relative.c_str(), &how, sizeof how);
    while (fd < 0 && errno == EINTR);
    if (fd >= 0)
        return KeepIfRegular(FileDescriptor(int(fd)), directory / relative);
    switch (errno) {
    case ENOENT:
    case ENOTDIR:
        return {BeneathFile::Status::Missing, {}};
    case EXDEV:
    case ELOOP:
        // ELOOP is a magic link refused, or links that loop: neither is a file inside.
        return {BeneathFile::Status::Escapes, {}};
    case ENOSYS:
    case EPERM:
    case E2BIG:
    case EINVAL:
        // A kernel without openat2 (before Linux 5.6), or a sandbox that filters it.
        return OpenByCanonicalPath(directory, relative);
    default:
        throw FileError(directory / relative, "cannot open");
    }
}

} // namespace engine
