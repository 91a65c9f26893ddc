/*
 * Builds the master database from loaded bytes and keeps the newest one. LoadAsync reads an asset
 * through the resource loader, while LoadMasterDataFromRemote downloads the bytes and also saves
 * them. Both assign _database only after the new one is fully constructed, so bytes that cannot be
 * read leave the previous content in use.
 */
#include "masterdata/MasterManager.h"

#include "masterdata/MessagePackResolverInitializer.h"

#include "framework/Application.h"
#include "framework/DeferredAssetLoader.h"
#include "framework/TamberLogger.h"

#include "engine/assets/AssetLoadException.h"
#include "engine/assets/TextAsset.h"
#include "engine/async/FrameAwaitables.h"
#include "engine/io/WriteFileAtomically.h"
#include "engine/net/WebRequest.h"

#include <filesystem>
#include <stdexcept>
#include <utility>

namespace ostrel {
namespace {

// Not owning: points at the manager inside the latest live ScopedInstance, and is null outside any
// scope.
MasterManager* g_scopedInstance = nullptr;

} // namespace

MasterManager& MasterManager::Instance()
{
    static MasterManager instance;
    return g_scopedInstance ? *g_scopedInstance : instance;
}

// Remembers the instance it displaces so the destructor can restore it. Scopes must end in reverse
// order of creation, or the pointer would be left on a destroyed manager.
MasterManager::ScopedInstance::ScopedInstance() : _previous(std::exchange(g_scopedInstance, &_manager))
{
}

MasterManager::ScopedInstance::~ScopedInstance()
{
    g_scopedInstance = _previous;
}

void MasterManager::RegisterMessagePackResolver()
{
    MessagePackResolverInitializer::SetupMessagePackResolver();
}

std::string MasterManager::GetLocalMasterDataFileName(std::string_view dataVersion)
{
    return std::string(MasterDataFileName) + "_" + std::string(dataVersion);
}

// Version "12" gives a path ending in /Master/MasterData_12.bytes.
std::string MasterManager::GetLocalMasterDataPath(std::string_view dataVersion)
{
    return std::filesystem::current_path().string() + "/AddressableResources/Masters/Addressables/Master/"
        + GetLocalMasterDataFileName(dataVersion) + std::string(MasterDataExtension);
}

// Nothing is inserted between base and version, so the setting must bring its own separator: a
// base ending in "/" and version "12" end in "/12.bytes".
std::string MasterManager::GetRemoteMasterDataPath(const BuildSettings& settings, std::string_view dataVersion)
{
    return settings.Get("BaseMasterDataURI") + std::string(dataVersion) + std::string(MasterDataExtension);
}

std::string MasterManager::GetRemoteMasterDataPath(std::string_view dataVersion)
{
    return GetRemoteMasterDataPath(*BuildSettings::Current(), dataVersion);
}

std::string MasterManager::BaseMasterDataURI()
{
    return BuildSettings::Current()->Get("BaseMasterDataURI");
}

std::string MasterManager::CsvMasterDataDirectory()
{
    return std::filesystem::current_path().string() + "/Editor/Master/MasterData";
}

// The strings are taken by value so that the coroutine frame owns them across the wait.
engine::Task<bool> MasterManager::LoadMasterDataFromRemote(std::string localPath, std::string dataVersion)
{
    engine::net::WebRequest request("GET", GetRemoteMasterDataPath(dataVersion));
    request.SetTimeout(RemoteTimeoutSec);
    request.Send();
    // The captured reference stays valid during the wait because request lives in the coroutine
    // frame.
    auto done = [&request] { return request.IsDone(); };
    co_await engine::WaitUntil(done);
    if (request.Result() != engine::net::WebRequestResult::Success)
        co_return false;
    std::vector<uint8_t> bytes = request.TakeDownloadedBytes();
    // Built before saving, so bytes that are no master data throw here and never replace the file.
    _database = std::make_shared<const MemoryDatabase>(bytes);
    SaveMasterData(bytes, localPath);
    co_return true;
}

void MasterManager::SaveMasterData(std::span<const uint8_t> data, const std::string& path)
{
    engine::WriteFileAtomically(path, data);
}

// The version only selects the asset; it is not stored in _dataVersion.
engine::Task<bool> MasterManager::LoadAsync(std::string dataVersion)
{
    TamberLogger::Log("MasterManager : LoadDataVersion=" + dataVersion);
    // Runs on every load; an install after the first is refused and ignored.
    RegisterMessagePackResolver();
    std::string fileName = GetLocalMasterDataFileName(dataVersion);
    TamberLogger::Log("MasterDataをローカルから取得します: " + fileName);
    co_return co_await LoadMasterDataFromLocal(std::move(fileName));
}

engine::Task<bool> MasterManager::LoadMasterDataFromLocal(std::string fileName)
{
    // A copy keeps the loader alive across the wait below, even if SetResourceLoader replaces it
    // meanwhile. A loader set on this manager takes precedence over the application's.
    std::shared_ptr<IResourceLoader> resourceLoader = _resourceLoader;
    if (!resourceLoader)
        if (std::shared_ptr<Application> application = Application::Instance())
            resourceLoader = application->ResourceLoader();
    if (!resourceLoader)
        throw std::logic_error("MasterManager has no resource loader: the application has not started");
    // Version "12" asks for Master/MasterData_12, without the extension used in file paths.
    std::string address = "Master/" + fileName;
    // Disposed on every way out, which gives the asset back.
    DeferredAssetLoader<engine::TextAsset> loader(resourceLoader);
    loader.RequireAsset(address, true);
    std::shared_ptr<const engine::TextAsset> asset = co_await loader.LoadRequiredAssetAsync();
    if (!asset)
        throw engine::AssetLoadException(address, "The master data at \"" + address + "\" yielded no asset");
    // The database copies what it needs, so the asset may go once it is built.
    _database = std::make_shared<const MemoryDatabase>(asset->Bytes());
    co_return true;
}

} // namespace ostrel
