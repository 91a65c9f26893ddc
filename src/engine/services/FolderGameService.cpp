/*
 * Keeps saved games as pairs of files in one folder, doing the file work before each call returns
 * its task. Open, Read, Commit and Delete first go through Check, which needs the flag that
 * Authenticate sets, and touch files only when it answers Success. File errors come back as the
 * status Failed.
 */
#include "engine/services/FolderGameService.h"

#include "engine/io/ReadWholeFile.h"
#include "engine/io/WriteFileAtomically.h"
#include "engine/log/Log.h"

#include <algorithm>

namespace engine {
namespace {

std::string Text(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

FolderGameService::FolderGameService(std::filesystem::path folder, bool playerSignsIn)
    : _folder(std::move(folder)), _playerSignsIn(playerSignsIn)
{
}

bool FolderGameService::IsValidName(const std::string& name)
{
    // The ranges are spelled out so that the locale has no say. "save.1" passes; ".save", "a/b",
    // the empty name and one of 101 characters do not.
    return !name.empty() && name.size() <= 100 && name[0] != '.' && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
            || c == '.';
    });
}

SavedGameStatus FolderGameService::Check(const std::string& name) const
{
    // Sign-in is tested first, so a signed-out caller gets NotSignedIn even for an invalid name.
    if (!_signedIn)
        return SavedGameStatus::NotSignedIn;
    return IsValidName(name) ? SavedGameStatus::Success : SavedGameStatus::InvalidName;
}

Task<bool> FolderGameService::Authenticate()
{
    // Once true it stays true; with _playerSignsIn false every attempt answers false.
    _signedIn = _signedIn || _playerSignsIn;
    return Task<bool>::FromResult(_signedIn);
}

// The policy goes unused, since the folder holds a single version of each game.
Task<SavedGameResult<SavedGameMetadata>> FolderGameService::Open(std::string name, SavedGameConflictPolicy)
{
    SavedGameResult<SavedGameMetadata> result;
    result.status = Check(name);
    if (!result.Succeeded())
        return Task<SavedGameResult<SavedGameMetadata>>::FromResult(std::move(result));
    try {
        auto descriptionFile = _folder / (name + ".description");
        std::error_code error;
        // A game without a description file still opens, with an empty description.
        if (std::filesystem::exists(descriptionFile, error))
            result.value.description = Text(ReadWholeFile(descriptionFile, 4096));
        // Moved only here, because the path above is built from the name.
        result.value.name = std::move(name);
    } catch (const std::exception& fault) {
        Log::Warning(std::string("The saved game could not be opened: ") + fault.what());
        result.status = SavedGameStatus::Failed;
    }
    return Task<SavedGameResult<SavedGameMetadata>>::FromResult(std::move(result));
}

Task<SavedGameResult<std::vector<uint8_t>>> FolderGameService::Read(const SavedGameMetadata& game)
{
    SavedGameResult<std::vector<uint8_t>> result;
    result.status = Check(game.name);
    if (result.Succeeded()) {
        try {
            auto dataFile = _folder / (game.name + ".data");
            std::error_code error;
            // Without a data file the result is Success with no bytes, as for a game opened but
            // never committed.
            if (std::filesystem::exists(dataFile, error))
                result.value = ReadWholeFile(dataFile, MaxSavedGameBytes);
        } catch (const std::exception& fault) {
            Log::Warning(std::string("The saved game could not be read: ") + fault.what());
            result.status = SavedGameStatus::Failed;
        }
    }
    return Task<SavedGameResult<std::vector<uint8_t>>>::FromResult(std::move(result));
}

Task<SavedGameStatus> FolderGameService::Commit(
    const SavedGameMetadata& game, std::string description, std::vector<uint8_t> bytes)
{
    SavedGameStatus status = Check(game.name);
    // Tested before anything is written, so a refused commit leaves the stored game alone. Exactly
    // 3145728 bytes still pass.
    if (status == SavedGameStatus::Success && bytes.size() > MaxSavedGameBytes)
        status = SavedGameStatus::Failed;
    if (status == SavedGameStatus::Success) {
        try {
            std::filesystem::create_directories(_folder);
            AtomicWriteOptions options;
            options.access = FileAccess::OwnerOnly;
            // The data goes first; if that write throws, the description is not touched.
            WriteFileAtomically(_folder / (game.name + ".data"), bytes, options);
            WriteFileAtomically(_folder / (game.name + ".description"), description, options);
        } catch (const std::exception& fault) {
            Log::Warning(std::string("The saved game could not be written: ") + fault.what());
            status = SavedGameStatus::Failed;
        }
    }
    return Task<SavedGameStatus>::FromResult(status);
}

Task<SavedGameStatus> FolderGameService::Delete(const SavedGameMetadata& game)
{
    SavedGameStatus status = Check(game.name);
    if (status == SavedGameStatus::Success) {
        // Two error codes, because the second call would overwrite the first one's failure in a
        // shared one. Both removals are tried whatever the other gives. Removing a file that does
        // not exist sets no error, so deleting a game never written succeeds.
        std::error_code data;
        std::error_code description;
        std::filesystem::remove(_folder / (game.name + ".data"), data);
        std::filesystem::remove(_folder / (game.name + ".description"), description);
        if (data || description)
            status = SavedGameStatus::Failed;
    }
    return Task<SavedGameStatus>::FromResult(status);
}

} // namespace engine
