#pragma once

#include "engine/log/Log.h"

#include <string>
#include <vector>

namespace engine {

struct LogLine {
    LogLevel level;
    std::string message;

    bool operator==(const LogLine&) const = default;
};

// While alive, the log's lines at or above the given level are kept here instead of going
// to standard error. Captures nest; the outer one resumes when the inner one ends.
class LogCapture {
public:
    explicit LogCapture(LogLevel level = LogLevel::Debug);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    std::vector<std::string> Messages() const;

private:
    friend class LogSink;

    LogLevel _previousLevel;
    LogCapture* _previous;
    std::vector<LogLine> _lines;
};

} // namespace engine
