#pragma once

#include "engine/io/FileDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {

// The whole file. A file holding more than maxBytes is refused before its bytes get memory.
// Every failure is a FileError naming the file; a directory fails with "Is a directory".
std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& path, size_t maxBytes);
// The same for a file already open for reading; path names it in messages.
std::vector<uint8_t> ReadWholeFile(const FileDescriptor& file, const std::filesystem::path& path, size_t maxBytes);

} // namespace engine
