#pragma once

#include "engine/async/Task.h"
#include "engine/services/GameService.h"

#include <optional>
#include <string>
#include <utility>

namespace ostrel {

// The client id kept in the cloud saved game, as UTF-16 little-endian text. One object per
// call. Statuses go to the client's logger; the id itself never does.
class SavedGameCommunicator {
public:
    // The opened game, or none after logging the status.
    engine::Task<std::optional<engine::SavedGameMetadata>> Open();
    // (id, true); (empty, false) when the game cannot be opened or read. A game never
    // written reads as the empty id.
    engine::Task<std::pair<std::string, bool>> ReadAppGlobalId();
    // An empty id is refused without opening the game.
    engine::Task<bool> WriteAppGlobalId(std::string appGlobalId);
    engine::Task<bool> DeleteAppGlobalId();

    // The description of a write: the local time as "yyyyMMddHHmm".
    static std::string Description();
};

} // namespace ostrel
