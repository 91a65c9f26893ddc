#pragma once

#include "engine/async/Task.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class SavedGameStatus { Success, NotSignedIn, InvalidName, Failed };

// "Success", "NotSignedIn", ...
const char* ToString(SavedGameStatus status);

// How two versions of a saved game that met in the cloud are resolved when it is opened.
enum class SavedGameConflictPolicy { LongestPlaytime };

// An opened saved game.
struct SavedGameMetadata {
    std::string name;
    std::string description;
};

template <class T> struct SavedGameResult {
    SavedGameStatus status = SavedGameStatus::Failed;
    T value {};

    bool Succeeded() const { return status == SavedGameStatus::Success; }
};

// The platform's game service: the player signs in, and the game keeps saved games in the
// cloud under the player's account. A saved game opens also when it has never been written,
// and then reads as no bytes. Every operation but sign-in needs a signed-in player. Main
// thread only.
class GameService {
public:
    virtual ~GameService() = default;

    // Completes at once when the player is signed in already, else asks the player.
    virtual Task<bool> Authenticate() = 0;
    virtual bool IsAuthenticated() const = 0;
    virtual Task<SavedGameResult<SavedGameMetadata>> Open(std::string name, SavedGameConflictPolicy policy) = 0;
    virtual Task<SavedGameResult<std::vector<uint8_t>>> Read(const SavedGameMetadata& game) = 0;
    virtual Task<SavedGameStatus> Commit(
        const SavedGameMetadata& game, std::string description, std::vector<uint8_t> bytes)
        = 0;
    virtual Task<SavedGameStatus> Delete(const SavedGameMetadata& game) = 0;

    // Throws std::logic_error until one is installed.
    static std::shared_ptr<GameService> Current();
    static std::shared_ptr<GameService> Install(std::shared_ptr<GameService> service);
};

} // namespace engine
