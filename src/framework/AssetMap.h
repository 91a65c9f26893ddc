#pragma once

#include "framework/IAssetMap.h"
#include "framework/IAssetRequestHandler.h"
#include "framework/IResourceLoader.h"
#include "framework/PendingLoad.h"

#include "engine/async/Task.h"
#include "engine/rx/IDisposable.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace ostrel {

// A screen's assets, keyed by address: declared with RequireAsset, awaited together with
// LoadAllRequestsAsync, read with GetAsset, and released all at once by Dispose. The map owns
// every asset it loaded; nobody else releases them. An address holds one asset, of the kind it
// was first required as.
class AssetMap final : public engine::IDisposable, public IAssetRequestHandler, public IAssetMap {
public:
    // With beginLoadRequestsImmediately each load starts when it is required; without, it
    // waits for LoadAllRequestsAsync.
    explicit AssetMap(std::shared_ptr<IResourceLoader> loader, bool beginLoadRequestsImmediately = true);
    ~AssetMap() override;
    AssetMap(const AssetMap&) = delete;
    AssetMap& operator=(const AssetMap&) = delete;

    // Releases every asset and ends every load; the map can be used again afterwards.
    void Dispose() override { Clear(); }

    using IAssetRequestHandler::RequireAsset;
    void RequireAsset(engine::AssetKind kind, const std::string& path) override;
    std::shared_ptr<const engine::Asset> FindAsset(const std::string& path) const override;

    // Starts the queued loads, then completes when every load in flight has ended; fails with
    // the first failure. A failed load stays recorded, so every later call fails again until
    // Cancel, Clear or Dispose.
    engine::Task<void> LoadAllRequestsAsync();

    // Forgets the queued requests and cancels the loads in flight; loaded assets stay.
    void Cancel();
    // Cancel, then release every loaded asset.
    void Clear();

    bool IsLoading(const std::string& path) const { return _tasks.find(path) != _tasks.end(); }
    bool IsLoaded(const std::string& path) const { return _assets.find(path) != _assets.end(); }

private:
    void Load(engine::AssetKind kind, const std::string& path);
    // Touches the map only while its load has not been cancelled: the map cancels every load
    // it lets go, the destructor included.
    engine::Task<void> LoadCore(std::shared_ptr<PendingLoad> load, engine::AssetKind kind, std::string path);

    std::shared_ptr<IResourceLoader> _loader;
    bool _beginLoadRequestsImmediately;
    std::map<std::string, engine::AssetKind, std::less<>> _requests;
    std::map<std::string, std::shared_ptr<PendingLoad>, std::less<>> _tasks;
    std::map<std::string, std::shared_ptr<const engine::Asset>, std::less<>> _assets;
};

} // namespace ostrel
