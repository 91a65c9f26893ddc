#pragma once

#include "engine/anim/AnimationEvent.h"
#include "engine/core/Component.h"
#include "engine/core/FrameLoop.h"

#include <string>
#include <vector>

namespace engine::testing {

inline constexpr float kFrame = 1.0f / 60.0f;

// A loop on virtual time, stepped one fixed frame at a time.
struct AnimWorld {
    FrameLoop loop;

    void Frame(float dt = kFrame) { loop.RunFrame(dt); }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    // Runs frames until the predicate holds, at most limit; returns the frames run.
    template <class Predicate> int FramesUntil(Predicate done, int limit = 10000)
    {
        int frames = 0;
        while (!done() && frames < limit) {
            Frame();
            ++frames;
        }
        return frames;
    }
};

// Records every animation event its node receives, with the frame it arrived in.
class EventLog final : public Component, public AnimationEventReceiver {
public:
    struct Entry {
        std::string function;
        std::string parameter;
        int64_t frame;
        LoopPhase phase;
    };

    void OnAnimationEvent(const AnimationEvent& event) override
    {
        FrameLoop& loop = Loop();
        entries.push_back(
            {event.functionName, event.stringParameter, loop.GetTime().FrameCount(), loop.CurrentPhase()});
    }
    int Count(const std::string& function) const
    {
        int count = 0;
        for (const auto& entry : entries)
            count += entry.function == function;
        return count;
    }

    std::vector<Entry> entries;
};

} // namespace engine::testing
