#pragma once

#include "http/VantorHttpClient.h"

#include "engine/core/FrameLoop.h"
#include "engine/net/FakeWebTransport.h"
#include "engine/net/WebRequestSystem.h"

#include <memory>

namespace ostrel::testing {

// A frame loop whose requests go to a scripted transport, and an HTTP client whose scheduler
// the loop runs every frame, as the connection layer's per-frame object does.
struct HttpTestLoop {
    static constexpr float Step = 1.0f / 60.0f;

    HttpTestLoop()
    {
        engine::net::WebRequestSystem::Current().SetTransport(fake);
        client.SetConnectionScheduler(scheduler);
        loop.AddStep(engine::LoopPhase::EarlyUpdate, 0, [this] { scheduler->Proceed(); });
    }

    void RunFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            loop.RunFrame(Step);
    }

    engine::FrameLoop loop;
    std::shared_ptr<engine::net::FakeWebTransport> fake = std::make_shared<engine::net::FakeWebTransport>();
    std::shared_ptr<VantorConnectionScheduler> scheduler = std::make_shared<VantorConnectionScheduler>();
    VantorHttpClient client;
};

} // namespace ostrel::testing
