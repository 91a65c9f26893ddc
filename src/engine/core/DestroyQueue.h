#pragma once

#include "engine/core/FrameLoop.h"
#include "engine/core/ObjectPtr.h"

#include <vector>

namespace engine {

class Node;
class Component;

// Objects given to Destroy, destroyed at EndOfFrame order 100 in the order they were
// given. Objects destroyed by that work are destroyed in the same step.
class DestroyQueue {
public:
    explicit DestroyQueue(FrameLoop& loop);
    ~DestroyQueue();
    DestroyQueue(const DestroyQueue&) = delete;
    DestroyQueue& operator=(const DestroyQueue&) = delete;

    void Enqueue(Node& node);
    void Enqueue(Component& component);

private:
    struct Entry {
        ObjectPtr<Node> node;
        ObjectPtr<Component> component;
    };

    void Run();

    FrameLoop& _loop;
    FrameLoop::StepId _step;
    std::vector<Entry> _pending;
};

} // namespace engine
