/*
 * Connects AttributionService's static accessors to its ServiceSlot: Install moves the given
 * service in, and Current looks it up under the label "attribution service".
 */
#include "engine/services/AttributionService.h"

#include "engine/services/ServiceSlot.h"

namespace engine {

std::shared_ptr<AttributionService> AttributionService::Current()
{
    return ServiceSlot<AttributionService>::Current("attribution service");
}

std::shared_ptr<AttributionService> AttributionService::Install(std::shared_ptr<AttributionService> service)
{
    return ServiceSlot<AttributionService>::Install(std::move(service));
}

} // namespace engine
