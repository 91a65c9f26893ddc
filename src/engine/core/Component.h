#pragma once

#include "engine/core/Object.h"

namespace engine {

class FrameLoop;
class Node;
class Transform;
class RectTransform;

// A behaviour attached to a Node, made only through Node::AddComponent<T>(args...). The
// node is known from the constructor on (GetNode() works there).
//
// Callback order:
//   OnCreate       in AddComponent, right after construction (inside a CreationBatch, when
//                  the batch ends).
//   OnEnable       when the component is enabled and its node active in the hierarchy:
//                  in AddComponent right after OnCreate, and whenever that becomes true again.
//   OnFirstUpdate  once, in the first Update phase in which it is enabled and active,
//                  just before its first Update. A component added during the Update
//                  phase's component step starts in the next frame.
//   Update         every frame (Update phase, order 0) while enabled and active, in
//                  hierarchy order: scenes in load order, roots in order, depth first.
//   LateUpdate     the same in the LateUpdate phase, for components that have started.
//   OnDisable      when it stops being enabled and active, and before OnDestroy.
//   OnDestroy      once, when a component that had OnCreate is destroyed: directly, with
//                  its node, with its scene, or when the loop goes (objects still alive
//                  then are destroyed with their callbacks).
// An exception thrown by a callback propagates out of the call that ran it (for Update,
// out of FrameLoop::RunFrame); the remaining components of that step run next frame.
// Destruction always completes; its first exception is rethrown afterwards.
class Component : public Object {
public:
    ~Component() override;

    Node& GetNode() const { return *_node; }
    // Its node's loop (see Node::Loop).
    FrameLoop& Loop() const;
    Transform& GetTransform() const;
    // Null when the node has a plain Transform.
    RectTransform* GetRectTransform() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on a node that is active in the hierarchy (and not yet destroyed).
    bool IsActiveAndEnabled() const { return _enableCalled; }

protected:
    Component();

    virtual void OnCreate() { }
    virtual void OnEnable() { }
    virtual void OnFirstUpdate() { }
    virtual void Update() { }
    virtual void LateUpdate() { }
    virtual void OnDisable() { }
    virtual void OnDestroy() { }

private:
    friend class Node;
    friend class ComponentUpdater;
    friend void DestroyNow(Component& component);

    // Brings OnEnable/OnDisable in line with the enabled flag and the node's activity.
    void RefreshEnabled();
    void RunDestroyCallbacks();

    Node* _node;
    bool _enabled = true;
    bool _enableCalled = false;
    bool _created = false;
    bool _started = false;
    bool _destroying = false;
    bool _destroyed = false;
    // Its entry in the updater's list of the step being run, cleared if it dies meanwhile.
    Component** _updateSlot = nullptr;
};

} // namespace engine
