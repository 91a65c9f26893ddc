/*
 * Keeps the loaded scenes, the active one among them and the persistent scene apart from both.
 * CreateScene and RemoveScene keep the list and the active pointer in step, while KeepAcrossScenes
 * hands a root to the persistent scene so that unloading its old scene leaves it alive. Nodes are
 * destroyed root by root through DestroyTree, both on removal and at teardown.
 */
#include "engine/core/SceneRegistry.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

SceneRegistry::SceneRegistry(FrameLoop& loop) : _loop(loop)
{
    loop.AddTeardownStep([this] { DestroyEverything(); });
}

SceneRegistry::~SceneRegistry()
{
    // After the teardown step has run, this second pass normally finds no scenes and no roots, and
    // does nothing.
    DestroyEverything();
}

void SceneRegistry::DestroyEverything()
{
    // Objects still alive get their destroy callbacks, so that whatever they registered
    // elsewhere is let go. Nobody is left to hear a failure at this point.
    _active = nullptr;
    // Takes the front root afresh each time because callbacks may change the list. The loop ends
    // only if DestroyTree removes the root from _roots even when it throws.
    auto destroyAll = [](Scene& scene) {
        scene._loaded = false;
        while (!scene._roots.empty()) {
            try {
                scene._roots.front()->DestroyTree();
            } catch (...) {
            }
        }
    };
    // The list is read again on each pass, so a scene that a destroy callback creates is torn down
    // too.
    while (!_scenes.empty()) {
        std::shared_ptr<Scene> scene = _scenes.back();
        _scenes.pop_back();
        destroyAll(*scene);
    }
    if (_persistent)
        destroyAll(*_persistent);
}

SceneRegistry& SceneRegistry::Current()
{
    return FrameLoop::Current().Service<SceneRegistry>();
}

std::shared_ptr<Scene> SceneRegistry::CreateScene(std::string name)
{
    std::shared_ptr<Scene> scene(new Scene(std::move(name), *this, false));
    _scenes.push_back(scene);
    if (!_active)
        _active = scene.get();
    return scene;
}

void SceneRegistry::RemoveScene(Scene& scene)
{
    if (scene._persistent)
        throw std::invalid_argument("the persistent scene is never unloaded");
    auto position = std::find_if(_scenes.begin(), _scenes.end(), [&scene](const auto& s) { return s.get() == &scene; });
    if (position == _scenes.end())
        return; // already unloaded
    if (Node::IsBusyIn(scene))
        throw std::logic_error("scene \"" + scene.Name()
            + "\" cannot be unloaded from inside a callback of one of its nodes' creation or destruction");
    // The list may hold the last reference; without this one, erasing the entry could free the
    // scene while its roots are still being destroyed.
    std::shared_ptr<Scene> keepAlive = *position;
    _scenes.erase(position);
    scene._loaded = false;
    if (_active == &scene)
        _active = _scenes.empty() ? nullptr : _scenes.front().get();

    // A throwing callback does not stop the unload: the remaining roots are still destroyed, then
    // the first error is passed on and later ones are dropped.
    std::exception_ptr firstError;
    while (!scene._roots.empty()) {
        try {
            scene._roots.front()->DestroyTree();
        } catch (...) {
            if (!firstError)
                firstError = std::current_exception();
        }
    }
    if (firstError)
        std::rethrow_exception(firstError);
}

Scene* SceneRegistry::FindScene(std::string_view name) const
{
    for (const auto& scene : _scenes)
        if (scene->Name() == name)
            return scene.get();
    return nullptr;
}

void SceneRegistry::SetActiveScene(Scene& scene)
{
    if (scene._persistent)
        throw std::invalid_argument("the persistent scene cannot be the active scene");
    if (std::none_of(_scenes.begin(), _scenes.end(), [&scene](const auto& s) { return s.get() == &scene; }))
        throw std::invalid_argument("scene \"" + scene.Name() + "\" is not loaded");
    _active = &scene;
}

Scene& SceneRegistry::ActiveOrDefaultScene()
{
    if (!_active)
        CreateScene("Untitled");
    // CreateScene has set _active by now, since it was null.
    return *_active;
}

Scene& SceneRegistry::PersistentScene()
{
    if (!_persistent)
        _persistent.reset(new Scene("Persistent", *this, true));
    return *_persistent;
}

void SceneRegistry::KeepAcrossScenes(Node& node)
{
    node.ThrowIfDestroying();
    Scene& persistent = PersistentScene();
    // Only a root can change scenes, so a child is detached first. If its parent was already
    // persistent, it is now a root there and the next check returns.
    if (node.Parent())
        node.SetParent(nullptr, true);
    if (node._scene == &persistent)
        return;
    std::unique_ptr<Node> root = node.DetachFromOwner();
    node.SetSceneRecursive(persistent);
    persistent._roots.push_back(std::move(root));
}

std::vector<Scene*> SceneRegistry::SearchOrder() const
{
    std::vector<Scene*> order;
    order.reserve(_scenes.size() + 1);
    for (const auto& scene : _scenes)
        order.push_back(scene.get());
    if (_persistent)
        order.push_back(_persistent.get());
    return order;
}

void KeepAcrossScenes(Node& node)
{
    node.GetScene().Registry().KeepAcrossScenes(node);
}

} // namespace engine
