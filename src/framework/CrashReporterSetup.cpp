/*
 * Builds the crash reporter's configuration from build settings, fixed limits and the user's
 * identity, then starts the reporter with it. Configuration relies on UserId for the identity and
 * on ReleaseStage for the stage.
 */
#include "framework/CrashReporterSetup.h"

#include "framework/BuildSettings.h"

#include "engine/serial/Sha256.h"

namespace ostrel {

engine::CrashReporterConfiguration CrashReporterSetup::Configuration(
    const BuildSettings& settings, std::string_view clientId, const std::string& trackingId)
{
    engine::CrashReporterConfiguration configuration;
    configuration.apiKey = settings.Get("CrashReporterApiKey");
    configuration.autoDetectErrors = true;
    configuration.autoTrackSessions = true;
    configuration.secondsPerUniqueReport = SecondsPerUniqueReport;
    configuration.notifyLevel = engine::CrashSeverity::Error;
    configuration.appVersion = settings.Get("ApplicationVersion");
    configuration.releaseStage = ReleaseStage();
    configuration.maximumBreadcrumbs = MaximumBreadcrumbs;
    configuration.scriptingBackend = settings.Get("CrashReporterScriptingBackend");
    configuration.scriptingRuntime = settings.Get("CrashReporterScriptingRuntime");
    configuration.apiCompatibilityLevel = settings.Get("CrashReporterApiCompatibilityLevel");
    // The tracking id is passed in the second place whichever id UserId chooses for the first.
    configuration.user = {UserId(settings, clientId, trackingId), trackingId, std::nullopt};
    return configuration;
}

void CrashReporterSetup::Initialize(engine::CrashReporter& reporter, const BuildSettings& settings,
    std::string_view clientId, const std::string& trackingId)
{
    reporter.Start(Configuration(settings, clientId, trackingId));
}

std::string CrashReporterSetup::UserId(
    const BuildSettings& settings, std::string_view clientId, const std::string& trackingId)
{
    // The match is exact: any other value, such as "trackingid", selects the hash.
    if (settings.Get("CrashReporterUser") == "TrackingId")
        return trackingId;
    // The same client id gives the same digest, so one client's reports still share a user.
    return engine::serial::Sha256::HexDigest(clientId);
}

const char* CrashReporterSetup::ReleaseStage()
{
#ifdef NDEBUG
    // Chosen at compile time by NDEBUG alone; an optimised build without that macro reports
    // "development".
    return "production";
#else
    return "development";
#endif
}

} // namespace ostrel
