/*
 * Builds timer streams that differ only in the due time, period and clock they pass to Scheduled.
 * Nothing starts until a subscription, which hands its observer to the loop's
 * FrameStreamScheduler.
 */
#include "engine/rx/FrameStreams.h"

#include "engine/rx/FrameStreamScheduler.h"

#include <optional>
#include <utility>

namespace engine {

namespace {

// A null loop stands for the one current at subscription.
Observable<int64_t> Scheduled(
    FrameLoop* loop, double dueSeconds, std::optional<double> periodSeconds, bool ignoreTimeScale)
{
    // Runs once per subscription, so each subscriber gets its own timer and its own count from 0.
    return Observable<int64_t>([=](std::shared_ptr<Observer<int64_t>> observer) {
        auto& scheduler = (loop ? *loop : FrameLoop::Current()).Service<FrameStreamScheduler>();
        return scheduler.Start(std::move(observer), dueSeconds, periodSeconds, ignoreTimeScale);
    });
}

} // namespace

Observable<int64_t> Timer(FrameLoop& loop, double dueSeconds, bool ignoreTimeScale)
{
    return Scheduled(&loop, dueSeconds, std::nullopt, ignoreTimeScale);
}

Observable<int64_t> Timer(double dueSeconds, bool ignoreTimeScale)
{
    return Scheduled(nullptr, dueSeconds, std::nullopt, ignoreTimeScale);
}

Observable<int64_t> Interval(FrameLoop& loop, double periodSeconds, bool ignoreTimeScale)
{
    // The period is also the first delay: with 2 seconds, 0 comes at about 2 and 1 at about 4.
    return Scheduled(&loop, periodSeconds, periodSeconds, ignoreTimeScale);
}

Observable<int64_t> Interval(double periodSeconds, bool ignoreTimeScale)
{
    return Scheduled(nullptr, periodSeconds, periodSeconds, ignoreTimeScale);
}

Observable<int64_t> EveryFrame(FrameLoop& loop)
{
    // With a period of 0 the scheduler sets the next due time to now, which makes the timer due
    // again in the following frame.
    return Scheduled(&loop, 0.0, 0.0, true);
}

Observable<int64_t> EveryFrame()
{
    return Scheduled(nullptr, 0.0, 0.0, true);
}

} // namespace engine
