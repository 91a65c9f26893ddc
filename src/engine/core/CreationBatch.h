#pragma once

#include "engine/core/ObjectPtr.h"

#include <vector>

namespace engine {

class Component;

// Holds back the OnCreate and OnEnable of components added while it lives, so a scene or
// template builder can make the whole tree and wire its references before any callback
// sees it. When the outermost batch ends, each held component that is still alive gets
// OnCreate then (if enabled and active) OnEnable, in the order the components were added.
// A component destroyed before then is destroyed without callbacks. If an OnCreate throws,
// that component is removed, the others still run, and the first exception is rethrown
// (from Complete; the destructor of an uncompleted batch swallows it). Main thread; a batch
// must not be held across a suspension, or unrelated code would join it.
class CreationBatch {
public:
    CreationBatch();
    ~CreationBatch();
    CreationBatch(const CreationBatch&) = delete;
    CreationBatch& operator=(const CreationBatch&) = delete;

    // Ends the batch now (a no-op for a nested one). Idempotent.
    void Complete();

    // The outermost batch of this thread, or null.
    static CreationBatch* Current();

private:
    friend class Node;

    void Hold(Component& component) { _held.emplace_back(component); }

    CreationBatch* _outer;
    bool _completed = false;
    std::vector<ObjectPtr<Component>> _held;
};

} // namespace engine
