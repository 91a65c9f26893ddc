#pragma once

#include "engine/assets/AssetProvider.h"

#include <concepts>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace engine {

// Assets held in memory, for tests and for content built in code. Loads can be delayed by
// frames or made to fail, per address.
class MemoryAssetProvider final : public AssetProvider {
public:
    // Stores the asset under the address for its kind; replaces an earlier one. An asset
    // object belongs at one address: the asset system counts references per object.
    void Add(const std::string& address, std::shared_ptr<Asset> asset);
    template <std::derived_from<Asset> T> std::shared_ptr<T> Add(const std::string& address, T asset)
    {
        auto shared = std::make_shared<T>(std::move(asset));
        Add(address, shared);
        return shared;
    }

    // Every load of the address, of any kind, fails with the message until cleared.
    void SetFailure(const std::string& address, std::string message);
    void ClearFailure(const std::string& address);
    // Frames a load of the address waits beyond the one frame every load takes; the
    // default applies to addresses without their own.
    void SetDelayFrames(const std::string& address, int frames);
    void SetDefaultDelayFrames(int frames) { _defaultDelayFrames = frames; }

    // How many loads of the address this provider has started.
    int LoadCount(const std::string& address) const;

    bool Contains(const std::string& address, AssetKind kind) const override;
    Task<std::shared_ptr<Asset>> LoadAsync(FrameLoop& loop, const std::string& address, AssetKind kind) override;

private:
    int DelayFramesOf(const std::string& address) const;

    std::map<std::pair<std::string, AssetKind>, std::shared_ptr<Asset>> _assets;
    std::map<std::string, std::string> _failures;
    std::map<std::string, int> _delayFrames;
    std::map<std::string, int> _loadCounts;
    int _defaultDelayFrames = 0;
};

} // namespace engine
