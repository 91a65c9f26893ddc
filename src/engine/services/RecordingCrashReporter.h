#pragma once

#include "engine/services/CrashReporter.h"

#include <optional>
#include <vector>

namespace engine {

// Remembers what the client asked of the crash reporter, started or not, for tests.
class RecordingCrashReporter final : public CrashReporter {
public:
    using CrashReporter::Notify;

    void Start(CrashReporterConfiguration started) override
    {
        ++startCount;
        if (!configuration)
            configuration = std::move(started);
    }
    bool IsStarted() const override { return configuration.has_value(); }
    void Notify(CrashReport report) override { reports.push_back(std::move(report)); }

    // The configuration of the first Start.
    std::optional<CrashReporterConfiguration> configuration;
    int startCount = 0;
    std::vector<CrashReport> reports;
};

} // namespace engine
