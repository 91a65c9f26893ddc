/*
 * Names the saved game statuses as text, and leaves keeping the installed service to ServiceSlot.
 */
#include "engine/services/GameService.h"

#include "engine/services/ServiceSlot.h"

namespace engine {

const char* ToString(SavedGameStatus status)
{
    switch (status) {
    case SavedGameStatus::Success:
        return "Success";
    case SavedGameStatus::NotSignedIn:
        return "NotSignedIn";
    case SavedGameStatus::InvalidName:
        return "InvalidName";
    case SavedGameStatus::Failed:
        return "Failed";
    }
    // Reached only by a value outside the enumerators. With no default in the switch, a compiler
    // can warn when a new status lacks a case.
    return "Unknown";
}

std::shared_ptr<GameService> GameService::Current()
{
    return ServiceSlot<GameService>::Current("game service");
}

std::shared_ptr<GameService> GameService::Install(std::shared_ptr<GameService> service)
{
    return ServiceSlot<GameService>::Install(std::move(service));
}

} // namespace engine
