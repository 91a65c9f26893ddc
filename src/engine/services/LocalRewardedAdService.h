#pragma once

#include "engine/services/RewardedAdService.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A rewarded-advertisement service without a vendor: a load takes a set time, and a shown
// advertisement runs for a set length on the loop's unscaled time and then ends the way the
// outcome says. Every load and showing is remembered, for tests and the demo.
class LocalRewardedAdService final : public RewardedAdService {
public:
    enum class Outcome {
        // Watched to the end: the reward is granted.
        Rewarded,
        // Closed by the player before the end.
        ClosedWithoutReward,
        // Loaded, but could not be shown.
        ShowFailed,
        // The load fails with the error code.
        LoadFailed,
        // The load completes with neither an advertisement nor an error.
        NoFill,
    };

    struct Settings {
        Outcome outcome = Outcome::Rewarded;
        int loadMilliSec = 300;
        int lengthMilliSec = 5000;
        int32_t errorCode = 3;
    };

    struct LoadRecord {
        std::string unitId;
        std::vector<std::string> keywords;
    };

    LocalRewardedAdService() = default;
    explicit LocalRewardedAdService(Settings settings) : _settings(settings) { }

    void Initialize(std::function<void()> onInitialized) override;
    void SetRequestConfiguration(AdRequestConfiguration configuration) override { _configuration = configuration; }
    void Load(const std::string& unitId, AdRequest request, LoadCallback callback) override;

    // Takes effect at the next load.
    void SetSettings(Settings settings) { _settings = settings; }

    bool Initialized() const { return _initialized; }
    const AdRequestConfiguration& Configuration() const { return _configuration; }
    const std::vector<LoadRecord>& Loads() const { return _loads; }
    int Shown() const { return *_shown; }

private:
    class Ad;

    Settings _settings;
    AdRequestConfiguration _configuration;
    bool _initialized = false;
    std::vector<LoadRecord> _loads;
    std::shared_ptr<int> _shown = std::make_shared<int>(0);
};

} // namespace engine
