#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// What an advertisement is asked for with: the keywords that steer its choice.
struct AdRequest {
    std::vector<std::string> keywords;
};

// The service's configuration of requests; empty means the service's defaults everywhere.
struct AdRequestConfiguration {
    std::optional<std::string> maxAdContentRating;
    bool operator==(const AdRequestConfiguration&) const = default;
};

// Why a load or a showing failed: the vendor's code and its text.
struct AdError {
    int32_t code = 0;
    std::string message;
};

// One loaded rewarded advertisement, shown at most once.
class RewardedAd {
public:
    struct ShowCallbacks {
        std::function<void()> onRewarded;
        std::function<void()> onClosedWithoutReward;
        std::function<void(const AdError&)> onFailed;
    };

    virtual ~RewardedAd() = default;
    // Exactly one of the callbacks runs, on the main thread, on a later frame.
    virtual void Show(ShowCallbacks callbacks) = 0;
};

// The phone's rewarded-advertisement service. Every callback runs on the main thread, on a
// later frame than the call that asked for it.
class RewardedAdService {
public:
    // An advertisement, or none with an error, or none without an error (nothing to show).
    using LoadCallback = std::function<void(std::shared_ptr<RewardedAd> ad, std::optional<AdError> error)>;

    virtual ~RewardedAdService() = default;

    virtual void Initialize(std::function<void()> onInitialized) = 0;
    virtual void SetRequestConfiguration(AdRequestConfiguration configuration) = 0;
    virtual void Load(const std::string& unitId, AdRequest request, LoadCallback callback) = 0;

    // Throws std::logic_error until one is installed.
    static std::shared_ptr<RewardedAdService> Current();
    static std::shared_ptr<RewardedAdService> Install(std::shared_ptr<RewardedAdService> service);
};

} // namespace engine
