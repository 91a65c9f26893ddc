#include "engine/core/ComponentUpdater.h"

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneRegistry.h"

namespace engine {

ComponentUpdater::ComponentUpdater(FrameLoop& loop)
    : _loop(loop),
      _updateStep(loop.AddStep(LoopPhase::Update, 0, [this] { Run(Pass::Update); })),
      _lateUpdateStep(loop.AddStep(LoopPhase::LateUpdate, 0, [this] { Run(Pass::LateUpdate); }))
{
}

ComponentUpdater::~ComponentUpdater()
{
    _loop.RemoveStep(_updateStep);
    _loop.RemoveStep(_lateUpdateStep);
}

void ComponentUpdater::Run(Pass pass)
{
    Collect();
    // The slots are released however the step ends, so a throwing Update leaves no
    // component pointing into this list.
    struct ReleaseOnExit {
        ComponentUpdater& updater;
        ~ReleaseOnExit() { updater.Release(); }
    } releaseOnExit {*this};

    for (size_t i = 0; i < _batch.size(); ++i) {
        Component* component = _batch[i];
        if (!component || !component->_enableCalled)
            continue;
        if (pass == Pass::Update) {
            if (!component->_started) {
                component->_started = true;
                component->OnFirstUpdate();
                if (!_batch[i] || !component->_enableCalled)
                    continue;
            }
            component->Update();
        } else if (component->_started) {
            component->LateUpdate();
        }
    }
}

void ComponentUpdater::Collect()
{
    _batch.clear();
    for (Scene* scene : _loop.Service<SceneRegistry>().SearchOrder())
        for (size_t i = 0; i < scene->RootCount(); ++i)
            CollectNode(scene->Root(i));
    // Slots point into the list, so they are handed out once it has stopped growing.
    for (auto& slot : _batch)
        slot->_updateSlot = &slot;
}

void ComponentUpdater::CollectNode(Node& node)
{
    if (!node._activeInHierarchy)
        return;
    // The first component is the Transform, which has nothing to update.
    for (size_t i = 1; i < node._components.size(); ++i)
        if (node._components[i]->_enableCalled)
            _batch.push_back(node._components[i].get());
    for (auto& child : node._children)
        CollectNode(*child);
}

void ComponentUpdater::Release()
{
    for (Component* component : _batch)
        if (component)
            component->_updateSlot = nullptr;
    _batch.clear();
}

} // namespace engine
