#include "engine/rx/FrameStreamScheduler.h"

#include <algorithm>
#include <utility>

namespace engine {

// Refers to its timer weakly: the handle outliving the loop is harmless, and a downstream
// that holds it forms no cycle with the observer the timer holds.
class FrameStreamScheduler::Subscription final : public IDisposable {
public:
    explicit Subscription(std::weak_ptr<Timer> timer) : _timer(std::move(timer)) { }

    void Dispose() override
    {
        if (auto timer = _timer.lock()) {
            timer->disposed = true;
            timer->observer.reset();
        }
        _timer.reset();
    }

private:
    std::weak_ptr<Timer> _timer;
};

FrameStreamScheduler::FrameStreamScheduler(FrameLoop& loop)
    : _loop(loop), _step(loop.AddStep(LoopPhase::Update, UpdateOrder, [this] { Tick(); }))
{
}

FrameStreamScheduler::~FrameStreamScheduler()
{
    _loop.RemoveStep(_step);
}

DisposablePtr FrameStreamScheduler::Start(std::shared_ptr<Observer<int64_t>> observer, double dueSeconds,
    std::optional<double> periodSeconds, bool ignoreTimeScale)
{
    if (periodSeconds)
        periodSeconds = std::max(*periodSeconds, 0.0);
    auto timer = std::make_shared<Timer>(Timer {std::move(observer), Now(ignoreTimeScale) + std::max(dueSeconds, 0.0),
        periodSeconds, ignoreTimeScale, _loop.GetTime().FrameCount()});
    _timers.push_back(timer);
    return std::make_shared<Subscription>(timer);
}

size_t FrameStreamScheduler::ActiveCount() const
{
    return static_cast<size_t>(std::count_if(_timers.begin(), _timers.end(),
        [](const std::shared_ptr<Timer>& timer) { return timer->observer != nullptr; }));
}

double FrameStreamScheduler::Now(bool ignoreTimeScale) const
{
    const Time& time = _loop.GetTime();
    return ignoreTimeScale ? time.UnscaledTimeSinceStart() : time.TimeSinceStart();
}

void FrameStreamScheduler::Tick()
{
    int64_t frame = _loop.GetTime().FrameCount();
    // Timers started by a callback during this walk are appended and wait for the next frame.
    size_t count = _timers.size();
    for (size_t i = 0; i < count; ++i) {
        auto timer = _timers[i];
        if (!timer->observer || frame <= timer->startFrame)
            continue;
        double now = Now(timer->ignoreTimeScale);
        if (now < timer->nextDue - FrameTimeTolerance)
            continue;
        int64_t value = timer->count++;
        if (!timer->period) {
            // Finished before the callbacks run, so a throwing callback cannot make it fire again.
            auto observer = std::exchange(timer->observer, nullptr);
            observer->OnNext(value);
            if (!timer->disposed)
                observer->OnCompleted();
            continue;
        }
        timer->nextDue += *timer->period;
        if (timer->nextDue <= now)
            timer->nextDue = now + *timer->period;
        auto observer = timer->observer;
        observer->OnNext(value);
    }
    std::erase_if(_timers, [](const std::shared_ptr<Timer>& timer) { return !timer->observer; });
}

} // namespace engine
