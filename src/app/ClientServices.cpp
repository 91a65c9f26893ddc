/*
 * Sets up the services the client uses by installing one implementation behind each engine service
 * type. Those that take a path get the data folder itself or a fixed name inside it, so their
 * files stay together under the folder the caller chose. The application's identifier and version
 * come from the current build settings.
 */
#include "app/ClientServices.h"

#include "savedata/SaveDataSoundVolumes.h"

#include "framework/BuildSettings.h"

#include "engine/services/ApplicationInfo.h"
#include "engine/services/CrashReporter.h"
#include "engine/services/FileClipboard.h"
#include "engine/services/FileLocalNotifications.h"
#include "engine/services/FilePreferenceStore.h"
#include "engine/services/FolderGameService.h"
#include "engine/services/LocalAttributionService.h"
#include "engine/services/LocalCrashReporter.h"
#include "engine/services/LocalRewardedAdService.h"
#include "engine/services/OutboxShareSheet.h"

#include <memory>

namespace ostrel {

void ClientServices::Install(const std::filesystem::path& dataFolder)
{
    // Creates missing parent folders too and accepts a folder that already exists. On failure it
    // throws before anything is installed.
    std::filesystem::create_directories(dataFolder);
    const auto settings = BuildSettings::Current();
    engine::ApplicationInfo::Install(std::make_shared<engine::FixedApplicationInfo>(
        settings->Get("ApplicationId"), settings->Get("ApplicationVersion"), dataFolder));
    engine::PreferenceStore::Install(std::make_shared<engine::FilePreferenceStore>(dataFolder));
    engine::LocalNotifications::Install(
        std::make_shared<engine::FileLocalNotifications>(dataFolder / "notifications.json"));
    engine::ShareSheet::Install(std::make_shared<engine::OutboxShareSheet>(dataFolder / "outbox"));
    engine::AttributionService::Install(
        std::make_shared<engine::LocalAttributionService>(dataFolder / "attribution.log"));
    engine::CrashReporter::Install(std::make_shared<engine::LocalCrashReporter>(dataFolder / "crashes"));
    engine::GameService::Install(std::make_shared<engine::FolderGameService>(dataFolder / "cloud", true));
    engine::Clipboard::Install(std::make_shared<engine::FileClipboard>(dataFolder / "clipboard.txt"));
    // The one engine service here that is given neither a path nor a setting.
    engine::RewardedAdService::Install(std::make_shared<engine::LocalRewardedAdService>());
    SaveDataSoundVolumes::Install();
}

} // namespace ostrel
