/*
 * Sends a log line either to the innermost capture or, formatted, to standard error. Captures form
 * a linked list through _previous, with _capture as its head; the sink only borrows them, so a
 * capture has to be popped before it is gone. The mutex inherited from base_sink guards both the
 * list and the captured lines.
 */
#include "engine/log/LogSink.h"

#include <cstdio>
#include <memory>

namespace engine {
namespace {

LogLevel FromSpdlog(spdlog::level::level_enum level)
{
    switch (level) {
    case spdlog::level::trace:
    case spdlog::level::debug:
        return LogLevel::Debug;
    case spdlog::level::info:
        return LogLevel::Info;
    case spdlog::level::warn:
        return LogLevel::Warning;
    case spdlog::level::err:
    case spdlog::level::critical:
        return LogLevel::Error;
    default:
        return LogLevel::Off;
    }
}

} // namespace

LogSink& LogSink::Instance()
{
    static LogSink* sink = [] {
        auto* created = new LogSink;
        created->set_pattern("%l: %v");
        return created;
    }();
    return *sink;
}

spdlog::logger& LogSink::Logger()
{
    // A non-owning handle: the sink, like the logger, outlives every static that may log.
    static spdlog::logger* logger = [] {
        auto* created = new spdlog::logger("engine", std::shared_ptr<spdlog::sinks::sink>(&Instance(), [](auto*) {}));
        // Silent in a release build until someone asks for the log.
#ifdef NDEBUG
        created->set_level(spdlog::level::off);
#else
        created->set_level(spdlog::level::warn);
#endif
        return created;
    }();
    return *logger;
}

void LogSink::Push(LogCapture& capture)
{
    std::lock_guard lock(mutex_);
    capture._previous = _capture;
    _capture = &capture;
}

void LogSink::Pop(LogCapture& capture)
{
    std::lock_guard lock(mutex_);
    // Walking the links rather than the captures lets the head and a middle entry be unlinked
    // alike, so captures may end in any order. With C, B, A from the head, popping B makes C point
    // to A.
    for (LogCapture** link = &_capture; *link; link = &(*link)->_previous) {
        if (*link == &capture) {
            *link = capture._previous;
            return;
        }
    }
}

std::vector<LogLine> LogSink::Lines(const LogCapture& capture)
{
    std::lock_guard lock(mutex_);
    // The copy is made under the lock, as another thread may be appending.
    return capture._lines;
}

// base_sink calls this with mutex_ already held; locking it again here would deadlock.
void LogSink::sink_it_(const spdlog::details::log_msg& message)
{
    if (_capture) {
        _capture->_lines.push_back(
            {FromSpdlog(message.level), std::string(message.payload.data(), message.payload.size())});
        return;
    }
    spdlog::memory_buf_t formatted;
    formatter_->format(message, formatted);
    std::fwrite(formatted.data(), 1, formatted.size(), stderr);
}

void LogSink::flush_()
{
    std::fflush(stderr);
}

} // namespace engine
