/*
 * Registers with the sink for the object's lifetime and puts the previous log level back at the
 * end. Lines are read through the sink, whose mutex guards them while other threads log.
 */
#include "engine/log/LogCapture.h"

#include "engine/log/LogSink.h"

namespace engine {

LogCapture::LogCapture(LogLevel level) : _previousLevel(Log::Level()), _previous(nullptr)
{
    LogSink::Instance().Push(*this);
    Log::SetLevel(level);
}

LogCapture::~LogCapture()
{
    Log::SetLevel(_previousLevel);
    LogSink::Instance().Pop(*this);
}

std::vector<LogLine> LogCapture::Lines() const
{
    return LogSink::Instance().Lines(*this);
}

std::vector<std::string> LogCapture::Messages() const
{
    std::vector<std::string> messages;
    for (LogLine& line : Lines())
        messages.push_back(std::move(line.message));
    return messages;
}

} // namespace engine
