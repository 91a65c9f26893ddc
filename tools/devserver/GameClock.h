#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace devserver {

// The server's calendar is the machine's local time.
inline std::tm LocalTime(double now)
{
    std::time_t seconds = static_cast<std::time_t>(now);
    std::tm local {};
    localtime_r(&seconds, &local);
    return local;
}

// The local date as yyyymmdd.
inline int64_t Day(double now)
{
    std::tm local = LocalTime(now);
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

// ISO 8601 with the UTC offset, as "current_time" and the recovery times carry it.
inline std::string TimeText(double now)
{
    std::tm local = LocalTime(now);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
    return text;
}

} // namespace devserver
