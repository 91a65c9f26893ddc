#pragma once

#include <exception>
#include <string_view>

namespace ostrel {

// The client's logging entry. It writes to the engine's log, which a shipped build keeps
// switched off, so nothing reaches any output there; tests read it with a LogCapture.
class TamberLogger {
public:
    TamberLogger() = delete;

    static void Log(std::string_view message);
    static void LogError(std::string_view message);
    // The exception's text.
    static void LogError(const std::exception& error);
    static void LogError(const std::exception_ptr& error);
};

} // namespace ostrel
