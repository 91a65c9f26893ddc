#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string_view>

namespace engine {

enum class FileAccess {
    // An existing file keeps its mode; a new one is 0644, narrowed by the umask.
    Shared,
    // Readable and writable by the owner alone (0600), whatever the old file allowed.
    OwnerOnly,
};

struct AtomicWriteOptions {
    FileAccess access = FileAccess::Shared;
    // Off takes the way of file systems without unnamed files (a named temporary), which
    // a killed writer can leave behind; tests turn it off to cover that way.
    bool unnamedTemporary = true;
    // Runs once the new bytes are on the disk, before they take the file's place, so a
    // test can stop the writer there.
    std::function<void()> beforeReplace;
};

// Replaces the file at path with the bytes: a reader, a crash or a concurrent writer sees
// the old file or a new one whole, never a part. The bytes go to a temporary in the same
// directory, are synced, take the file's place, and the directory is synced, so that the file
// is on the disk when the call returns. The temporary is unnamed where the file system allows,
// so that a killed writer leaves nothing behind; what a killed writer did leave (a named
// temporary) goes with the next write of the same file. Throws FileError naming the path.
void WriteFileAtomically(
    const std::filesystem::path& path, std::span<const uint8_t> bytes, const AtomicWriteOptions& options = {});
void WriteFileAtomically(
    const std::filesystem::path& path, std::string_view bytes, const AtomicWriteOptions& options = {});

} // namespace engine
