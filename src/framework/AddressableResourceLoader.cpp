/*
 * Adapts the loader interface to an asset system held by reference, passing loads and releases
 * straight on, so that system must outlive the loader.
 */
#include "framework/AddressableResourceLoader.h"

#include "engine/assets/AssetSystem.h"

namespace ostrel {

engine::Task<std::shared_ptr<engine::Asset>> AddressableResourceLoader::LoadAssetAsync(
    std::string path, engine::AssetKind kind, engine::CancellationToken token)
{
    return _assets.LoadAsset(std::move(path), kind, std::move(token));
}

void AddressableResourceLoader::Release(const std::shared_ptr<const engine::Asset>& asset)
{
    _assets.Release(asset);
}

} // namespace ostrel
