/*
 * Forwards launch, milestone and tracking-permission calls to the attribution service, with tokens
 * and secret looked up in the build settings. The two requests answered through callbacks are
 * turned into tasks by a completion source that the callback shares, which keeps it alive after
 * the method returns. GetIdfa adds a timer as a second party able to complete its task.
 */
#include "savedata/AttributionUtil.h"

#include "framework/BuildSettings.h"

#include "engine/async/FrameAwaitables.h"
#include "engine/async/TaskCompletionSource.h"

#include <charconv>
#include <memory>
#include <stdexcept>

namespace ostrel {
namespace {

// Holds its own reference to the source, since the caller may be gone when the delay ends. If the
// id came first, the result is already set and this attempt is meant to change nothing.
engine::Task<void> CompleteAfterTimeout(std::shared_ptr<engine::TaskCompletionSource<std::string>> source)
{
    co_await engine::Delay(AttributionUtil::AdvertisingIdTimeoutMilliSec, true);
    source->TrySetResult(std::string());
}

} // namespace

// Each of the first four numbers must be followed directly by a comma and the fifth by the end of
// the text. "7,1,2,3" fails at the fourth number, and a space after a comma fails too, because
// std::from_chars skips no white space.
engine::AttributionSecret AttributionUtil::ParseSecret(const std::string& text)
{
    int64_t numbers[5] {};
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 5; ++i) {
        auto [next, error] = std::from_chars(at, end, numbers[i]);
        bool separated = i < 4 ? next != end && *next == ',' : next == end;
        if (error != std::errc() || next == at || !separated)
            throw std::invalid_argument("the attribution secret is not five integers joined by commas");
        at = next + (i < 4 ? 1 : 0);
    }
    return {numbers[0], numbers[1], numbers[2], numbers[3], numbers[4]};
}

ATTStatus AttributionUtil::ToATTStatus(int32_t value)
{
    return value >= -1 && value <= 3 ? static_cast<ATTStatus>(value) : ATTStatus::Unknown;
}

void AttributionUtil::Initialize()
{
    auto settings = BuildSettings::Current();
    engine::AttributionService::Current()->Start(
        {settings->Get("AttributionAppToken"), "production", ParseSecret(settings->Get("AttributionSecret"))});
}

// Takes the name of a build setting, not the event token itself.
void AttributionUtil::TrackEvent(const char* settingKey)
{
    engine::AttributionService::Current()->TrackEvent(BuildSettings::Current()->Get(settingKey));
}

void AttributionUtil::TrackFinishTutorial()
{
    TrackEvent("FinishTutorialEventToken");
}

void AttributionUtil::TrackFinishStory3()
{
    TrackEvent("FinishStory3EventToken");
}

void AttributionUtil::TrackFinishChapter1()
{
    TrackEvent("FinishChapter1EventToken");
}

ATTStatus AttributionUtil::GetAppTrackingAuthorizationStatus()
{
    return static_cast<ATTStatus>(engine::AttributionService::Current()->GetTrackingStatus());
}

engine::Task<ATTStatus> AttributionUtil::ConfirmForATTCore()
{
    auto source = std::make_shared<engine::TaskCompletionSource<ATTStatus>>();
    auto task = source->Task();
    engine::AttributionService::Current()->RequestTrackingAuthorization(
        [source](int32_t status) { source->TrySetResult(ToATTStatus(status)); });
    return task;
}

engine::Task<std::string> AttributionUtil::GetIdfa()
{
    auto source = std::make_shared<engine::TaskCompletionSource<std::string>>();
    auto task = source->Task();
    // The callback may run within this call; the task is then complete and no timer is started.
    engine::AttributionService::Current()->RequestAdvertisingId(
        [source](std::string id) { source->TrySetResult(std::move(id)); });
    // A platform that never answers would hold the launch sequence for good.
    if (!task.IsCompleted())
        CompleteAfterTimeout(source).Forget();
    return task;
}

} // namespace ostrel
