/*
 * Reads, writes and deletes one id in the cloud saved game through the game service. Each
 * operation awaits Open first and works on the metadata it returns, so nothing is kept between
 * calls. An unsuccessful status is logged and reduced to a failure result.
 */
#include "savedata/SavedGameCommunicator.h"

#include "savedata/SavedGameIdentifier.h"

#include "framework/TamberLogger.h"

#include "engine/core/Clock.h"
#include "engine/serial/Utf16.h"

#include <cstdio>

namespace ostrel {
namespace {

void LogStatus(engine::SavedGameStatus status)
{
    TamberLogger::LogError(std::string("SavedGameRequestStatus: ") + engine::ToString(status));
}

} // namespace

std::string SavedGameCommunicator::Description()
{
    engine::LocalDateTime now = engine::Clock::Current()->LocalNow();
    // Twelve digits and the terminating null take 13 of the 16 characters. Zero padding keeps the
    // width fixed, with month 3 printed as 03, so the texts sort by time.
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d", now.year, now.month, now.day, now.hour, now.minute);
    return text;
}

engine::Task<std::optional<engine::SavedGameMetadata>> SavedGameCommunicator::Open()
{
    auto service = engine::GameService::Current();
    // The policy leaves the choice between conflicting copies to the service, which goes by the
    // longest playtime.
    auto opened = co_await service->Open(SavedGameIdentifier::Name(), engine::SavedGameConflictPolicy::LongestPlaytime);
    if (!opened.Succeeded()) {
        LogStatus(opened.status);
        co_return std::nullopt;
    }
    co_return std::move(opened.value);
}

engine::Task<std::pair<std::string, bool>> SavedGameCommunicator::ReadAppGlobalId()
{
    auto game = co_await Open();
    if (!game)
        co_return std::pair<std::string, bool>();
    auto service = engine::GameService::Current();
    auto read = co_await service->Read(*game);
    if (!read.Succeeded()) {
        LogStatus(read.status);
        co_return std::pair<std::string, bool>();
    }
    TamberLogger::Log("SavedGame Read");
    // The flag matters even for an empty id: with true the game was read and holds no id, with
    // false it could not be read.
    co_return std::pair<std::string, bool>(engine::serial::DecodeUtf16Le(read.value), true);
}

engine::Task<bool> SavedGameCommunicator::WriteAppGlobalId(std::string appGlobalId)
{
    // A stored empty id would read back just like a game that was never written, so it is refused
    // up front.
    if (appGlobalId.empty()) {
        TamberLogger::LogError("appGlobalId is null or empty");
        co_return false;
    }
    auto game = co_await Open();
    if (!game)
        co_return false;
    auto service = engine::GameService::Current();
    // The encoding has to match the decoding in ReadAppGlobalId, otherwise ids already stored come
    // back garbled.
    auto status = co_await service->Commit(*game, Description(), engine::serial::EncodeUtf16Le(appGlobalId));
    if (status != engine::SavedGameStatus::Success) {
        LogStatus(status);
        co_return false;
    }
    TamberLogger::Log("SavedGame Write");
    co_return true;
}

engine::Task<bool> SavedGameCommunicator::DeleteAppGlobalId()
{
    auto game = co_await Open();
    if (!game)
        co_return false;
    auto service = engine::GameService::Current();
    auto status = co_await service->Delete(*game);
    if (status != engine::SavedGameStatus::Success) {
        LogStatus(status);
        co_return false;
    }
    TamberLogger::Log("SavedGame Delete");
    co_return true;
}

} // namespace ostrel
