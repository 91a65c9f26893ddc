/*
 * Collects nodes and components marked for destruction and destroys them in one end-of-frame step,
 * in rounds until none are left.
 */
#include "engine/core/DestroyQueue.h"

#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace engine {

DestroyQueue::DestroyQueue(FrameLoop& loop)
    : _loop(loop), _step(loop.AddStep(LoopPhase::EndOfFrame, 100, [this] { Run(); }))
{
}

DestroyQueue::~DestroyQueue()
{
    _loop.RemoveStep(_step);
}

void DestroyQueue::Enqueue(Node& node)
{
    // A node given twice keeps its first place and has one entry.
    if (node._destroyPending)
        return;
    node._destroyPending = true;
    _pending.push_back({ObjectPtr<Node>(node), {}});
}

void DestroyQueue::Enqueue(Component& component)
{
    if (component._destroyPending)
        return;
    component._destroyPending = true;
    _pending.push_back({{}, ObjectPtr<Component>(component)});
}

void DestroyQueue::Run()
{
    while (!_pending.empty()) {
        std::vector<Entry> batch;
        // Callbacks that enqueue more fill the emptied list, not the one being walked; the outer
        // loop takes them in the next round.
        batch.swap(_pending);
        for (auto& entry : batch) {
            if (Node* node = entry.node.Get())
                DestroyNow(*node);
            else if (Component* component = entry.component.Get())
                DestroyNow(*component);
        }
    }
}

} // namespace engine
