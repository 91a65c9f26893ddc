#pragma once

#include "engine/services/PreferenceStore.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace engine {

// Preferences in a file under the user's data folder, readable by the user alone (0600).
// Save replaces the file atomically (WriteFileAtomically), so a crash at any moment leaves
// either the old or the new file. The previous good file is kept
// as a backup copy; when the file is damaged, the store reports it and reads the backup.
// Saves and loads in one folder take turns through a lock file, whether they come from two
// stores or two processes.
class FilePreferenceStore final : public PreferenceStore {
public:
    // Points a test can stop at: after the backup copy is written, after the new file is
    // written, and after it replaced the old one.
    enum class SaveStep { BackupWritten, TemporaryWritten, Replaced };

    // $XDG_DATA_HOME/ostrel, else ~/.local/share/ostrel. Throws when neither is known.
    static std::filesystem::path DefaultDirectory();

    // Reads the file, or the backup when the file is missing or damaged. Throws
    // std::system_error when a file exists but cannot be read, or is too large to be one.
    explicit FilePreferenceStore(std::filesystem::path directory = DefaultDirectory());

    // Throws std::system_error naming the file when it could not be written.
    void Save() override;

    const std::filesystem::path& Directory() const { return _directory; }
    std::filesystem::path FilePath() const { return _directory / "preferences"; }
    std::filesystem::path BackupPath() const { return _directory / "preferences.bak"; }
    std::filesystem::path LockPath() const { return _directory / "preferences.lock"; }
    // What was wrong with the files when the store was opened, or nothing. Also printed
    // to the standard error stream while the engine's logging is on.
    const std::optional<std::string>& LoadProblem() const { return _loadProblem; }

    void SetSaveStepObserver(std::function<void(SaveStep)> observer) { _saveStepObserver = std::move(observer); }

private:
    void Load();
    void Reached(SaveStep step) const;

    std::filesystem::path _directory;
    std::optional<std::string> _loadProblem;
    std::function<void(SaveStep)> _saveStepObserver;
};

} // namespace engine
