#pragma once

#include <utility>

namespace engine {

// Owns an open file descriptor and closes it when it goes away.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : _fd(fd) { }
    FileDescriptor(FileDescriptor&& other) noexcept : _fd(std::exchange(other._fd, -1)) { }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();

    bool IsOpen() const { return _fd >= 0; }
    int Get() const { return _fd; }
    // Closes now and returns close's result, for callers that must know the last write
    // reached the file; errno holds the cause when it is not 0.
    int Close();

private:
    int _fd = -1;
};

} // namespace engine
