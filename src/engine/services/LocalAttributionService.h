#pragma once

#include "engine/services/AttributionService.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Attribution on a machine without such a service: the events go to a log file readable by
// the user alone, holding the app token, the environment and the last MaxEvents events with
// their times; the app secret is never written. This machine has no advertising id (the
// empty text) and never allows tracking: a request is answered Denied.
class LocalAttributionService final : public AttributionService {
public:
    static constexpr size_t MaxEvents = 1000;

    explicit LocalAttributionService(std::filesystem::path file);

    void Start(AttributionConfiguration configuration) override;
    void TrackEvent(const std::string& eventToken) override;
    void RequestAdvertisingId(std::function<void(std::string)> callback) override { callback(""); }
    TrackingStatus GetTrackingStatus() const override { return _trackingStatus; }
    void RequestTrackingAuthorization(std::function<void(int32_t)> callback) override;

    const std::filesystem::path& File() const { return _file; }

private:
    struct Event {
        std::string token;
        std::string time;
    };

    // A write that fails is reported on the log; the events stay in memory.
    void Write() const;

    std::filesystem::path _file;
    std::optional<AttributionConfiguration> _configuration;
    std::vector<Event> _events;
    TrackingStatus _trackingStatus = TrackingStatus::NotDetermined;
};

} // namespace engine
