#pragma once

#include "engine/core/FrameLoop.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The loop's loaded scenes (a per-loop service): load order, the active scene that new
// root nodes go to, and the persistent scene that holds what KeepAcrossScenes moved. The
// scene loader makes and removes scenes through CreateScene and RemoveScene. When the loop
// goes, the nodes still alive are destroyed (with callbacks) before any other service.
class SceneRegistry {
public:
    explicit SceneRegistry(FrameLoop& loop);
    ~SceneRegistry();
    SceneRegistry(const SceneRegistry&) = delete;
    SceneRegistry& operator=(const SceneRegistry&) = delete;

    // The registry of FrameLoop::Current().
    static SceneRegistry& Current();
    FrameLoop& Loop() const { return _loop; }

    // A new empty loaded scene, last in load order; it becomes active when none is.
    std::shared_ptr<Scene> CreateScene(std::string name);
    // Destroys the scene's roots now, first to last (see DestroyNow), then unloads it. The
    // next loaded scene becomes active if it was. The persistent scene cannot be removed
    // (std::invalid_argument), nor a scene from inside its own nodes' creation (OnCreate, first
    // OnEnable) or destroy callbacks (std::logic_error).
    void RemoveScene(Scene& scene);

    // Loaded scenes in load order, without the persistent one.
    const std::vector<std::shared_ptr<Scene>>& LoadedScenes() const { return _scenes; }
    // First loaded scene of that name, or null.
    Scene* FindScene(std::string_view name) const;
    Scene* ActiveScene() const { return _active; }
    // The scene must be loaded and not the persistent one (std::invalid_argument).
    void SetActiveScene(Scene& scene);
    // Where new roots go: the active scene, made ("Untitled") when nothing is loaded.
    Scene& ActiveOrDefaultScene();

    // Made on first use; never unloaded, never active.
    Scene& PersistentScene();
    // Moves the node, detached from its parent if it has one, to the end of the
    // persistent scene's roots, keeping its world position.
    void KeepAcrossScenes(Node& node);

    // Components of type T that are enabled on nodes active in the hierarchy: loaded
    // scenes in load order then the persistent scene, roots in order, depth first.
    template <class T> T* FindFirstActive() const;
    template <class T> std::vector<T*> FindAllActive() const;

    // Loaded scenes then the persistent one, in the order searches and updates walk them.
    std::vector<Scene*> SearchOrder() const;

private:
    // At the loop's teardown: every scene's nodes, last loaded first, the persistent last.
    void DestroyEverything();

    FrameLoop& _loop;
    std::vector<std::shared_ptr<Scene>> _scenes;
    std::shared_ptr<Scene> _persistent;
    Scene* _active = nullptr;
};

template <class T> T* SceneRegistry::FindFirstActive() const
{
    for (Scene* scene : SearchOrder())
        for (Node* root : scene->RootNodes())
            for (T* found : root->GetComponentsInChildren<T>(false))
                if (found->Enabled())
                    return found;
    return nullptr;
}

template <class T> std::vector<T*> SceneRegistry::FindAllActive() const
{
    std::vector<T*> result;
    for (Scene* scene : SearchOrder())
        for (Node* root : scene->RootNodes())
            for (T* found : root->GetComponentsInChildren<T>(false))
                if (found->Enabled())
                    result.push_back(found);
    return result;
}

// Shorthands on the current loop's registry.
template <class T> T* FindFirstActive()
{
    return SceneRegistry::Current().FindFirstActive<T>();
}
template <class T> std::vector<T*> FindAllActive()
{
    return SceneRegistry::Current().FindAllActive<T>();
}
void KeepAcrossScenes(Node& node);

} // namespace engine
