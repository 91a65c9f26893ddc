/*
 * Serves assets from a map keyed by address and kind, with failures, delays and load counts kept
 * per address. LoadAsync counts the load, waits out its delay and only then looks for a failure or
 * an asset, so a change made while a load waits still affects it.
 */
#include "engine/assets/MemoryAssetProvider.h"

#include "engine/assets/AssetAddress.h"
#include "engine/async/FrameAwaitables.h"

#include <stdexcept>

namespace engine {

void MemoryAssetProvider::Add(const std::string& address, std::shared_ptr<Asset> asset)
{
    if (!asset)
        throw std::invalid_argument("cannot add a null asset at " + AssetAddress::Quote(address));
    // Read before the asset is moved into the map, because the kind is part of its key.
    AssetKind kind = asset->Kind();
    if (asset->Address().empty())
        asset->SetAddress(address);
    _assets[{address, kind}] = std::move(asset);
}

void MemoryAssetProvider::SetFailure(const std::string& address, std::string message)
{
    _failures[address] = std::move(message);
}

void MemoryAssetProvider::ClearFailure(const std::string& address)
{
    _failures.erase(address);
}

void MemoryAssetProvider::SetDelayFrames(const std::string& address, int frames)
{
    _delayFrames[address] = frames;
}

int MemoryAssetProvider::LoadCount(const std::string& address) const
{
    auto found = _loadCounts.find(address);
    return found == _loadCounts.end() ? 0 : found->second;
}

bool MemoryAssetProvider::Contains(const std::string& address, AssetKind kind) const
{
    // An address set to fail counts as held for any kind, so that its load reaches LoadAsync and
    // fails with the chosen message.
    return _failures.count(address) != 0 || _assets.count({address, kind}) != 0;
}

int MemoryAssetProvider::DelayFramesOf(const std::string& address) const
{
    auto found = _delayFrames.find(address);
    return found == _delayFrames.end() ? _defaultDelayFrames : found->second;
}

Task<std::shared_ptr<Asset>> MemoryAssetProvider::LoadAsync(FrameLoop& loop, const std::string& address, AssetKind kind)
{
    // The address is copied: the caller's string need not outlive the first suspension.
    std::string name = address;
    // Counted before the wait, so loads that fail later are included.
    ++_loadCounts[name];
    if (int frames = DelayFramesOf(name); frames > 0)
        co_await DelayFrame(loop, frames);
    // Looked up before the asset, so a failure hides an asset stored at the same address.
    if (auto failure = _failures.find(name); failure != _failures.end())
        throw std::runtime_error(failure->second);
    auto found = _assets.find({name, kind});
    if (found == _assets.end())
        throw std::runtime_error(std::string("no ") + AssetKindName(kind) + " at " + AssetAddress::Quote(name));
    co_return found->second;
}

} // namespace engine
