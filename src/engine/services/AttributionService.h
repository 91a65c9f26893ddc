#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

// The app secret of the attribution service: an id and four numbers.
struct AttributionSecret {
    int64_t id = 0;
    int64_t info1 = 0;
    int64_t info2 = 0;
    int64_t info3 = 0;
    int64_t info4 = 0;

    bool operator==(const AttributionSecret&) const = default;
};

struct AttributionConfiguration {
    std::string appToken;
    // "production" or "sandbox".
    std::string environment;
    AttributionSecret secret;

    bool operator==(const AttributionConfiguration&) const = default;
};

// What the operating system allows of tracking across applications.
enum class TrackingStatus : int32_t { Unknown = -1, NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

// The install-attribution service: it is started once, takes events by token, and reports the
// platform's advertising id and tracking permission. Its answers come through callbacks on
// the main thread, at once, later or, when the platform never answers, not at all. Main thread
// only.
class AttributionService {
public:
    virtual ~AttributionService() = default;

    // Starts once; a later call changes nothing.
    virtual void Start(AttributionConfiguration configuration) = 0;
    // An event before Start is dropped.
    virtual void TrackEvent(const std::string& eventToken) = 0;
    // The advertising id, empty when the platform has none.
    virtual void RequestAdvertisingId(std::function<void(std::string)> callback) = 0;
    virtual TrackingStatus GetTrackingStatus() const = 0;
    // Asks the operating system for permission; the callback gets the status as an integer.
    virtual void RequestTrackingAuthorization(std::function<void(int32_t)> callback) = 0;

    // Throws std::logic_error until one is installed.
    static std::shared_ptr<AttributionService> Current();
    static std::shared_ptr<AttributionService> Install(std::shared_ptr<AttributionService> service);
};

} // namespace engine
