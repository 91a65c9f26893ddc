/*
 * Queues scene loads and unloads and carries them out from a frame loop step. The public calls
 * only enqueue a request and return its task; Update later hands each due request to Load or
 * Unload, which settles that task. A failed request is reported through its task alone, while an
 * error from a subscriber or hook travels back to Update and is thrown into the loop. The table of
 * first-scene hooks is shared by every manager in the process.
 */
#include "engine/scene/SceneManager.h"

#include "engine/core/CreationBatch.h"

#include <stdexcept>

namespace engine {

namespace {

struct FirstSceneHooks {
    SceneManager::HookId nextId = 1;
    // Ordered by id, and ids only grow, so hooks run in the order they were added.
    std::map<SceneManager::HookId, std::function<void()>> hooks;
};

FirstSceneHooks& Hooks()
{
    // Built on first use, so a hook can be added even during static initialization.
    static FirstSceneHooks hooks;
    return hooks;
}

std::string Quoted(std::string_view name)
{
    return "\"" + std::string(name) + "\"";
}

} // namespace

SceneManager::SceneManager(FrameLoop& loop)
    : _loop(loop),
      _registry(loop.Service<SceneRegistry>()),
      _step(loop.AddStep(LoopPhase::EarlyUpdate, EarlyUpdateOrder, [this] { Update(); }))
{
}

SceneManager::~SceneManager()
{
    // The step's callback captures this manager, so it must not outlive it.
    _loop.RemoveStep(_step);
}

SceneManager& SceneManager::Current()
{
    return FrameLoop::Current().Service<SceneManager>();
}

void SceneManager::RegisterScene(std::string name, Builder builder)
{
    if (!builder)
        throw std::invalid_argument("the builder of scene " + Quoted(name) + " is empty");
    _builders[std::move(name)] = std::move(builder);
}

Task<void> SceneManager::Enqueue(Request request)
{
    // Taken before the request, completion included, is moved into the queue.
    auto task = request.completion.Task();
    _requests.push_back(std::move(request));
    return task;
}

Task<void> SceneManager::LoadSceneAsync(std::string name, LoadSceneMode mode)
{
    return Enqueue({_loop.GetTime().FrameCount(), false, std::move(name), mode, nullptr, {}});
}

Task<void> SceneManager::UnloadSceneAsync(std::shared_ptr<Scene> scene)
{
    std::string name = scene ? scene->Name() : std::string();
    return Enqueue({_loop.GetTime().FrameCount(), true, std::move(name), LoadSceneMode::Single, std::move(scene), {}});
}

Task<void> SceneManager::UnloadSceneAsync(std::string_view name)
{
    // Looked up now, not when the request runs: with no scene "A" loaded, asking to load "A" and
    // then at once to unload "A" by name fails the unload. The shared pointer keeps a found scene
    // alive until then.
    Scene* scene = _registry.FindScene(name);
    return Enqueue({_loop.GetTime().FrameCount(), true, std::string(name), LoadSceneMode::Single,
        scene ? scene->shared_from_this() : nullptr, {}});
}

SceneManager::HookId SceneManager::AddFirstSceneLoadedHook(std::function<void()> hook)
{
    auto& hooks = Hooks();
    HookId id = hooks.nextId++;
    hooks.hooks.emplace(id, std::move(hook));
    return id;
}

void SceneManager::RemoveFirstSceneLoadedHook(HookId id)
{
    Hooks().hooks.erase(id);
}

void SceneManager::Update()
{
    int64_t frame = _loop.GetTime().FrameCount();
    std::vector<Request> due;
    std::vector<Request> later;
    // A request stamped with frame 7 is held back while the frame is 7 and is due from frame 8.
    // Both lists keep the order of asking.
    for (auto& request : _requests)
        (request.frame < frame ? due : later).push_back(std::move(request));
    // Stored before anything runs: builders, subscribers and hooks may enqueue more requests,
    // which then join this list and not the one being iterated.
    _requests = std::move(later);

    // A failing subscriber or hook must not strand the other requests: the first such
    // error leaves the frame once every due request is carried out.
    std::exception_ptr firstError;
    for (auto& request : due) {
        if (request.unload) {
            Unload(request);
        } else if (auto error = Load(request); error && !firstError) {
            firstError = error;
        }
    }
    if (firstError)
        std::rethrow_exception(firstError);
}

std::exception_ptr SceneManager::Load(Request& request)
{
    auto builder = _builders.find(request.name);
    if (builder == _builders.end()) {
        request.completion.TrySetException(std::make_exception_ptr(
            std::invalid_argument("no scene is registered under the name " + Quoted(request.name))));
        return nullptr;
    }
    std::shared_ptr<Scene> scene;
    try {
        if (request.mode == LoadSceneMode::Single) {
            // A copy: removing a scene changes the list.
            auto loaded = _registry.LoadedScenes();
            for (const auto& old : loaded)
                _registry.RemoveScene(*old);
        }
        scene = _registry.CreateScene(request.name);
        CreationBatch batch;
        // The builder is copied: it may register scenes, replacing itself.
        Builder build = builder->second;
        build(*scene);
        batch.Complete();
    } catch (...) {
        // Null when the failure came before the scene was created, for example while the old
        // scenes were being removed.
        if (scene && scene->IsLoaded())
            _registry.RemoveScene(*scene);
        request.completion.TrySetException(std::current_exception());
        return nullptr;
    }
    if (request.mode == LoadSceneMode::Single || !_registry.ActiveScene())
        _registry.SetActiveScene(*scene);

    std::exception_ptr error;
    try {
        _sceneLoaded.OnNext(SceneLoadedEvent {scene, request.mode});
    } catch (...) {
        // Kept rather than thrown, so the hooks still run and the task still succeeds; the scene
        // itself is loaded.
        error = std::current_exception();
    }
    // A failed load returns before this point, so the hooks wait for the first load that succeeds.
    if (!_firstSceneLoaded) {
        _firstSceneLoaded = true;
        // A copy: a hook may add or remove hooks.
        auto hooks = Hooks().hooks;
        // Working from the copy, a hook removed by an earlier hook still runs in this pass, and
        // one added now does not.
        for (auto& [id, hook] : hooks) {
            try {
                hook();
            } catch (...) {
                if (!error)
                    error = std::current_exception();
            }
        }
    }
    request.completion.TrySetResult();
    return error;
}

void SceneManager::Unload(Request& request)
{
    const auto& scene = request.scene;
    if (!scene) {
        request.completion.TrySetException(std::make_exception_ptr(
            std::invalid_argument("no loaded scene to unload under the name " + Quoted(request.name))));
        return;
    }
    try {
        // A scene already unloaded skips the removal and succeeds. The persistent scene is let
        // through to RemoveScene, so that an exception from there fails the task.
        if (scene->IsLoaded() || scene->IsPersistent())
            _registry.RemoveScene(*scene);
    } catch (...) {
        request.completion.TrySetException(std::current_exception());
        return;
    }
    request.completion.TrySetResult();
}

} // namespace engine
