#pragma once

#include "engine/io/FileDescriptor.h"

#include <filesystem>

namespace engine {

// An advisory lock (flock) on a lock file, held while the object lives, between processes as
// well as between objects of one process. The file is created when missing (0600) and never
// removed: removing it would let two holders lock two different files.
class FileLock {
public:
    enum class Kind { Shared, Exclusive };

    // Waits for the lock. Throws FileError naming the lock file.
    FileLock(const std::filesystem::path& path, Kind kind);

private:
    FileDescriptor _file;
};

} // namespace engine
