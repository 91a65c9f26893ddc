#include "server/ConnectionScheduler.h"

#include "server/Connection.h"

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
    // The client lets go of a scheduler no frame runs any more, so whoever still waits for a
    // connection is abandoned now, while its loop exists, not whenever the client goes.
    std::shared_ptr<VantorHttpClient> client = Connection::Client();
    if (client && client->ConnectionScheduler() == _connectionScheduler)
        client->SetConnectionScheduler(nullptr);
    _connectionScheduler.reset();
}

} // namespace ostrel
