/*
 * Puts sign-in to the game service in front of each operation on the stored global id. Every
 * operation awaits Authenticate and returns its failure value without touching the saved game when
 * that yields false.
 */
#include "savedata/Authenticator.h"

#include "savedata/SavedGameCommunicator.h"

#include "engine/services/GameService.h"

namespace ostrel {

engine::Task<bool> Authenticator::Authenticate()
{
    auto service = engine::GameService::Current();
    // An existing sign-in is reused, so repeated operations do not start another one.
    if (service->IsAuthenticated())
        co_return true;
    co_return co_await service->Authenticate();
}

engine::Task<std::pair<std::string, bool>> Authenticator::GetGlobalId()
{
    if (!co_await Authenticate())
        co_return std::pair<std::string, bool>();
    // Lives in the coroutine's frame, so it outlasts the awaited read.
    SavedGameCommunicator communicator;
    co_return co_await communicator.ReadAppGlobalId();
}

engine::Task<bool> Authenticator::SaveGlobalId(std::string id)
{
    if (!co_await Authenticate())
        co_return false;
    SavedGameCommunicator communicator;
    co_return co_await communicator.WriteAppGlobalId(std::move(id));
}

engine::Task<bool> Authenticator::DeleteGlobalId()
{
    if (!co_await Authenticate())
        co_return false;
    SavedGameCommunicator communicator;
    co_return co_await communicator.DeleteAppGlobalId();
}

} // namespace ostrel
