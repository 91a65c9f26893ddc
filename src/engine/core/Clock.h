#pragma once

#include "engine/core/LocalDateTime.h"
#include "engine/core/TimeZone.h"

#include <chrono>
#include <memory>

namespace engine {

// The one place that reads the machine's clocks. Tests install a VirtualClock so that
// no result depends on how fast the machine runs.
class Clock {
public:
    virtual ~Clock() = default;

    // Seconds on a monotonic clock with an arbitrary origin.
    virtual double MonotonicSeconds() const = 0;
    // Calendar time, for timestamps the player sees (dates, midnight).
    virtual std::chrono::system_clock::time_point WallNow() const = 0;
    // The zone whose calendar the player lives by.
    virtual TimeZone LocalTimeZone() const = 0;

    // The wall time now as the local zone shows it.
    LocalDateTime LocalNow() const { return LocalTimeZone().ToLocal(WallNow()); }
    // 00:00 of the local calendar's next day.
    LocalDateTime NextLocalMidnight() const { return LocalTimeZone().NextMidnight(WallNow()); }

    // The process-wide clock; a SystemClock unless one was installed. Shared, so that an
    // install on another thread leaves the caller's clock alive. Any thread.
    static std::shared_ptr<Clock> Current();
    // Installs a clock (null: a SystemClock) and returns the previous one, so a test can put
    // it back. Any thread.
    static std::shared_ptr<Clock> Install(std::shared_ptr<Clock> clock);
};

class SystemClock final : public Clock {
public:
    double MonotonicSeconds() const override;
    std::chrono::system_clock::time_point WallNow() const override;
    // The machine's zone, as it was when the clock was made.
    TimeZone LocalTimeZone() const override { return _zone; }

private:
    TimeZone _zone = TimeZone::System();
};

// Time that moves only when told; its local zone is UTC unless set.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(std::chrono::system_clock::time_point wallStart = {});

    double MonotonicSeconds() const override { return _monotonicSeconds; }
    std::chrono::system_clock::time_point WallNow() const override;
    TimeZone LocalTimeZone() const override { return _zone; }

    void SetTimeZone(TimeZone zone) { _zone = std::move(zone); }
    void Advance(double seconds);
    void SetWallTime(std::chrono::system_clock::time_point wallTime);

private:
    double _monotonicSeconds = 0.0;
    std::chrono::system_clock::time_point _wallStart;
    double _wallOffsetSeconds = 0.0;
    TimeZone _zone = TimeZone::Utc();
};

} // namespace engine
