#pragma once

#include "engine/services/AttributionService.h"

#include <functional>
#include <optional>
#include <vector>

namespace engine {

// Remembers what the client asked, for tests. With advertisingId set, the id is answered at
// once; without, the callbacks wait in pendingAdvertisingIdCallbacks for the test to answer
// them, or never.
class RecordingAttributionService final : public AttributionService {
public:
    void Start(AttributionConfiguration started) override
    {
        ++startCount;
        if (!configuration)
            configuration = std::move(started);
    }
    void TrackEvent(const std::string& eventToken) override
    {
        if (configuration)
            events.push_back(eventToken);
    }
    void RequestAdvertisingId(std::function<void(std::string)> callback) override
    {
        if (advertisingId)
            callback(*advertisingId);
        else
            pendingAdvertisingIdCallbacks.push_back(std::move(callback));
    }
    TrackingStatus GetTrackingStatus() const override { return trackingStatus; }
    void RequestTrackingAuthorization(std::function<void(int32_t)> callback) override
    {
        ++trackingRequests;
        callback(static_cast<int32_t>(trackingStatus));
    }

    std::optional<AttributionConfiguration> configuration;
    int startCount = 0;
    std::vector<std::string> events;
    std::optional<std::string> advertisingId;
    std::vector<std::function<void(std::string)>> pendingAdvertisingIdCallbacks;
    TrackingStatus trackingStatus = TrackingStatus::NotDetermined;
    int trackingRequests = 0;
};

} // namespace engine
