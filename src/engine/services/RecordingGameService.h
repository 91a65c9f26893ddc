/*
 * Plays a saved-game backend without a device: each operation first adds a line to `calls`, then
 * picks its status from the flags and answers with an already finished task. Signing in comes
 * first, because until `signedIn` is true every saved-game step reports NotSignedIn. Commit writes
 * `description` and `bytes`, which Open and Read then hand back and Delete clears. Names are only
 * logged, so every name reaches the same save.
 */
#pragma once

#include "engine/services/GameService.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {

// A game service in memory with one saved game, for tests: the test decides whether the
// player signs in and which steps fail, and reads what was asked in `calls`.
class RecordingGameService final : public GameService {
public:
    Task<bool> Authenticate() override
    {
        calls.push_back("Authenticate");
        // A sign-in sticks: setting playerSignsIn to false afterwards does not sign the player
        // out.
        signedIn = signedIn || playerSignsIn;
        return Task<bool>::FromResult(signedIn);
    }
    bool IsAuthenticated() const override { return signedIn; }
    Task<SavedGameResult<SavedGameMetadata>> Open(std::string name, SavedGameConflictPolicy) override
    {
        calls.push_back("Open " + name);
        SavedGameResult<SavedGameMetadata> result;
        // Being signed out wins over openFails, so a test of the failure must sign in first.
        result.status = !signedIn ? SavedGameStatus::NotSignedIn
            : openFails           ? SavedGameStatus::Failed
                                  : SavedGameStatus::Success;
        // Filled in whatever the status is. The name is moved from here, so the log line above has
        // to be built before.
        result.value = {std::move(name), description};
        return Task<SavedGameResult<SavedGameMetadata>>::FromResult(std::move(result));
    }
    Task<SavedGameResult<std::vector<uint8_t>>> Read(const SavedGameMetadata& game) override
    {
        calls.push_back("Read " + game.name);
        SavedGameResult<std::vector<uint8_t>> result;
        result.status = !signedIn ? SavedGameStatus::NotSignedIn
            : readFails           ? SavedGameStatus::Failed
                                  : SavedGameStatus::Success;
        // A save that was never written still reads as Success, with no bytes; a failed read
        // leaves the value untouched.
        if (result.Succeeded())
            result.value = bytes.value_or(std::vector<uint8_t>());
        return Task<SavedGameResult<std::vector<uint8_t>>>::FromResult(std::move(result));
    }
    Task<SavedGameStatus> Commit(
        const SavedGameMetadata& game, std::string newDescription, std::vector<uint8_t> newBytes) override
    {
        calls.push_back("Commit " + game.name + " " + newDescription);
        // A refused commit is already logged but leaves the earlier description and bytes as they
        // were.
        if (!signedIn)
            return Task<SavedGameStatus>::FromResult(SavedGameStatus::NotSignedIn);
        if (commitFails)
            return Task<SavedGameStatus>::FromResult(SavedGameStatus::Failed);
        description = std::move(newDescription);
        bytes = std::move(newBytes);
        return Task<SavedGameStatus>::FromResult(SavedGameStatus::Success);
    }
    Task<SavedGameStatus> Delete(const SavedGameMetadata& game) override
    {
        calls.push_back("Delete " + game.name);
        if (!signedIn)
            return Task<SavedGameStatus>::FromResult(SavedGameStatus::NotSignedIn);
        // Back to the never-written state, which differs from a save committed with zero bytes.
        bytes.reset();
        description.clear();
        return Task<SavedGameStatus>::FromResult(SavedGameStatus::Success);
    }

    bool playerSignsIn = true;
    bool signedIn = false;
    bool openFails = false;
    bool readFails = false;
    bool commitFails = false;
    // The one saved game; none while it has never been written.
    std::optional<std::vector<uint8_t>> bytes;
    std::string description;
    std::vector<std::string> calls;
};

} // namespace engine
