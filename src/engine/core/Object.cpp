#include "engine/core/Object.h"

#include "engine/core/DestroyQueue.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Node.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace engine {

namespace {

DestroyQueue& QueueOf(Node& node)
{
    return node.Loop().Service<DestroyQueue>();
}

void ThrowIfTransform(Component& component)
{
    if (dynamic_cast<Transform*>(&component))
        throw std::invalid_argument("a Transform is destroyed only with its node");
}

} // namespace

void Destroy(Node& node)
{
    QueueOf(node).Enqueue(node);
}

void Destroy(Component& component)
{
    ThrowIfTransform(component);
    QueueOf(component.GetNode()).Enqueue(component);
}

void DestroyNow(Node& node)
{
    if (node._destroying)
        return;
    // Destroying an ancestor of a node whose callbacks are running would free that node
    // under them (or under the AddComponent about to return it); it waits for the end of
    // the frame instead.
    if (Node::IsBusyBelow(node)) {
        Destroy(node);
        return;
    }
    node.DestroyTree();
}

void DestroyNow(Component& component)
{
    ThrowIfTransform(component);
    if (component._destroying)
        return;
    if (Node::IsBeingCreated(component)) {
        Destroy(component);
        return;
    }
    Node& node = component.GetNode();
    // While the node itself is going, it frees its components together at the end.
    auto release = [&node, &component] {
        if (!node._destroying)
            std::erase_if(node._components, [&component](const auto& c) { return c.get() == &component; });
    };
    try {
        component.RunDestroyCallbacks();
    } catch (...) {
        release();
        throw;
    }
    release();
}

} // namespace engine
