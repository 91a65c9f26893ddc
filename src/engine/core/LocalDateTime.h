#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A calendar date and wall-clock time as a zone shows it, with that zone's offset from UTC at
// that moment (daylight saving included).
struct LocalDateTime {
    int32_t year = 1970;
    int32_t month = 1;
    int32_t day = 1;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t utcOffsetSeconds = 0;

    bool SameDate(const LocalDateTime& other) const
    {
        return year == other.year && month == other.month && day == other.day;
    }
    // The moment this names, by its own offset.
    std::chrono::system_clock::time_point Instant() const;
    // "2024-03-31T00:00:00+02:00".
    std::string ToIsoString() const;
    // The form ToIsoString writes; none for any other text or an impossible date or time.
    static std::optional<LocalDateTime> FromIsoString(std::string_view text);

    bool operator==(const LocalDateTime&) const = default;
};

} // namespace engine
