#pragma once

#include <memory>

namespace engine {

class Node;
class Component;

// Base of everything that lives in a scene. An object can be watched through ObjectPtr,
// which reads null from the moment the object is destroyed.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Destroy was called and the end of the frame has not come yet.
    bool IsDestroyPending() const { return _destroyPending; }

protected:
    Object() = default;
    virtual ~Object() = default;

    // Handles read null from here on; called once the destroy callbacks have run.
    void EndLife() { _life.reset(); }

private:
    template <class T> friend class ObjectPtr;
    friend class DestroyQueue;

    std::shared_ptr<const bool> _life = std::make_shared<const bool>(true);
    bool _destroyPending = false;
};

// Destroys the node (with its children and components) or the component at the end of
// the current frame (EndOfFrame, order 100). Calling it again before then changes nothing.
void Destroy(Node& node);
void Destroy(Component& component);

// Destroys at once. A node's children go first, deepest first, each running OnDisable
// (when it was enabled) then OnDestroy for its components in the order they were added;
// the node's own components follow. A node's Transform cannot be destroyed on its own.
// Called from inside a callback of a node below (its destruction, or a component's OnCreate
// or first OnEnable), it waits for the end of the frame like Destroy, so nothing is freed
// under the running code.
void DestroyNow(Node& node);
void DestroyNow(Component& component);

} // namespace engine
