/*
 * Holds the one process-wide instance behind a mutex and makes a LocalDeviceInfo when Current
 * finds none.
 */
#include "engine/services/DeviceInfo.h"

#include "engine/services/LocalDeviceInfo.h"

#include <mutex>

namespace engine {
namespace {

std::mutex g_installMutex;
std::shared_ptr<DeviceInfo> g_current;

} // namespace

std::shared_ptr<DeviceInfo> DeviceInfo::Current()
{
    std::lock_guard lock(g_installMutex);
    if (!g_current)
        g_current = std::make_shared<LocalDeviceInfo>();
    return g_current;
}

std::shared_ptr<DeviceInfo> DeviceInfo::Install(std::shared_ptr<DeviceInfo> info)
{
    std::lock_guard lock(g_installMutex);
    // After the swap info holds the previous instance, null if there was none; installing null
    // makes the next Current build a new LocalDeviceInfo.
    std::swap(g_current, info);
    return info;
}

} // namespace engine
