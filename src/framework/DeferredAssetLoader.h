#pragma once

#include "framework/IResourceLoader.h"
#include "framework/PendingLoad.h"

#include "engine/async/Task.h"
#include "engine/async/Unit.h"
#include "engine/rx/IDisposable.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace ostrel {

// One replaceable asset slot: asking for a new address cancels the load in flight and
// replaces the held asset, which the slot owns and releases. A load that fails forgets its
// address, so the same address can be asked for again.
template <class T> class DeferredAssetLoader final : public engine::IDisposable {
public:
    explicit DeferredAssetLoader(std::shared_ptr<IResourceLoader> loader) : _loader(std::move(loader))
    {
        if (!_loader)
            throw std::invalid_argument("DeferredAssetLoader needs a resource loader");
    }
    ~DeferredAssetLoader() override { Dispose(); }
    DeferredAssetLoader(const DeferredAssetLoader&) = delete;
    DeferredAssetLoader& operator=(const DeferredAssetLoader&) = delete;

    // A new asset in the slot; the error event when a load yields none.
    engine::Observable<std::shared_ptr<const T>> AssetLoadedEvent() const { return _assetLoaded.AsObservable(); }
    engine::Observable<engine::Unit> AssetUnloadedEvent() const { return _assetUnloaded.AsObservable(); }
    engine::Observable<engine::Unit> AssetErrorEvent() const { return _assetError.AsObservable(); }

    const std::optional<std::string>& Path() const { return _path; }
    const std::shared_ptr<const T>& Asset() const { return _asset; }

    // Nothing for the address asked last. Otherwise cancels the load in flight and loads the
    // address; with unloadOldAssetImmediately the held asset goes first (announced), else it
    // goes when the new one arrives. No address empties the slot.
    void RequireAsset(std::optional<std::string> path, bool unloadOldAssetImmediately = true)
    {
        if (path == _path)
            return;
        if (_task)
            _task->Cancel();
        auto load = std::make_shared<PendingLoad>();
        _task = load;
        if (unloadOldAssetImmediately) {
            std::weak_ptr<const bool> life = _life;
            UnloadAsset();
            if (life.expired() || _task != load) {
                // A subscriber ended the slot or asked for another address meanwhile.
                load->Finish(std::make_exception_ptr(engine::OperationCanceledException()));
                return;
            }
        }
        _path = path;
        if (!path) {
            load->Finish(nullptr);
            return;
        }
        LoadCore(std::move(load), std::move(*path), unloadOldAssetImmediately).Forget();
    }

    // The asset once the last requested load has ended: none without an address; fails when
    // that load failed or was cancelled.
    engine::Task<std::shared_ptr<const T>> LoadRequiredAssetAsync()
    {
        std::shared_ptr<PendingLoad> load = _task;
        std::weak_ptr<const bool> life = _life;
        if (load)
            co_await load->WaitAsync();
        co_return life.expired() ? nullptr : _asset;
    }

    // Cancels the load in flight, releases the asset and forgets the address.
    void Clear() { RequireAsset(std::nullopt, true); }

    // Announces, then releases the held asset.
    void UnloadAsset()
    {
        if (!_asset)
            return;
        std::shared_ptr<const T> asset = std::exchange(_asset, nullptr);
        std::shared_ptr<IResourceLoader> loader = _loader;
        _assetUnloaded.OnNext();
        loader->Release(asset);
    }

    // Cancels the load in flight and releases the asset; the events stay open.
    void Dispose() override
    {
        if (auto load = std::exchange(_task, nullptr))
            load->Cancel();
        UnloadAsset();
    }

private:
    // Touches the slot only while its load has not been cancelled: the slot cancels every
    // load it replaces or lets go, the destructor included.
    engine::Task<void> LoadCore(std::shared_ptr<PendingLoad> load, std::string path, bool unloadedFirst)
    {
        std::shared_ptr<IResourceLoader> loader = _loader;
        std::shared_ptr<const T> asset;
        try {
            asset = co_await loader->LoadAsync<T>(path, load->Token());
        } catch (...) {
            if (!load->IsCancellationRequested())
                _path.reset();
            load->Finish(std::current_exception());
            co_return;
        }
        if (load->IsCancellationRequested()) {
            // Nobody owns an asset that arrives for a load the slot let go.
            if (asset)
                loader->Release(asset);
            load->Finish(std::make_exception_ptr(engine::OperationCanceledException()));
            co_return;
        }
        if (!unloadedFirst && _asset)
            loader->Release(std::exchange(_asset, nullptr));
        _asset = asset;
        if (asset)
            _assetLoaded.OnNext(asset);
        else
            _assetError.OnNext();
        load->Finish(nullptr);
    }

    std::shared_ptr<IResourceLoader> _loader;
    std::optional<std::string> _path;
    // The last load asked for, kept once it has ended so that late waiters see its outcome.
    std::shared_ptr<PendingLoad> _task;
    std::shared_ptr<const T> _asset;
    engine::Subject<std::shared_ptr<const T>> _assetLoaded;
    engine::Subject<engine::Unit> _assetUnloaded;
    engine::Subject<engine::Unit> _assetError;
    // Lets a wait that resumes after the slot has gone see that it has.
    std::shared_ptr<const bool> _life = std::make_shared<const bool>(true);
};

} // namespace ostrel
