#pragma once

#include "engine/log/LogCapture.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/base_sink.h>

#include <mutex>

namespace engine {

// Where the log's lines go: standard error, or the innermost live capture.
class LogSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    // The process's logger, built once and kept to the end so that late lines still land.
    static spdlog::logger& Logger();
    static LogSink& Instance();

    void Push(LogCapture& capture);
    void Pop(LogCapture& capture);
    std::vector<LogLine> Lines(const LogCapture& capture);

private:
    void sink_it_(const spdlog::details::log_msg& message) override;
    void flush_() override;

    LogCapture* _capture = nullptr;
};

} // namespace engine
