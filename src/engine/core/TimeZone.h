#pragma once

#include "engine/core/LocalDateTime.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace engine {

// A time zone of the tz database by its id ("Asia/Tokyo", "Europe/Berlin", "UTC"), with its
// daylight-saving history, for turning instants into the calendar the player lives by and back.
class TimeZone {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    // Throws std::invalid_argument for an id the database does not know.
    explicit TimeZone(std::string id);

    static TimeZone Utc() { return TimeZone("UTC"); }
    // The zone this machine is set to; UTC when it cannot be told.
    static TimeZone System();

    const std::string& Id() const { return _id; }

    LocalDateTime ToLocal(TimePoint instant) const;
    // The instant at which this zone's clocks show the wall time. A time that a shift forward
    // skips names the instant of the shift; a time that a shift back repeats names the first
    // of its two instants.
    TimePoint ToInstant(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second) const;
    TimePoint ToInstant(const LocalDateTime& local) const
    {
        return ToInstant(local.year, local.month, local.day, local.hour, local.minute, local.second);
    }
    // 00:00 of the calendar day after the one the instant falls on; where a shift skips that
    // midnight, the moment the new day begins.
    LocalDateTime NextMidnight(TimePoint instant) const;

    bool operator==(const TimeZone&) const = default;

private:
    std::string _id;
};

} // namespace engine
