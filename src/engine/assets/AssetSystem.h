#pragma once

#include "engine/assets/Asset.h"
#include "engine/assets/AssetLoadException.h"
#include "engine/assets/AssetProvider.h"
#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/core/FrameLoop.h"

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

// The address catalog of one frame loop: typed loads by address through the providers,
// with a reference count per loaded asset.
//
// - A load always completes on a later frame than the one it was asked in, in the Update
//   phase (order 50, before task continuations), even when the asset is already loaded.
// - Loads of the same address and kind share one provider load and one asset object.
// - A cancelled token ends the load with OperationCanceledException at the next update; a
//   cancelled load takes no reference, even when its asset has arrived.
// - Each successful load takes one reference; Release gives one back. An asset without
//   references stays cached (a new load reuses it) until UnloadUnusedAssetsAsync.
// - A failure is an AssetLoadException whose message names the address and the kind.
//   An invalid address (AssetAddress) fails without reaching any provider.
class AssetSystem {
public:
    static constexpr int UpdateOrder = 50;

    explicit AssetSystem(FrameLoop& loop);
    ~AssetSystem();
    AssetSystem(const AssetSystem&) = delete;
    AssetSystem& operator=(const AssetSystem&) = delete;

    // The asset system of the current frame loop.
    static AssetSystem& Current();

    // Providers are asked in the order they were added; the first holding the address loads it.
    void AddProvider(std::shared_ptr<AssetProvider> provider);

    template <class T> Task<std::shared_ptr<T>> Load(std::string address, CancellationToken token = {})
    {
        std::shared_ptr<Asset> asset = co_await LoadAsset(address, T::StaticKind, std::move(token));
        auto typed = std::dynamic_pointer_cast<T>(asset);
        if (!typed) {
            Release(asset);
            throw AssetLoadException(address, WrongClassMessage(address, T::StaticKind));
        }
        co_return typed;
    }
    Task<std::shared_ptr<Asset>> LoadAsset(std::string address, AssetKind kind, CancellationToken token = {});

    // Gives back one reference taken by a load. False, changing nothing, when the asset
    // holds no reference of this system (never loaded here, or released already).
    bool Release(const std::shared_ptr<const Asset>& asset);
    // Drops every cached asset without references; completes on the next frame.
    Task<void> UnloadUnusedAssetsAsync();

    // For inspection and tests.
    int ReferenceCount(const std::string& address, AssetKind kind) const;
    bool IsCached(const std::string& address, AssetKind kind) const;

private:
    using Key = std::pair<std::string, AssetKind>;

    struct Operation {
        Key key;
        bool done = false;
        std::shared_ptr<Asset> result;
        std::exception_ptr error;
    };
    struct Request {
        std::shared_ptr<Operation> operation;
        CancellationToken token;
        TaskCompletionSource<std::shared_ptr<Asset>> completion;
        int64_t frame;
    };
    struct Cached {
        std::shared_ptr<Asset> asset;
        int references = 0;
    };

    static Task<void> Run(
        FrameLoop& loop, std::shared_ptr<Operation> operation, std::shared_ptr<AssetProvider> provider);
    static std::string WrongClassMessage(const std::string& address, AssetKind kind);
    std::shared_ptr<Operation> StartOperation(const Key& key);
    std::shared_ptr<Asset> TakeReference(const Operation& operation);
    void Update();

    FrameLoop& _loop;
    FrameLoop::StepId _step;
    std::vector<std::shared_ptr<AssetProvider>> _providers;
    std::map<Key, std::shared_ptr<Operation>> _inFlight;
    std::map<Key, Cached> _cache;
    std::unordered_map<const Asset*, Key> _cacheKeys;
    std::vector<Request> _pending;
};

} // namespace engine
