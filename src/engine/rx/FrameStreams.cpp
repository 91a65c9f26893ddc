#include "engine/rx/FrameStreams.h"

#include "engine/rx/FrameStreamScheduler.h"

#include <optional>
#include <utility>

namespace engine {

namespace {

Observable<int64_t> Scheduled(double dueSeconds, std::optional<double> periodSeconds, bool ignoreTimeScale)
{
    return Observable<int64_t>([=](std::shared_ptr<Observer<int64_t>> observer) {
        auto& scheduler = FrameLoop::Current().Service<FrameStreamScheduler>();
        return scheduler.Start(std::move(observer), dueSeconds, periodSeconds, ignoreTimeScale);
    });
}

} // namespace

Observable<int64_t> Timer(double dueSeconds, bool ignoreTimeScale)
{
    return Scheduled(dueSeconds, std::nullopt, ignoreTimeScale);
}

Observable<int64_t> Interval(double periodSeconds, bool ignoreTimeScale)
{
    return Scheduled(periodSeconds, periodSeconds, ignoreTimeScale);
}

Observable<int64_t> EveryFrame()
{
    return Scheduled(0.0, 0.0, true);
}

} // namespace engine
