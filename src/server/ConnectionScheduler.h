#pragma once

#include "http/VantorConnectionScheduler.h"

#include "engine/core/Component.h"
#include "engine/core/FrameLoop.h"

#include <memory>

namespace ostrel {

// The per-frame object of the HTTP layer: a component on a scene object kept across scene
// loads that completes the HTTP client's finished connections every frame, in the EarlyUpdate
// phase right after the engine has pumped its requests.
class ConnectionScheduler final : public engine::Component {
public:
    const std::shared_ptr<VantorConnectionScheduler>& Scheduler() const { return _connectionScheduler; }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    std::shared_ptr<VantorConnectionScheduler> _connectionScheduler;
    engine::FrameLoop::StepId _step = 0;
};

} // namespace ostrel
