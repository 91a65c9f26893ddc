#include "engine/services/FilePreferenceStore.h"

#include "engine/log/Log.h"
#include "engine/services/PreferenceFileFormat.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace engine {

namespace {

[[noreturn]] void ThrowErrno(const std::string& what, const std::filesystem::path& path)
{
    throw std::system_error(errno, std::generic_category(), what + " " + path.string());
}

// The file's bytes, or nothing when it does not exist.
std::optional<std::string> ReadIfPresent(const std::filesystem::path& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        ThrowErrno("cannot open", path);
    }
    std::string bytes;
    char buffer[4096];
    while (true) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            int error = errno;
            ::close(fd);
            errno = error;
            ThrowErrno("cannot read", path);
        }
        if (count == 0)
            break;
        bytes.append(buffer, size_t(count));
    }
    ::close(fd);
    return bytes;
}

// Writes the bytes to a fresh file with mode 0600 and syncs them to the disk.
void WriteDurably(const std::filesystem::path& path, const std::string& bytes)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        ThrowErrno("cannot create", path);
    auto fail = [&](const char* what) {
        int error = errno;
        ::close(fd);
        ::unlink(path.c_str());
        errno = error;
        ThrowErrno(what, path);
    };
    // The mode given to open is reduced by the umask and ignored for an existing file.
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0)
        fail("cannot set the mode of");
    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            fail("cannot write");
        }
        written += size_t(count);
    }
    if (::fsync(fd) != 0)
        fail("cannot sync");
    if (::close(fd) != 0) {
        ::unlink(path.c_str());
        ThrowErrno("cannot close", path);
    }
}

void RenameDurably(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (::rename(from.c_str(), to.c_str()) != 0)
        ThrowErrno("cannot rename " + from.string() + " to", to);
    // The rename is durable only once the directory entry is.
    std::filesystem::path directory = to.parent_path();
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        ThrowErrno("cannot open", directory);
    int result = ::fsync(fd);
    int error = errno;
    ::close(fd);
    errno = error;
    if (result != 0)
        ThrowErrno("cannot sync", directory);
}

bool IsValid(const std::optional<std::string>& bytes)
{
    if (!bytes)
        return false;
    try {
        PreferenceFileFormat::Decode(*bytes);
        return true;
    } catch (const PreferenceFileFormat::FormatError&) {
        return false;
    }
}

} // namespace

std::filesystem::path FilePreferenceStore::DefaultDirectory()
{
    // A relative XDG_DATA_HOME is invalid and ignored, as the XDG rules say.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/')
        return std::filesystem::path(dataHome) / "ostrel";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::filesystem::path(home) / ".local" / "share" / "ostrel";
    throw std::runtime_error("no folder for preferences: neither XDG_DATA_HOME nor HOME is set");
}

FilePreferenceStore::FilePreferenceStore(std::filesystem::path directory) : _directory(std::move(directory))
{
    Load();
}

void FilePreferenceStore::Load()
{
    auto main = ReadIfPresent(FilePath());
    std::string problem;
    if (main) {
        try {
            ReplaceValues(PreferenceFileFormat::Decode(*main));
            return;
        } catch (const PreferenceFileFormat::FormatError& error) {
            problem = "preferences file " + FilePath().string() + " is damaged (" + error.what() + ")";
        }
    }
    auto backup = ReadIfPresent(BackupPath());
    if (!main && !backup)
        return;
    if (!main)
        problem = "preferences file " + FilePath().string() + " is missing";
    try {
        if (!backup)
            throw PreferenceFileFormat::FormatError("there is none");
        ReplaceValues(PreferenceFileFormat::Decode(*backup));
        problem += "; read the last good copy " + BackupPath().string();
    } catch (const PreferenceFileFormat::FormatError& error) {
        problem += "; no good copy to read (" + std::string(error.what()) + "): starting empty";
    }
    _loadProblem = problem;
    Log::Warning(problem);
}

void FilePreferenceStore::Reached(SaveStep step) const
{
    if (_saveStepObserver)
        _saveStepObserver(step);
}

void FilePreferenceStore::Save()
{
    std::error_code error;
    if (std::filesystem::create_directories(_directory, error))
        std::filesystem::permissions(_directory, std::filesystem::perms::owner_all, error);
    if (error)
        throw std::system_error(error, "cannot create " + _directory.string());

    // Only a file that reads back is worth keeping; a damaged one never replaces the copy.
    auto current = ReadIfPresent(FilePath());
    if (IsValid(current)) {
        std::filesystem::path temporary = _directory / "preferences.bak.tmp";
        WriteDurably(temporary, *current);
        RenameDurably(temporary, BackupPath());
        Reached(SaveStep::BackupWritten);
    }

    std::filesystem::path temporary = _directory / "preferences.tmp";
    WriteDurably(temporary, PreferenceFileFormat::Encode(Values()));
    Reached(SaveStep::TemporaryWritten);
    RenameDurably(temporary, FilePath());
    Reached(SaveStep::Replaced);
}

} // namespace engine
