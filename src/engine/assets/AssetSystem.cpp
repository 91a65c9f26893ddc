/*
 * Turns load requests into shared provider operations and settles them once per frame. LoadAsset
 * finds or makes an operation and queues a request on it; Run fills the operation with a result or
 * an error; Update moves finished operations into the cache, then completes the requests that are
 * due. The cache by key and the map from object pointer to key change together, so that Release
 * can find an entry from the asset alone. A reference is counted when a result is handed over, not
 * when the provider finishes.
 */
#include "engine/assets/AssetSystem.h"

#include "engine/assets/AssetAddress.h"
#include "engine/async/FrameAwaitables.h"

namespace engine {

namespace {

std::string Describe(AssetKind kind, const std::string& address)
{
    return std::string(AssetKindName(kind)) + " at " + AssetAddress::Quote(address);
}

// Made as an exception_ptr rather than thrown, so that an operation can store it and hand it to
// each request waiting on it.
std::exception_ptr LoadFailure(const std::string& address, AssetKind kind, const std::string& reason)
{
    return std::make_exception_ptr(
        AssetLoadException(address, "Failed to load " + Describe(kind, address) + ": " + reason));
}

} // namespace

AssetSystem::AssetSystem(FrameLoop& loop)
    : _loop(loop), _step(loop.AddStep(LoopPhase::Update, UpdateOrder, [this] { Update(); }))
{
}

AssetSystem::~AssetSystem()
{
    // The step's callback captures this, so it must not outlive the object.
    _loop.RemoveStep(_step);
}

AssetSystem& AssetSystem::Current()
{
    return FrameLoop::Current().Service<AssetSystem>();
}

void AssetSystem::AddProvider(std::shared_ptr<AssetProvider> provider)
{
    if (!provider)
        throw std::invalid_argument("asset provider is null");
    _providers.push_back(std::move(provider));
}

Task<std::shared_ptr<Asset>> AssetSystem::LoadAsset(std::string address, AssetKind kind, CancellationToken token)
{
    Key key {std::move(address), kind};
    std::shared_ptr<Operation> operation;
    // Operations made for an invalid address or a cached asset are born done and stay out of
    // _inFlight; they exist so that these outcomes go through the same queue as real loads.
    if (auto problem = AssetAddress::Problem(key.first)) {
        operation = std::make_shared<Operation>();
        operation->key = key;
        operation->done = true;
        operation->error = LoadFailure(key.first, kind, *problem);
    } else if (auto cached = _cache.find(key); cached != _cache.end()) {
        operation = std::make_shared<Operation>();
        operation->key = key;
        operation->done = true;
        // The operation shares ownership, so the asset survives an unload that happens before
        // delivery.
        operation->result = cached->second.asset;
    } else if (auto running = _inFlight.find(key); running != _inFlight.end()) {
        operation = running->second;
    } else {
        operation = StartOperation(key);
    }
    // The frame stamp holds the request back: one made in frame 7 is delivered in frame 8 at the
    // earliest, even if its operation is already done.
    Request request {std::move(operation), std::move(token), {}, _loop.GetTime().FrameCount()};
    auto task = request.completion.Task();
    _pending.push_back(std::move(request));
    return task;
}

std::shared_ptr<AssetSystem::Operation> AssetSystem::StartOperation(const Key& key)
{
    auto operation = std::make_shared<Operation>();
    operation->key = key;
    for (const auto& provider : _providers) {
        if (provider->Contains(key.first, key.second)) {
            // The entry stays until Update removes it, even when Run finishes at once, so loads of
            // the same key made in between join this operation.
            _inFlight[key] = operation;
            Run(_loop, operation, provider).Forget();
            return operation;
        }
    }
    // A miss is not remembered, so the next load of the key asks the providers again, including
    // ones added since.
    operation->done = true;
    operation->error = LoadFailure(key.first, key.second, "no such asset");
    return operation;
}

// Touches nothing but the operation: the asset system notices the outcome in its next update.
Task<void> AssetSystem::Run(
    FrameLoop& loop, std::shared_ptr<Operation> operation, std::shared_ptr<AssetProvider> provider)
{
    // These refer into the operation, which the coroutine's own shared pointer keeps alive while
    // the provider is awaited.
    const auto& [address, kind] = operation->key;
    try {
        auto asset = co_await provider->LoadAsync(loop, address, kind);
        if (!asset) {
            operation->error = LoadFailure(address, kind, "the provider returned nothing");
        } else if (asset->Kind() != kind) {
            operation->error
                = LoadFailure(address, kind, std::string("the provider returned a ") + AssetKindName(asset->Kind()));
        } else {
            if (asset->Address().empty())
                asset->SetAddress(address);
            operation->result = std::move(asset);
        }
    } catch (const AssetLoadException&) {
        // Already the type callers expect, so it keeps its own message; the handlers below wrap
        // other exceptions into that type.
        operation->error = std::current_exception();
    } catch (const std::exception& exception) {
        operation->error = LoadFailure(address, kind, exception.what());
    } catch (...) {
        operation->error = LoadFailure(address, kind, "unknown error");
    }
    // Reached on the failing paths too; without it Update would leave the operation in flight and
    // its requests would wait until cancelled.
    operation->done = true;
}

std::string AssetSystem::WrongClassMessage(const std::string& address, AssetKind kind)
{
    return "Failed to load " + Describe(kind, address) + ": the asset is not of the requested class";
}

std::shared_ptr<Asset> AssetSystem::TakeReference(const Operation& operation)
{
    // An existing entry wins over the operation's own result, so the object returned is the one
    // whose references are counted.
    auto [entry, inserted] = _cache.try_emplace(operation.key);
    if (inserted) {
        // Unloaded between arriving and being delivered: it comes back into the cache.
        entry->second.asset = operation.result;
        _cacheKeys[operation.result.get()] = operation.key;
    }
    ++entry->second.references;
    return entry->second.asset;
}

bool AssetSystem::Release(const std::shared_ptr<const Asset>& asset)
{
    if (!asset)
        return false;
    auto key = _cacheKeys.find(asset.get());
    if (key == _cacheKeys.end())
        return false;
    Cached& entry = _cache.at(key->second);
    // Keeps the count from going below zero when a cached asset is released more often than it was
    // loaded.
    if (entry.references == 0)
        return false;
    --entry.references;
    return true;
}

Task<void> AssetSystem::UnloadUnusedAssetsAsync()
{
    for (auto entry = _cache.begin(); entry != _cache.end();) {
        if (entry->second.references == 0) {
            // Erased first, while the cache entry still holds the asset that gives the pointer. A
            // pointer left behind could later match a new object at the same memory address.
            _cacheKeys.erase(entry->second.asset.get());
            entry = _cache.erase(entry);
        } else {
            ++entry;
        }
    }
    co_await NextFrame(_loop);
}

int AssetSystem::ReferenceCount(const std::string& address, AssetKind kind) const
{
    auto entry = _cache.find({address, kind});
    return entry == _cache.end() ? 0 : entry->second.references;
}

bool AssetSystem::IsCached(const std::string& address, AssetKind kind) const
{
    return _cache.count({address, kind}) != 0;
}

void AssetSystem::Update()
{
    for (auto running = _inFlight.begin(); running != _inFlight.end();) {
        const Operation& operation = *running->second;
        if (!operation.done) {
            ++running;
            continue;
        }
        // An arrival starts with no references, so it stays cached even if each of its requests
        // was cancelled. Failures are dropped here, and a later load tries again.
        if (operation.result && _cache.try_emplace(operation.key, Cached {operation.result, 0}).second)
            _cacheKeys[operation.result.get()] = operation.key;
        running = _inFlight.erase(running);
    }

    // Settle the books first: completions resume callers, who may load or release at once.
    int64_t frame = _loop.GetTime().FrameCount();
    // Split into two lists before anything completes, because a resumed caller may call LoadAsset,
    // which appends to _pending.
    std::vector<Request> ready;
    std::vector<Request> waiting;
    for (auto& request : _pending) {
        bool due = request.frame < frame && (request.token.IsCancellationRequested() || request.operation->done);
        (due ? ready : waiting).push_back(std::move(request));
    }
    _pending = std::move(waiting);

    for (auto& request : ready) {
        const Operation& operation = *request.operation;
        // Asked again because a completion earlier in this loop may have cancelled this token;
        // such a request must not take a reference.
        if (request.token.IsCancellationRequested())
            request.completion.TrySetCanceled();
        else if (operation.error)
            request.completion.TrySetException(operation.error);
        else
            request.completion.TrySetResult(TakeReference(operation));
    }
}

} // namespace engine
