#pragma once

#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error, Off };

// The engine's one diagnostic log, shared by the whole process. Lines below the level are
// dropped; the level starts at Warning in a debug build and Off in a release build, which
// is also the switch that turns the engine's logging off.
class Log {
public:
    static void Write(LogLevel level, std::string_view message);
    static void Debug(std::string_view message) { Write(LogLevel::Debug, message); }
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }

    static LogLevel Level();
    static void SetLevel(LogLevel level);
    // Whether a line at this level would be written; lets a caller skip building it.
    static bool Enabled(LogLevel level);
};

} // namespace engine
