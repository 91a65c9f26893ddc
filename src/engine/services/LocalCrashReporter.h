#pragma once

#include "engine/services/CrashReporter.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace engine {

// Crash reports as files in a folder of the user's data, one JSON file per report (and one
// per session when sessions are tracked), readable by the user alone. Reports before Start
// are dropped; a folder holding MaximumFiles files takes no more, so a fault in a loop cannot
// fill the disk. A report that cannot be written is logged as a warning and lost. With
// automatic detection, the faults of tasks nobody observed are reported too, for as long as
// the reporter lives.
class LocalCrashReporter final : public CrashReporter {
public:
    static constexpr int MaximumFiles = 100;

    explicit LocalCrashReporter(std::filesystem::path directory);
    ~LocalCrashReporter() override;
    LocalCrashReporter(const LocalCrashReporter&) = delete;
    LocalCrashReporter& operator=(const LocalCrashReporter&) = delete;

    using CrashReporter::Notify;
    void Start(CrashReporterConfiguration configuration) override;
    bool IsStarted() const override { return _configuration.has_value(); }
    void Notify(CrashReport report) override;

    const std::filesystem::path& Directory() const { return _directory; }

private:
    void Write(const std::string& kind, const std::string& json);

    std::filesystem::path _directory;
    std::optional<CrashReporterConfiguration> _configuration;
    // When each error class and message was last reported, on the monotonic clock.
    std::map<std::string, double> _lastReported;
    int _files = 0;
    int _nextNumber = 1;
    bool _handlesFaults = false;
};

} // namespace engine
