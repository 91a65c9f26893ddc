/*
 * Forwards both static accessors to the ServiceSlot for ApplicationInfo, moving the installed
 * pointer in and passing the label "application info" on lookup.
 */
#include "engine/services/ApplicationInfo.h"

#include "engine/services/ServiceSlot.h"

namespace engine {

std::shared_ptr<ApplicationInfo> ApplicationInfo::Current()
{
    return ServiceSlot<ApplicationInfo>::Current("application info");
}

std::shared_ptr<ApplicationInfo> ApplicationInfo::Install(std::shared_ptr<ApplicationInfo> info)
{
    return ServiceSlot<ApplicationInfo>::Install(std::move(info));
}

} // namespace engine
