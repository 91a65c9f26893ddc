#include "engine/services/FilePreferenceStore.h"

#include "engine/io/FileError.h"
#include "engine/io/FileLock.h"
#include "engine/io/ReadWholeFile.h"
#include "engine/io/WriteFileAtomically.h"
#include "engine/log/Log.h"
#include "engine/services/PreferenceFileFormat.h"

#include <cstdlib>
#include <system_error>

namespace engine {

namespace {

// Far above what a game keeps in preferences: the store neither reads nor writes a larger file.
constexpr size_t MaxFileBytes = size_t(64) << 20;

// The file's bytes, or nothing when it does not exist.
std::optional<std::string> ReadIfPresent(const std::filesystem::path& path)
{
    try {
        std::vector<uint8_t> bytes = ReadWholeFile(path, MaxFileBytes);
        return std::string(bytes.begin(), bytes.end());
    } catch (const FileError& error) {
        if (error.code() == std::errc::no_such_file_or_directory)
            return std::nullopt;
        throw;
    }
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
    // Without the lock where no lock file can be made: a folder that does not exist holds
    // nothing to read, and one that we cannot write to is read as it is.
    std::optional<FileLock> lock;
    try {
        lock.emplace(LockPath(), FileLock::Kind::Shared);
    } catch (const FileError& error) {
        if (error.code() != std::errc::no_such_file_or_directory && error.code() != std::errc::permission_denied
            && error.code() != std::errc::read_only_file_system)
            throw;
    }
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
    FileLock lock(LockPath(), FileLock::Kind::Exclusive);

    // Only a file that reads back is worth keeping; a damaged one never replaces the copy.
    auto current = ReadIfPresent(FilePath());
    AtomicWriteOptions options;
    options.access = FileAccess::OwnerOnly;
    if (IsValid(current)) {
        WriteFileAtomically(BackupPath(), *current, options);
        Reached(SaveStep::BackupWritten);
    }

    const std::string bytes = PreferenceFileFormat::Encode(Values());
    // Never a file that the next start would refuse to read.
    if (bytes.size() > MaxFileBytes)
        throw FileError(FilePath(), "would hold more than the " + std::to_string(MaxFileBytes) + " bytes allowed",
            std::make_error_code(std::errc::file_too_large));
    options.beforeReplace = [this] { Reached(SaveStep::TemporaryWritten); };
    WriteFileAtomically(FilePath(), bytes, options);
    Reached(SaveStep::Replaced);
}

} // namespace engine
