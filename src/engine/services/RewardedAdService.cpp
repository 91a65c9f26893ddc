/*
 * Ties the static accessors to the one ServiceSlot for this type; the text passed to Current ends
 * up in its exception message.
 */
#include "engine/services/RewardedAdService.h"

#include "engine/services/ServiceSlot.h"

namespace engine {

std::shared_ptr<RewardedAdService> RewardedAdService::Current()
{
    return ServiceSlot<RewardedAdService>::Current("rewarded-advertisement service");
}

std::shared_ptr<RewardedAdService> RewardedAdService::Install(std::shared_ptr<RewardedAdService> service)
{
    return ServiceSlot<RewardedAdService>::Install(std::move(service));
}

} // namespace engine
