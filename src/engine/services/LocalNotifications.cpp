/*
 * Hands both static calls to ServiceSlot for this type, so the service that Install is given and
 * the one Current asks for share a slot.
 */
#include "engine/services/LocalNotifications.h"

#include "engine/services/ServiceSlot.h"

namespace engine {

std::shared_ptr<LocalNotifications> LocalNotifications::Current()
{
    return ServiceSlot<LocalNotifications>::Current("local-notification service");
}

std::shared_ptr<LocalNotifications> LocalNotifications::Install(std::shared_ptr<LocalNotifications> notifications)
{
    return ServiceSlot<LocalNotifications>::Install(std::move(notifications));
}

} // namespace engine
