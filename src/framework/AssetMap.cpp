/*
 * Loads assets by path and owns them until they are released together. A path moves from the queue
 * to the loads in flight and, on success, to the loaded assets; Load records it and LoadCore
 * finishes it. Cancelling leaves a late asset to its own load, which releases it without touching
 * the map.
 */
#include "framework/AssetMap.h"

#include "engine/async/WhenAll.h"

#include <stdexcept>
#include <utility>
#include <vector>

namespace ostrel {

AssetMap::AssetMap(std::shared_ptr<IResourceLoader> loader, bool beginLoadRequestsImmediately)
    : _loader(std::move(loader)), _beginLoadRequestsImmediately(beginLoadRequestsImmediately)
{
    if (!_loader)
        throw std::invalid_argument("AssetMap needs a resource loader");
}

AssetMap::~AssetMap()
{
    Clear();
}

void AssetMap::RequireAsset(engine::AssetKind kind, const std::string& path)
{
    // A failed load stays recorded and counts as loading, so requiring its path again does nothing
    // until Cancel or Clear.
    if (IsLoading(path) || IsLoaded(path))
        return;
    if (_beginLoadRequestsImmediately)
        Load(kind, path);
    else
        _requests[path] = kind;
}

std::shared_ptr<const engine::Asset> AssetMap::FindAsset(const std::string& path) const
{
    auto found = _assets.find(path);
    return found == _assets.end() ? nullptr : found->second;
}

void AssetMap::Load(engine::AssetKind kind, const std::string& path)
{
    // Recorded before it starts, so that a load failing at once is recorded like any other;
    // one succeeding at once takes itself out again.
    auto load = std::make_shared<PendingLoad>();
    _tasks[path] = load;
    LoadCore(std::move(load), kind, path).Forget();
}

engine::Task<void> AssetMap::LoadCore(std::shared_ptr<PendingLoad> load, engine::AssetKind kind, std::string path)
{
    // Kept locally because the map may be destroyed during the wait, and a late asset must still
    // be released.
    std::shared_ptr<IResourceLoader> loader = _loader;
    std::shared_ptr<engine::Asset> asset;
    try {
        asset = co_await loader->LoadAssetAsync(path, kind, load->Token());
    } catch (...) {
        load->Finish(std::current_exception());
        co_return;
    }
    if (load->IsCancellationRequested()) {
        // Nobody owns an asset that arrives for a load the map let go.
        if (asset)
            loader->Release(asset);
        load->Finish(std::make_exception_ptr(engine::OperationCanceledException()));
        co_return;
    }
    if (auto entry = _tasks.find(path); entry != _tasks.end() && entry->second == load)
        _tasks.erase(entry);
    // Stored before Finish, so a waiter it resumes can already find the asset.
    _assets[path] = std::move(asset);
    load->Finish(nullptr);
}

engine::Task<void> AssetMap::LoadAllRequestsAsync()
{
    auto requests = std::exchange(_requests, {});
    for (const auto& [path, kind] : requests)
        if (!IsLoading(path) && !IsLoaded(path))
            Load(kind, path);
    // Gathered before the wait, so a load required later is not part of this call; earlier
    // failures still recorded are.
    std::vector<engine::Task<void>> waits;
    waits.reserve(_tasks.size());
    for (const auto& [path, load] : _tasks)
        waits.push_back(load->WaitAsync());
    co_await engine::WhenAll(std::move(waits));
}

void AssetMap::Cancel()
{
    _requests.clear();
    // Cancelling may resume waiters, who may use the map again.
    auto loads = std::exchange(_tasks, {});
    for (auto& [path, load] : loads)
        load->Cancel();
}

void AssetMap::Clear()
{
    // Cancelling first makes a load still running release its asset itself instead of adding it to
    // the emptied map.
    Cancel();
    auto assets = std::exchange(_assets, {});
    for (const auto& [path, asset] : assets)
        _loader->Release(asset);
}

} // namespace ostrel
