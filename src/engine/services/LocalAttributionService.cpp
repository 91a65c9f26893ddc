/*
 * Collects events in memory and writes the whole log file again after the first Start and after
 * each accepted event. Start has to come first, since TrackEvent drops events until a
 * configuration is stored.
 */
#include "engine/services/LocalAttributionService.h"

#include "engine/core/Clock.h"
#include "engine/io/WriteFileAtomically.h"
#include "engine/log/Log.h"
#include "engine/serial/Json.h"

namespace engine {

LocalAttributionService::LocalAttributionService(std::filesystem::path file) : _file(std::move(file))
{
}

void LocalAttributionService::Start(AttributionConfiguration configuration)
{
    // A second Start changes nothing: the first configuration stays.
    if (_configuration)
        return;
    _configuration = std::move(configuration);
    Write();
}

void LocalAttributionService::TrackEvent(const std::string& eventToken)
{
    if (!_configuration) {
        Log::Warning("An attribution event before the service started was dropped");
        return;
    }
    _events.push_back({eventToken, TimeZone::Utc().ToLocal(Clock::Current()->WallNow()).ToIsoString()});
    // One call adds one event, so removing one is enough: the 1001st pushes out the oldest.
    if (_events.size() > MaxEvents)
        _events.erase(_events.begin());
    Write();
}

void LocalAttributionService::RequestTrackingAuthorization(std::function<void(int32_t)> callback)
{
    // Set before the callback, which runs inside this call, so that it already sees Denied from
    // GetTrackingStatus.
    _trackingStatus = TrackingStatus::Denied;
    callback(static_cast<int32_t>(_trackingStatus));
}

void LocalAttributionService::Write() const
{
    nlohmann::ordered_json events = nlohmann::ordered_json::array();
    for (const auto& event : _events)
        events.push_back({{"token", event.token}, {"time", event.time}});
    // Reads _configuration unchecked, so callers must make sure it is set, as Start and TrackEvent
    // do.
    nlohmann::ordered_json document
        = {{"appToken", _configuration->appToken}, {"environment", _configuration->environment}, {"events", events}};
    try {
        AtomicWriteOptions options;
        options.access = FileAccess::OwnerOnly;
        WriteFileAtomically(_file, serial::Json::Dump(document), options);
    } catch (const std::exception& fault) {
        Log::Warning(std::string("The attribution log could not be written: ") + fault.what());
    }
}

} // namespace engine
