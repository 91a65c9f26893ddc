#pragma once

#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneRegistry.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LoadSceneMode : uint8_t { Single, Additive };

struct SceneLoadedEvent {
    std::shared_ptr<Scene> scene;
    LoadSceneMode mode;
};

// Scenes by name (a per-loop service): each name has a builder, code that makes the
// scene's root nodes, and a load runs it into a new scene of the loop's SceneRegistry.
//
// Loads and unloads are carried out in the order asked, on a later frame than the one
// they were asked in, in the EarlyUpdate phase (order 10), so the new scene's components
// get their first Update in that same frame. A load, in order: in Single mode every loaded
// scene is unloaded (nodes kept across scenes stay); the new scene is made and built, its
// components created; in Single mode it becomes the active scene (in Additive mode only
// when none is); SceneLoaded is published; after the manager's first load, the
// first-scene hooks run; then the task completes. The same name can be loaded more than
// once: each load is a scene of its own.
class SceneManager {
public:
    using Builder = std::function<void(Scene& scene)>;
    using HookId = uint64_t;
    static constexpr int EarlyUpdateOrder = 10;

    explicit SceneManager(FrameLoop& loop);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // The scene manager of the current frame loop.
    static SceneManager& Current();

    // Replaces an earlier builder of the name.
    void RegisterScene(std::string name, Builder builder);
    bool HasScene(std::string_view name) const { return _builders.find(name) != _builders.end(); }

    // Fails with std::invalid_argument for a name without a builder (nothing is unloaded),
    // and with the builder's exception when building fails: its partial scene is removed,
    // and in Single mode the other scenes are gone already.
    Task<void> LoadSceneAsync(std::string name, LoadSceneMode mode = LoadSceneMode::Single);
    // Destroys the scene's nodes and unloads it. Fails with std::invalid_argument when it is
    // the persistent scene or was never loaded; a scene already unloaded by the time the
    // request is carried out completes without change.
    Task<void> UnloadSceneAsync(std::shared_ptr<Scene> scene);
    // The first scene of that name loaded at the time of the call; fails with
    // std::invalid_argument when there is none.
    Task<void> UnloadSceneAsync(std::string_view name);

    Scene* ActiveScene() const { return _registry.ActiveScene(); }
    void SetActiveScene(Scene& scene) { _registry.SetActiveScene(scene); }
    const std::vector<std::shared_ptr<Scene>>& LoadedScenes() const { return _registry.LoadedScenes(); }

    Observable<SceneLoadedEvent> SceneLoaded() const { return _sceneLoaded.AsObservable(); }

    // Hooks that run once after the first scene load of each scene manager; the application
    // has one frame loop for the life of the process, so for it this is once per process.
    // A hook added after that load has run does not run for that manager.
    static HookId AddFirstSceneLoadedHook(std::function<void()> hook);
    static void RemoveFirstSceneLoadedHook(HookId id);

private:
    struct Request {
        int64_t frame;
        bool unload;
        std::string name;
        LoadSceneMode mode;
        std::shared_ptr<Scene> scene; // the scene to unload
        TaskCompletionSource<void> completion;
    };

    Task<void> Enqueue(Request request);
    void Update();
    // Both return the error of a subscriber or hook, which does not fail the request.
    std::exception_ptr Load(Request& request);
    void Unload(Request& request);

    FrameLoop& _loop;
    SceneRegistry& _registry;
    FrameLoop::StepId _step;
    std::map<std::string, Builder, std::less<>> _builders;
    std::vector<Request> _requests;
    Subject<SceneLoadedEvent> _sceneLoaded;
    bool _firstSceneLoaded = false;
};

} // namespace engine
