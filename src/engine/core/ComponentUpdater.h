#pragma once

#include "engine/core/FrameLoop.h"

#include <vector>

namespace engine {

class Component;
class Node;

// Runs the components' Update (Update phase, order 0) and LateUpdate (LateUpdate phase,
// order 0) for one loop. Each step first lists the components that are enabled and active,
// in hierarchy order, so components added while it runs wait for the next frame and
// components destroyed while it runs are skipped.
class ComponentUpdater {
public:
    explicit ComponentUpdater(FrameLoop& loop);
    ~ComponentUpdater();
    ComponentUpdater(const ComponentUpdater&) = delete;
    ComponentUpdater& operator=(const ComponentUpdater&) = delete;

private:
    enum class Pass { Update, LateUpdate };

    void Run(Pass pass);
    void Collect();
    void CollectNode(Node& node);
    void Release();

    FrameLoop& _loop;
    FrameLoop::StepId _updateStep;
    FrameLoop::StepId _lateUpdateStep;
    std::vector<Component*> _batch;
};

} // namespace engine
