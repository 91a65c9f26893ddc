#include "engine/io/FileDescriptor.h"

#include <unistd.h>

namespace engine {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other) {
        Close();
        _fd = std::exchange(other._fd, -1);
    }
    return *this;
}

FileDescriptor::~FileDescriptor()
{
    Close();
}

int FileDescriptor::Close()
{
    // Never retried: Linux releases the descriptor even when close reports EINTR.
    if (_fd < 0)
        return 0;
    return ::close(std::exchange(_fd, -1));
}

} // namespace engine
