#pragma once

#include "framework/IResourceLoader.h"

namespace engine {
class AssetSystem;
}

namespace ostrel {

// The client's loader: the engine's asset catalog of the application's frame loop.
class AddressableResourceLoader final : public IResourceLoader {
public:
    explicit AddressableResourceLoader(engine::AssetSystem& assets) : _assets(assets) { }

    engine::Task<std::shared_ptr<engine::Asset>> LoadAssetAsync(
        std::string path, engine::AssetKind kind, engine::CancellationToken token) override;
    void Release(const std::shared_ptr<const engine::Asset>& asset) override;

private:
    engine::AssetSystem& _assets;
};

} // namespace ostrel
