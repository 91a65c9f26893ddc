#pragma once

#include "engine/async/Task.h"
#include "engine/services/AttributionService.h"

#include <cstdint>
#include <string>

namespace ostrel {

enum class ATTStatus : int32_t { Unknown = -1, NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

// The client's contact with the install-attribution service: the start at launch, three
// reading milestones, the advertising id and the tracking permission. Its tokens and secret
// are the build's settings. Main thread only.
class AttributionUtil {
public:
    // How long GetIdfa waits for the service before it settles for no advertising id.
    static constexpr int AdvertisingIdTimeoutMilliSec = 3000;

    AttributionUtil() = delete;

    // Starts the service in the production environment with the build's app token and secret.
    static void Initialize();
    static void TrackFinishTutorial();
    static void TrackFinishStory3();
    static void TrackFinishChapter1();
    static ATTStatus GetAppTrackingAuthorizationStatus();
    // The status the operating system reports after asking the player.
    static engine::Task<ATTStatus> ConfirmForATTCore();
    // The advertising id, the empty text when the service has none or does not answer in time.
    static engine::Task<std::string> GetIdfa();

    // "7,1,2,3,4" as the secret's id and numbers; throws std::invalid_argument otherwise.
    static engine::AttributionSecret ParseSecret(const std::string& text);
    // An integer the service reports, as a status; anything unknown is Unknown.
    static ATTStatus ToATTStatus(int32_t value);

private:
    static void TrackEvent(const char* settingKey);
};

} // namespace ostrel
