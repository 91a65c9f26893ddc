/*
 * Opens or creates a lock file and waits until flock grants the lock, retrying when a signal
 * interrupts.
 */
#include "engine/io/FileLock.h"

#include "engine/io/FileError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>

namespace engine {

FileLock::FileLock(const std::filesystem::path& path, Kind kind)
{
    int fd;
    do
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw FileError(path, "cannot open the lock file");
    // Owned before locking, so the descriptor is closed if the constructor throws below.
    _file = FileDescriptor(fd);
    int result;
    do
        result = ::flock(fd, kind == Kind::Shared ? LOCK_SH : LOCK_EX);
    while (result != 0 && errno == EINTR);
    if (result != 0)
        throw FileError(path, "cannot lock");
}

} // namespace engine
