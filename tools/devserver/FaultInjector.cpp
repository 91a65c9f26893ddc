/*
 * Keeps a mutex-guarded list of faults in the order added; Take matches the path exactly and drops
 * faults once used up.
 */
#include "FaultInjector.h"

#include <algorithm>

namespace devserver {

void FaultInjector::Add(Fault fault)
{
    std::lock_guard lock(_mutex);
    _faults.push_back(std::move(fault));
}

void FaultInjector::Clear()
{
    std::lock_guard lock(_mutex);
    _faults.clear();
}

std::vector<Fault> FaultInjector::Take(const std::string& path)
{
    std::lock_guard lock(_mutex);
    std::vector<Fault> hits;
    for (auto& fault : _faults) {
        if (fault.path == path && fault.remaining > 0) {
            // Copied before the countdown, so a fault with remaining 2 is handed out twice.
            hits.push_back(fault);
            --fault.remaining;
        }
    }
    std::erase_if(_faults, [](const Fault& fault) { return fault.remaining <= 0; });
    return hits;
}

} // namespace devserver
