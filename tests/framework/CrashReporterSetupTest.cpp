/*
 * Checks what the crash reporter is started with and which user id it is given. A recording
 * reporter keeps the configuration for reading back, and the expected keys come from the same
 * settings file as the ones under test.
 */
#include "framework/CrashReporterSetup.h"
#include "framework/BuildSettings.h"

#include "engine/services/RecordingCrashReporter.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

// The two ids differ, so a mix-up between them shows in the checks.
constexpr const char* ClientId = "6f1c2a4e-9b7d-4c3e-8a21-0d5f7e9b1c33";
constexpr const char* Tracking = "0b8e3f5a-1c2d-4e6f-9a7b-3c5d7e9f1a2b";

TEST(CrashReporterSetupTest, StartsTheReporterWithTheBuildsConfiguration)
{
    BuildSettings settings = BuildSettings::Load(OSTREL_SETTINGS_FILE);
    engine::RecordingCrashReporter reporter;
    CrashReporterSetup::Initialize(reporter, settings, ClientId, Tracking);
    // Must stop the test on failure, since the configuration is dereferenced next.
    ASSERT_TRUE(reporter.IsStarted());
    const auto& configuration = *reporter.configuration;
    EXPECT_EQ(configuration.apiKey, settings.Get("CrashReporterApiKey"));
    EXPECT_TRUE(configuration.autoDetectErrors);
    EXPECT_TRUE(configuration.autoTrackSessions);
    EXPECT_EQ(configuration.secondsPerUniqueReport, 5.0);
    EXPECT_EQ(configuration.notifyLevel, engine::CrashSeverity::Error);
    EXPECT_EQ(configuration.appVersion, "0.1.0");
    EXPECT_EQ(configuration.releaseStage, CrashReporterSetup::ReleaseStage());
    EXPECT_EQ(configuration.maximumBreadcrumbs, 25);
    EXPECT_EQ(configuration.scriptingRuntime, settings.Get("CrashReporterScriptingRuntime"));
    // The tracking id goes into the email field, and the name stays unset.
    EXPECT_EQ(configuration.user.email, Tracking);
    EXPECT_EQ(configuration.user.name, std::nullopt);
}

TEST(CrashReporterSetupTest, TheUserIsNeverTheClientId)
{
    BuildSettings settings = BuildSettings::Load(OSTREL_SETTINGS_FILE);
    std::string hashed = CrashReporterSetup::UserId(settings, ClientId, Tracking);
    EXPECT_EQ(hashed.size(), 64u);
    EXPECT_EQ(hashed.find(ClientId), std::string::npos);
    // Only the client id decides the hash: another tracking id gives the same result, another
    // client a different one.
    EXPECT_EQ(hashed, CrashReporterSetup::UserId(settings, ClientId, "another tracking id")) << "stable per client";
    EXPECT_NE(hashed, CrashReporterSetup::UserId(settings, "another client", Tracking));

    // With this setting the same call returns the tracking id as it is, without hashing.
    settings.Override("CrashReporterUser", "TrackingId");
    EXPECT_EQ(CrashReporterSetup::UserId(settings, ClientId, Tracking), Tracking);
}

} // namespace
} // namespace ostrel
