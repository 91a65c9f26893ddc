#include "masterdata/MasterManager.h"

#include "masterdata/MessagePackResolverInitializer.h"

#include "engine/assets/AssetLoadException.h"
#include "engine/assets/AssetSystem.h"
#include "engine/assets/TextAsset.h"
#include "engine/log/Log.h"

#include <filesystem>

namespace ostrel {
namespace {

// Gives the asset back on every way out of the load, failures included.
class AssetReference {
public:
    AssetReference(engine::AssetSystem& assets, std::shared_ptr<const engine::Asset> asset)
        : _assets(assets), _asset(std::move(asset))
    {
    }
    ~AssetReference()
    {
        if (_asset) {
            _assets.Release(_asset);
        }
    }
    AssetReference(const AssetReference&) = delete;
    AssetReference& operator=(const AssetReference&) = delete;

private:
    engine::AssetSystem& _assets;
    std::shared_ptr<const engine::Asset> _asset;
};

} // namespace

MasterManager& MasterManager::Instance()
{
    static MasterManager instance;
    return instance;
}

void MasterManager::RegisterMessagePackResolver()
{
    MessagePackResolverInitializer::SetupMessagePackResolver();
}

std::string MasterManager::GetLocalMasterDataFileName(std::string_view dataVersion)
{
    return std::string(MasterDataFileName) + "_" + std::string(dataVersion);
}

std::string MasterManager::GetLocalMasterDataPath(std::string_view dataVersion)
{
    return std::filesystem::current_path().string() + "/AddressableResources/Masters/Addressables/Master/"
        + GetLocalMasterDataFileName(dataVersion) + std::string(MasterDataExtension);
}

engine::Task<bool> MasterManager::LoadAsync(std::string dataVersion)
{
    engine::Log::Info("MasterManager : LoadDataVersion=" + dataVersion);
    RegisterMessagePackResolver();
    std::string fileName = GetLocalMasterDataFileName(dataVersion);
    engine::Log::Info("MasterDataをローカルから取得します: " + fileName);
    co_return co_await LoadMasterDataFromLocal(std::move(fileName));
}

engine::Task<bool> MasterManager::LoadMasterDataFromLocal(std::string fileName)
{
    std::string address = "Master/" + fileName;
    engine::AssetSystem& assets = engine::AssetSystem::Current();
    std::shared_ptr<engine::TextAsset> asset = co_await assets.Load<engine::TextAsset>(address);
    AssetReference reference(assets, asset);
    if (!asset) {
        throw engine::AssetLoadException(address, "The master data at \"" + address + "\" yielded no asset");
    }
    // The database copies what it needs, so the asset may go once it is built.
    _database = std::make_shared<const MemoryDatabase>(asset->Bytes());
    co_return true;
}

} // namespace ostrel
