#pragma once

#include "engine/services/CrashReporter.h"

#include <string>
#include <string_view>

namespace ostrel {

class BuildSettings;

// Configures and starts the crash reporter once the client id is known. The reporter's user is
// never the client id itself, which alone obtains an auth token: it is a one-way hash of it,
// or the tracking id when the build's "CrashReporterUser" setting says so.
class CrashReporterSetup {
public:
    CrashReporterSetup() = delete;

    static constexpr double SecondsPerUniqueReport = 5.0;
    static constexpr int MaximumBreadcrumbs = 25;

    static engine::CrashReporterConfiguration Configuration(
        const BuildSettings& settings, std::string_view clientId, const std::string& trackingId);
    static void Initialize(engine::CrashReporter& reporter, const BuildSettings& settings, std::string_view clientId,
        const std::string& trackingId);

    static std::string UserId(const BuildSettings& settings, std::string_view clientId, const std::string& trackingId);
    // "development" in a debug build, else "production".
    static const char* ReleaseStage();
};

} // namespace ostrel
