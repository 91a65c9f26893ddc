#pragma once

#include "engine/services/GameService.h"

#include <filesystem>

namespace engine {

// A game service whose cloud is a folder: each saved game is "NAME.data" with its bytes and
// "NAME.description" beside it, both readable by the user alone and replaced atomically. The
// player is signed in when the service says so; a name other than letters, digits, "_", "-"
// and "." (and not starting with ".") is refused, so no name reaches outside the folder.
class FolderGameService final : public GameService {
public:
    // The platform's own limit on a saved game.
    static constexpr size_t MaxSavedGameBytes = 3u << 20;

    FolderGameService(std::filesystem::path folder, bool playerSignsIn);

    Task<bool> Authenticate() override;
    bool IsAuthenticated() const override { return _signedIn; }
    Task<SavedGameResult<SavedGameMetadata>> Open(std::string name, SavedGameConflictPolicy policy) override;
    Task<SavedGameResult<std::vector<uint8_t>>> Read(const SavedGameMetadata& game) override;
    Task<SavedGameStatus> Commit(
        const SavedGameMetadata& game, std::string description, std::vector<uint8_t> bytes) override;
    Task<SavedGameStatus> Delete(const SavedGameMetadata& game) override;

    static bool IsValidName(const std::string& name);
    const std::filesystem::path& Folder() const { return _folder; }

private:
    // Success, or why the game cannot be touched.
    SavedGameStatus Check(const std::string& name) const;

    std::filesystem::path _folder;
    bool _playerSignsIn;
    bool _signedIn = false;
};

} // namespace engine
