/*
 * Translates the engine's log levels to spdlog's and passes calls on to the one logger that
 * LogSink hands out. The threshold is kept in that logger alone, so there is no second copy to
 * hold in step.
 */
#include "engine/log/Log.h"

#include "engine/log/LogSink.h"

namespace engine {
namespace {

spdlog::level::level_enum ToSpdlog(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug:
        return spdlog::level::debug;
    case LogLevel::Info:
        return spdlog::level::info;
    case LogLevel::Warning:
        return spdlog::level::warn;
    case LogLevel::Error:
        return spdlog::level::err;
    case LogLevel::Off:
        break;
    }
    return spdlog::level::off;
}

} // namespace

void Log::Write(LogLevel level, std::string_view message)
{
    // spdlog ranks off above its other levels, so a line at off would pass the threshold.
    if (level == LogLevel::Off)
        return;
    LogSink::Logger().log(ToSpdlog(level), spdlog::string_view_t(message.data(), message.size()));
}

LogLevel Log::Level()
{
    // Tried from the lowest up, the first enabled level is the threshold: with warn set, Debug and
    // Info fail and Warning is returned.
    for (LogLevel level : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error}) {
        if (Enabled(level))
            return level;
    }
    return LogLevel::Off;
}

void Log::SetLevel(LogLevel level)
{
    LogSink::Logger().set_level(ToSpdlog(level));
}

bool Log::Enabled(LogLevel level)
{
    return level != LogLevel::Off && LogSink::Logger().should_log(ToSpdlog(level));
}

} // namespace engine
