#pragma once

#include "engine/io/FileDescriptor.h"

#include <filesystem>

namespace engine {

// How a path is held inside its directory. The kernel's check (openat2 with
// RESOLVE_BENEATH) holds against links swapped during the lookup; where the kernel lacks it,
// the path is resolved and its canonical form compared with the directory's.
enum class BeneathCheck { Kernel, CanonicalPath };

struct BeneathFile {
    enum class Status {
        Opened,
        // Nothing there, or something that is not a regular file.
        Missing,
        // The path does not stay inside the directory: an absolute link, a link up past
        // it, a process link such as those under /proc/self, or links that loop.
        Escapes,
    };

    Status status = Status::Missing;
    // Open for reading when Opened.
    FileDescriptor file;
};

// Opens the regular file at the relative path without leaving the directory, whatever links
// lie on the way. Other failures (no permission, no descriptors left) throw FileError.
BeneathFile OpenFileBeneath(
    const std::filesystem::path& directory, const std::filesystem::path& relative, BeneathCheck check);

} // namespace engine
