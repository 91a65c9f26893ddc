#include "server/ConnectionScheduler.h"

#include "engine/core/Node.h"
#include "engine/core/SceneRegistry.h"

namespace ostrel {

void ConnectionScheduler::OnCreate()
{
    _connectionScheduler = std::make_shared<VantorConnectionScheduler>();
    engine::KeepAcrossScenes(GetNode());
    _step = Loop().AddStep(engine::LoopPhase::EarlyUpdate, 0, [this] {
        if (_connectionScheduler)
            _connectionScheduler->Proceed();
    });
}

void ConnectionScheduler::OnDestroy()
{
    Loop().RemoveStep(_step);
    // Whoever still waits for a connection is abandoned with the scheduler.
    _connectionScheduler.reset();
}

} // namespace ostrel
