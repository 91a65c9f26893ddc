/*
 * Converts a local date and time with its UTC offset to an instant, and to and from fixed-width
 * ISO text.
 */
#include "engine/core/LocalDateTime.h"

#include <cstdio>

namespace engine {

std::chrono::system_clock::time_point LocalDateTime::Instant() const
{
    using namespace std::chrono;
    sys_days date
        = year_month_day(std::chrono::year(year), std::chrono::month(unsigned(month)), std::chrono::day(unsigned(day)));
    // Local time is UTC plus the offset, so the offset is subtracted: 01:30 at 7200 is 23:30 UTC
    // the day before.
    return time_point_cast<system_clock::duration>(
        date + hours(hour) + minutes(minute) + seconds(second) - seconds(utcOffsetSeconds));
}

std::string LocalDateTime::ToIsoString() const
{
    // The sign is printed apart, so the parts come from the magnitude: -19800 gives 19800, then 5
    // and 330 % 60 = 30, printed as -05:30.
    int32_t offset = utcOffsetSeconds < 0 ? -utcOffsetSeconds : utcOffsetSeconds;
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", year, month, day, hour, minute, second,
        utcOffsetSeconds < 0 ? '-' : '+', offset / 3600, offset / 60 % 60);
    return text;
}

std::optional<LocalDateTime> LocalDateTime::FromIsoString(std::string_view text)
{
    if (text.size() != 25)
        return std::nullopt;
    std::string copy(text);
    LocalDateTime local;
    char sign = 0;
    int offsetHours = 0;
    int offsetMinutes = 0;
    // Filled by %n, which doesn't count among the nine conversions; comparing it with 25 rejects
    // text left over after the last field.
    int consumed = 0;
    if (std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%2d:%2d%n", &local.year, &local.month, &local.day,
            &local.hour, &local.minute, &local.second, &sign, &offsetHours, &offsetMinutes, &consumed)
            != 9
        || consumed != 25 || (sign != '+' && sign != '-'))
        return std::nullopt;
    using namespace std::chrono;
    // A %2d field also accepts a sign, as in -5, so lower bounds are checked too; ok() rejects
    // dates such as 30 February.
    bool valid = year_month_day(std::chrono::year(local.year), std::chrono::month(unsigned(local.month)),
                     std::chrono::day(unsigned(local.day)))
                     .ok()
        && local.hour >= 0 && local.hour < 24 && local.minute >= 0 && local.minute < 60 && local.second >= 0
        && local.second < 60 && offsetHours >= 0 && offsetHours < 24 && offsetMinutes >= 0 && offsetMinutes < 60;
    if (!valid)
        return std::nullopt;
    local.utcOffsetSeconds = (sign == '-' ? -1 : 1) * (offsetHours * 3600 + offsetMinutes * 60);
    return local;
}

} // namespace engine
