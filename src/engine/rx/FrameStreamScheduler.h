#pragma once

#include "engine/core/FrameLoop.h"
#include "engine/rx/IDisposable.h"
#include "engine/rx/Observer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

// The per-loop service behind Timer, Interval and EveryFrame. Its step runs in the Update
// phase at UpdateOrder: after components' Update (0), before task continuations (100).
// A timer started during a frame is first checked in the next one, and a timer emits at
// most once a frame: a period shorter than the frame skips the ticks it missed.
class FrameStreamScheduler {
public:
    static constexpr int UpdateOrder = 50;

    explicit FrameStreamScheduler(FrameLoop& loop);
    ~FrameStreamScheduler();
    FrameStreamScheduler(const FrameStreamScheduler&) = delete;
    FrameStreamScheduler& operator=(const FrameStreamScheduler&) = delete;

    // Emits 0, 1, 2... to observer: the first value once dueSeconds have passed, then one
    // every periodSeconds; without a period it completes after the first value. Time is
    // the loop's scaled time unless ignoreTimeScale.
    DisposablePtr Start(std::shared_ptr<Observer<int64_t>> observer, double dueSeconds,
        std::optional<double> periodSeconds, bool ignoreTimeScale);

    // Timers that have neither finished nor been disposed.
    size_t ActiveCount() const;

private:
    struct Timer {
        std::shared_ptr<Observer<int64_t>> observer; // null once finished or disposed
        double nextDue;
        std::optional<double> period;
        bool ignoreTimeScale;
        int64_t startFrame;
        int64_t count = 0;
        bool disposed = false;
    };
    class Subscription;

    void Tick();
    double Now(bool ignoreTimeScale) const;

    FrameLoop& _loop;
    FrameLoop::StepId _step;
    std::vector<std::shared_ptr<Timer>> _timers;
};

} // namespace engine
