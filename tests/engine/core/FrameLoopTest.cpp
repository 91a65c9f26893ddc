/*
 * Runs real FrameLoop objects a frame or two at a time and checks what came out: the order the
 * steps ran in, the time they saw, work posted from another thread and services attached to the
 * loop. Steps write to locals captured by reference, so those locals must be alive whenever a
 * frame runs. The last two tests also cover the lookup of the current loop, which follows the
 * construction and destruction of loops, not their frames.
 */
#include "engine/core/FrameLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>

#include <string>
#include <vector>

namespace engine {
namespace {

TEST(FrameLoopTest, RunsPhasesInOrderAndStepsByOrderKey)
{
    FrameLoop loop;
    std::vector<std::string> trace;
    // Registration goes from the last phase to the first and from key 5 to key 1, the exact
    // reverse of the expected trace, so running steps in insertion order would fail.
    for (int phase = LoopPhaseCount - 1; phase >= 0; --phase) {
        auto p = static_cast<LoopPhase>(phase);
        loop.AddStep(p, 5, [&trace, p] { trace.push_back(std::string(LoopPhaseName(p)) + ":5"); });
        loop.AddStep(p, 1, [&trace, p] { trace.push_back(std::string(LoopPhaseName(p)) + ":1"); });
    }
    loop.RunFrame(0.016f);
    std::vector<std::string> expected;
    for (const char* name : {"Input", "EarlyUpdate", "Update", "Animation", "LateUpdate", "Render", "EndOfFrame"}) {
        expected.push_back(std::string(name) + ":1");
        expected.push_back(std::string(name) + ":5");
    }
    EXPECT_EQ(trace, expected);
}

TEST(FrameLoopTest, StepsAddedOrRemovedDuringAPhaseTakeEffectSafely)
{
    FrameLoop loop;
    int added = 0;
    int removedRuns = 0;
    // Captured by reference: the step below is created before the victim exists, and the id is
    // filled in before the first frame reads it.
    FrameLoop::StepId victim = 0;
    loop.AddStep(LoopPhase::Update, 0, [&] {
        // Limits the change to one frame, since otherwise frame 2 would add another step. The
        // count is already 1 while the first frame's steps run.
        if (loop.GetTime().FrameCount() == 1) {
            loop.AddStep(LoopPhase::Update, -5, [&] { ++added; });
            loop.RemoveStep(victim);
        }
    });
    victim = loop.AddStep(LoopPhase::Update, 10, [&] { ++removedRuns; });
    loop.RunFrame(0.0f);
    loop.RunFrame(0.0f);
    EXPECT_EQ(removedRuns, 0);
    EXPECT_EQ(added, 2); // appended during frame 1, sorted first from frame 2 on
}

TEST(FrameLoopTest, TimeScalesAndCountsFrames)
{
    FrameLoop loop;
    loop.GetTime().SetTimeScale(0.5f);
    loop.RunFrame(0.1f);
    loop.RunFrame(0.1f);
    const Time& time = loop.GetTime();
    EXPECT_EQ(time.FrameCount(), 2);
    // 0.1 * 0.5 gives 0.05 per frame, so two frames add up to 0.1 scaled and 0.2 unscaled seconds.
    EXPECT_FLOAT_EQ(time.DeltaTime(), 0.05f);
    EXPECT_NEAR(time.TimeSinceStart(), 0.1, 1e-6);
    EXPECT_NEAR(time.UnscaledTimeSinceStart(), 0.2, 1e-6);
}

TEST(FrameLoopTest, MainThreadQueueRunsInEarlyUpdate)
{
    FrameLoop loop;
    std::vector<std::string> trace;
    loop.AddStep(LoopPhase::Input, 0, [&] { trace.push_back("input"); });
    loop.AddStep(LoopPhase::Update, 0, [&] { trace.push_back("update"); });
    std::thread worker([&] { loop.PostToMainThread([&] { trace.push_back("posted"); }); });
    // Joining first guarantees that the callback is queued before the frame starts; the worker
    // only posts, and the trace is written during RunFrame.
    worker.join();
    loop.RunFrame(0.0f);
    EXPECT_EQ(trace, (std::vector<std::string> {"input", "posted", "update"}));
}

struct CountingService {
    explicit CountingService(FrameLoop& loop)
    {
        // The step keeps a pointer to this object, so the service must stay at one address for as
        // long as the loop runs frames.
        loop.AddStep(LoopPhase::Render, 0, [this] { ++renders; });
    }
    int renders = 0;
};

TEST(FrameLoopTest, ServicesAreMadeOncePerLoop)
{
    FrameLoop loop;
    auto& service = loop.Service<CountingService>();
    EXPECT_EQ(&service, &loop.Service<CountingService>());
    loop.RunFrame(0.0f);
    EXPECT_EQ(service.renders, 1);
    {
        FrameLoop inner;
        EXPECT_EQ(&FrameLoop::Current(), &inner);
        EXPECT_NE(&inner.Service<CountingService>(), &service);
    }
    EXPECT_EQ(&FrameLoop::Current(), &loop);
}

TEST(FrameLoopTest, CurrentIsTheNewestLoopStillAliveWhateverOrderLoopsGoIn)
{
    // Every order of destroying three loops: after each, the newest survivor is current.
    std::array<int, 3> order {0, 1, 2};
    do {
        SCOPED_TRACE(::testing::PrintToString(order));
        std::array<std::unique_ptr<FrameLoop>, 3> loops;
        for (auto& loop : loops)
            loop = std::make_unique<FrameLoop>();
        for (int index : order) {
            loops[index].reset();
            FrameLoop* newest = nullptr;
            // The slots were filled in index order, so the last one still set is the newest. For
            // the order 2, 0, 1 the answers are slot 1, slot 1 and then null.
            for (auto& loop : loops)
                if (loop)
                    newest = loop.get();
            EXPECT_EQ(FrameLoop::TryCurrent(), newest);
        }
    } while (std::next_permutation(order.begin(), order.end()));
    // With no loop alive, TryCurrent returns null, whereas Current throws.
    EXPECT_THROW(FrameLoop::Current(), std::logic_error);
}

} // namespace
} // namespace engine
