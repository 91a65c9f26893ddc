#include "engine/io/WriteFileAtomically.h"

#include "engine/io/FileDescriptor.h"
#include "engine/io/FileError.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

constexpr int TemporaryAttempts = 100;
constexpr mode_t SharedMode = 0644;
constexpr mode_t OwnerOnlyMode = 0600;

template <class Call> auto RetryOnInterrupt(Call call)
{
    decltype(call()) result;
    do
        result = call();
    while (result < 0 && errno == EINTR);
    return result;
}

uint64_t RandomNumber()
{
    uint64_t value = 0;
    if (RetryOnInterrupt([&] { return ::getrandom(&value, sizeof value, 0); }) == ssize_t(sizeof value))
        return value;
    // Without the kernel's randomness, still different between calls and processes.
    static std::atomic<uint64_t> counter;
    auto now = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    return now ^ (uint64_t(::getpid()) << 40) ^ (counter++ * 0x9E3779B97F4A7C15ull);
}

constexpr size_t RandomDigits = 16;
constexpr std::string_view TemporaryEnding = ".tmp";

// The start of the target's temporary names: hidden, and short enough that a temporary
// still fits the directory's name limit when the target's name is as long as it allows.
std::string TemporaryPrefix(const std::string& name, size_t nameMax)
{
    const size_t fixed = 2 + RandomDigits + TemporaryEnding.size();
    size_t kept = std::min(name.size(), nameMax > fixed ? nameMax - fixed : 0);
    // Not inside a UTF-8 sequence, so that the name stays readable.
    while (kept > 0 && kept < name.size() && (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80)
        --kept;
    return "." + name.substr(0, kept) + ".";
}

std::string TemporaryName(const std::string& prefix)
{
    static constexpr char HexDigits[] = "0123456789abcdef";
    std::string name = prefix;
    for (uint64_t value = RandomNumber(), i = 0; i < RandomDigits; ++i, value >>= 4)
        name += HexDigits[value & 0xF];
    return name += TemporaryEnding;
}

bool IsTemporaryName(std::string_view name, std::string_view prefix)
{
    if (name.size() != prefix.size() + RandomDigits + TemporaryEnding.size() || !name.starts_with(prefix)
        || !name.ends_with(TemporaryEnding))
        return false;
    std::string_view digits = name.substr(prefix.size(), RandomDigits);
    return std::all_of(
        digits.begin(), digits.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void WriteAll(int fd, std::span<const uint8_t> bytes, const std::filesystem::path& path)
{
    while (!bytes.empty()) {
        ssize_t count = RetryOnInterrupt([&] { return ::write(fd, bytes.data(), bytes.size()); });
        if (count < 0)
            throw FileError(path, "cannot write");
        bytes = bytes.subspan(size_t(count));
    }
}

// A writer holds a lock on its temporary until it took the target's place (an unnamed one
// from before it has a name), so a temporary that can be locked was left by a writer that
// died. Where the file system has no locks, nobody can lock: temporaries are then kept.
void LockIfPossible(int fd)
{
    RetryOnInterrupt([&] { return ::flock(fd, LOCK_EX); });
}

// A temporary name, removed unless it took the target's place.
class NamedTemporary {
public:
    NamedTemporary(int directory, std::string name) : _directory(directory), _name(std::move(name)) { }
    NamedTemporary(const NamedTemporary&) = delete;
    NamedTemporary& operator=(const NamedTemporary&) = delete;
    ~NamedTemporary()
    {
        if (!_name.empty())
            ::unlinkat(_directory, _name.c_str(), 0);
    }

    const std::string& Name() const { return _name; }
    // The name is no longer this temporary's: it took the target's place, or was taken away.
    void Release() { _name.clear(); }

private:
    int _directory;
    std::string _name;
};

class AtomicWrite {
public:
    AtomicWrite(const std::filesystem::path& path, const AtomicWriteOptions& options);
    void Run(std::span<const uint8_t> bytes);

private:
    void RemoveAbandonedTemporaries() const;
    // False when the system has no unnamed files, or cannot give one a name.
    bool RunUnnamed(std::span<const uint8_t> bytes);
    void RunNamed(std::span<const uint8_t> bytes);
    void Fill(int fd, std::span<const uint8_t> bytes) const;
    bool Link(int fd, const std::string& name) const;
    void Replace(NamedTemporary& temporary) const;
    void SyncDirectory() const;

    const std::filesystem::path& _path;
    const AtomicWriteOptions& _options;
    std::string _name;
    FileDescriptor _directory;
    std::string _temporaryPrefix;
    // The mode set on the new file; nothing leaves it to the creation mode and the umask.
    std::optional<mode_t> _mode;
    mode_t _creationMode = SharedMode;
    bool _targetExists = false;
};

AtomicWrite::AtomicWrite(const std::filesystem::path& path, const AtomicWriteOptions& options)
    : _path(path), _options(options), _name(path.filename().string())
{
    if (_name.empty() || _name == "." || _name == "..")
        throw FileError(path, "cannot write", std::make_error_code(std::errc::is_a_directory));
    const std::filesystem::path directory = path.has_parent_path() ? path.parent_path() : ".";
    int fd = RetryOnInterrupt([&] { return ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0)
        throw FileError(path, "cannot open its directory");
    _directory = FileDescriptor(fd);
    long nameMax = ::fpathconf(fd, _PC_NAME_MAX);
    _temporaryPrefix = TemporaryPrefix(_name, nameMax > 0 ? size_t(nameMax) : NAME_MAX);

    struct stat target { };
    if (::fstatat(fd, _name.c_str(), &target, 0) == 0) {
        if (S_ISDIR(target.st_mode))
            throw FileError(path, "cannot write", std::make_error_code(std::errc::is_a_directory));
        _targetExists = true;
        _mode = target.st_mode & 07777;
    } else if (errno != ENOENT) {
        throw FileError(path, "cannot write");
    }
    if (options.access == FileAccess::OwnerOnly) {
        _mode = OwnerOnlyMode;
        _creationMode = OwnerOnlyMode;
    }
}

void AtomicWrite::Run(std::span<const uint8_t> bytes)
{
    RemoveAbandonedTemporaries();
    if (!_options.unnamedTemporary || !RunUnnamed(bytes))
        RunNamed(bytes);
    SyncDirectory();
}

void AtomicWrite::RemoveAbandonedTemporaries() const
{
    int listFd = ::dup(_directory.Get());
    DIR* listing = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!listing) {
        if (listFd >= 0)
            ::close(listFd);
        return;
    }
    while (const dirent* entry = ::readdir(listing)) {
        if (!IsTemporaryName(entry->d_name, _temporaryPrefix))
            continue;
        FileDescriptor file(RetryOnInterrupt(
            [&] { return ::openat(_directory.Get(), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC); }));
        struct stat opened {
        }, named {};
        if (file.IsOpen() && ::flock(file.Get(), LOCK_EX | LOCK_NB) == 0 && ::fstat(file.Get(), &opened) == 0
            && ::fstatat(_directory.Get(), entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(opened, named))
            ::unlinkat(_directory.Get(), entry->d_name, 0);
    }
    ::closedir(listing);
}

bool AtomicWrite::RunUnnamed(std::span<const uint8_t> bytes)
{
    int fd = RetryOnInterrupt(
        [&] { return ::openat(_directory.Get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, _creationMode); });
    if (fd < 0) {
        // These say the file system or the kernel has no unnamed files.
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
            return false;
        throw FileError(_path, "cannot create a temporary file beside it");
    }
    FileDescriptor file(fd);
    LockIfPossible(fd);
    Fill(fd, bytes);

    // A new file is linked in under its name at once: no moment with a second name.
    if (!_targetExists) {
        if (Link(fd, _name))
            return true;
        if (errno == ENOENT || errno == EPERM)
            return false;
        if (errno != EEXIST)
            throw FileError(_path, "cannot link the new file");
        // Another writer was first: its file is replaced like an existing one.
    }
    // A link cannot replace a file, a rename can: the file gets a temporary name for the
    // instant between the two.
    for (int attempt = 0; attempt < TemporaryAttempts; ++attempt) {
        std::string name = TemporaryName(_temporaryPrefix);
        if (Link(fd, name)) {
            NamedTemporary temporary(_directory.Get(), std::move(name));
            Replace(temporary);
            return true;
        }
        if (errno == ENOENT || errno == EPERM)
            return false;
        if (errno != EEXIST)
            throw FileError(_path, "cannot link the new file");
    }
    throw FileError(_path, "cannot link the new file", std::make_error_code(std::errc::file_exists));
}

void AtomicWrite::RunNamed(std::span<const uint8_t> bytes)
{
    for (int attempt = 0; attempt < TemporaryAttempts; ++attempt) {
        std::string name = TemporaryName(_temporaryPrefix);
        int fd = RetryOnInterrupt([&] {
            return ::openat(
                _directory.Get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, _creationMode);
        });
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            throw FileError(_path, "cannot create a temporary file beside it");
        FileDescriptor file(fd);
        NamedTemporary temporary(_directory.Get(), std::move(name));
        LockIfPossible(fd);
        // Between creating and locking, another writer may have taken it for abandoned.
        struct stat opened {
        }, named {};
        if (::fstat(fd, &opened) != 0
            || ::fstatat(_directory.Get(), temporary.Name().c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0
            || !SameFile(opened, named)) {
            temporary.Release();
            continue;
        }
        Fill(fd, bytes);
        Replace(temporary);
        return;
    }
    throw FileError(_path, "cannot create a temporary file beside it", std::make_error_code(std::errc::file_exists));
}

void AtomicWrite::Fill(int fd, std::span<const uint8_t> bytes) const
{
    // Before the bytes, so that the file is never seen with a wider mode than it gets.
    if (_mode && ::fchmod(fd, *_mode) != 0)
        throw FileError(_path, "cannot set the mode of the new file");
    WriteAll(fd, bytes, _path);
    if (RetryOnInterrupt([&] { return ::fsync(fd); }) != 0)
        throw FileError(_path, "cannot sync");
    if (_options.beforeReplace)
        _options.beforeReplace();
}

bool AtomicWrite::Link(int fd, const std::string& name) const
{
    // Linking the descriptor itself needs privilege on older kernels; its /proc name does not.
    if (::linkat(fd, "", _directory.Get(), name.c_str(), AT_EMPTY_PATH) == 0)
        return true;
    if (errno != ENOENT && errno != EPERM)
        return false;
    const std::string procName = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, procName.c_str(), _directory.Get(), name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

void AtomicWrite::Replace(NamedTemporary& temporary) const
{
    if (::renameat(_directory.Get(), temporary.Name().c_str(), _directory.Get(), _name.c_str()) != 0)
        throw FileError(_path, "cannot replace");
    temporary.Release();
}

void AtomicWrite::SyncDirectory() const
{
    // The new name is durable only once the directory is.
    if (RetryOnInterrupt([&] { return ::fsync(_directory.Get()); }) != 0)
        throw FileError(_path, "cannot sync its directory");
}

} // namespace

void WriteFileAtomically(
    const std::filesystem::path& path, std::span<const uint8_t> bytes, const AtomicWriteOptions& options)
{
    AtomicWrite(path, options).Run(bytes);
}

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, const AtomicWriteOptions& options)
{
    WriteFileAtomically(path, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), options);
}

} // namespace engine
