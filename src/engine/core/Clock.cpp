/*
 * Holds the process-wide clock in one shared pointer, made on first use and read or replaced under
 * one mutex, and implements the real and the virtual clock. The real one reads the standard clocks
 * at each call. The virtual one derives wall time from a start plus an offset that Advance moves.
 */
#include "engine/core/Clock.h"

#include <mutex>

namespace engine {

namespace {

std::mutex& ClockMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<Clock>& InstalledClock()
{
    static std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    return clock;
}

} // namespace

std::shared_ptr<Clock> Clock::Current()
{
    std::lock_guard lock(ClockMutex());
    return InstalledClock();
}

std::shared_ptr<Clock> Clock::Install(std::shared_ptr<Clock> clock)
{
    std::lock_guard lock(ClockMutex());
    if (!clock)
        clock = std::make_shared<SystemClock>();
    // The swap leaves the previous clock in the parameter. Null was replaced beforehand, so
    // Current has a clock to return.
    std::swap(InstalledClock(), clock);
    return clock;
}

double SystemClock::MonotonicSeconds() const
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::chrono::system_clock::time_point SystemClock::WallNow() const
{
    return std::chrono::system_clock::now();
}

VirtualClock::VirtualClock(std::chrono::system_clock::time_point wallStart) : _wallStart(wallStart)
{
}

std::chrono::system_clock::time_point VirtualClock::WallNow() const
{
    using namespace std::chrono;
    return _wallStart + duration_cast<system_clock::duration>(duration<double>(_wallOffsetSeconds));
}

void VirtualClock::Advance(double seconds)
{
    _monotonicSeconds += seconds;
    _wallOffsetSeconds += seconds;
}

void VirtualClock::SetWallTime(std::chrono::system_clock::time_point wallTime)
{
    // Dropping the offset makes wall time exactly this value; monotonic seconds keep their count.
    _wallStart = wallTime;
    _wallOffsetSeconds = 0.0;
}

} // namespace engine
