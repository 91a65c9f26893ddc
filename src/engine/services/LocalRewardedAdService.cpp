/*
 * Plays out a rewarded advertisement from settings alone: Load decides at once whether there will
 * be an advertisement, and After delivers the answer later. The advertisement carries its own copy
 * of the settings, so its ending is fixed at load time, and it shares only the count of showings
 * with the service. Initialize, Load and Show all report through After.
 */
#include "engine/services/LocalRewardedAdService.h"

#include "engine/async/FrameAwaitables.h"
#include "engine/async/Task.h"

#include <utility>

namespace engine {
namespace {

// Runs the action after the delay on the loop's unscaled time; a delay of 0 still waits a frame,
// so no callback ever runs inside the call that asked for it.
void After(int milliSec, std::function<void()> action)
{
    // The lambda captures nothing on purpose: its closure is gone once this statement ends, while
    // parameters are moved into the coroutine's frame and live until the action has run.
    [](int milliSec, std::function<void()> action) -> Task<void> {
        if (milliSec > 0)
            co_await Delay(milliSec, true);
        else
            co_await NextFrame();
        action();
    }(milliSec, std::move(action))
                                                          .Forget();
}

} // namespace

class LocalRewardedAdService::Ad final : public RewardedAd {
public:
    Ad(std::shared_ptr<int> shown, Settings settings) : _shown(std::move(shown)), _settings(settings) { }

    void Show(ShowCallbacks callbacks) override
    {
        ++*_shown;
        const Settings settings = _settings;
        // An advertisement can be shown once. A second Show fails with the settings' error code
        // even when the outcome is Rewarded, and it still adds to the count of showings.
        if (_used || settings.outcome == Outcome::ShowFailed) {
            After(0, [callbacks = std::move(callbacks), code = settings.errorCode] {
                if (callbacks.onFailed)
                    callbacks.onFailed(AdError {code, "the advertisement could not be shown"});
            });
            return;
        }
        _used = true;
        // The callback holds no pointer to the advertisement, which may therefore be destroyed
        // while it runs its length. ShowFailed has returned above, and the two load failures never
        // create an Ad, so the else branch means ClosedWithoutReward.
        After(settings.lengthMilliSec, [callbacks = std::move(callbacks), outcome = settings.outcome] {
            if (outcome == Outcome::Rewarded) {
                if (callbacks.onRewarded)
                    callbacks.onRewarded();
            } else if (callbacks.onClosedWithoutReward) {
                callbacks.onClosedWithoutReward();
            }
        });
    }

private:
    // Shared with the service, which an advertisement may outlive.
    std::shared_ptr<int> _shown;
    Settings _settings;
    bool _used = false;
};

void LocalRewardedAdService::Initialize(std::function<void()> onInitialized)
{
    _initialized = true;
    After(0, [onInitialized = std::move(onInitialized)] {
        if (onInitialized)
            onInitialized();
    });
}

void LocalRewardedAdService::Load(const std::string& unitId, AdRequest request, LoadCallback callback)
{
    _loads.push_back({unitId, std::move(request.keywords)});
    // This copy keeps a SetSettings call made during the delay from changing a load already under
    // way.
    const Settings settings = _settings;
    std::shared_ptr<RewardedAd> ad;
    if (settings.outcome != Outcome::LoadFailed && settings.outcome != Outcome::NoFill)
        ad = std::make_shared<Ad>(_shown, settings);
    After(settings.loadMilliSec, [callback = std::move(callback), ad = std::move(ad), settings] {
        if (!callback)
            return;
        if (settings.outcome == Outcome::LoadFailed)
            callback(nullptr, AdError {settings.errorCode, "no advertisement could be loaded"});
        else
            callback(ad, std::nullopt);
    });
}

} // namespace engine
