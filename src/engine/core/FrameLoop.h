#pragma once

#include "engine/core/Time.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <typeindex>
#include <vector>

namespace engine {

// The phases of one frame, run in this order by RunFrame:
//   Input       input events are dispatched to the scene (pointer, back key, text).
//   EarlyUpdate the HTTP scheduler completes requests; work posted from other threads runs.
//   Update      components' Update, then continuations waiting for the update step
//               (next frame, yields, delays, wait-until).
//   Animation   animators, tweens and timelines advance; animation events fire.
//   LateUpdate  components' LateUpdate, then late continuations.
//   Render      a renderer, if any, draws the scene.
//   EndOfFrame  end-of-frame continuations, then deferred destruction of objects.
enum class LoopPhase : uint8_t { Input, EarlyUpdate, Update, Animation, LateUpdate, Render, EndOfFrame };
inline constexpr int LoopPhaseCount = 7;

const char* LoopPhaseName(LoopPhase phase);

// Drives everything per frame. Subsystems plug in as steps of a phase; steps of one phase
// run by ascending order key, then in the order they were added.
//
// Everything in a scene belongs to one loop for life: a node or component reaches it with
// Loop(), and so does any code acting for one (its coroutines, tweens, waits). Current() is
// for entry points only: the application's main, a test's set-up, code that has no node.
class FrameLoop {
public:
    using StepId = uint64_t;

    FrameLoop();
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // The most recently constructed loop that still exists (main thread; see above).
    static FrameLoop& Current();
    // Null when no loop exists.
    static FrameLoop* TryCurrent();

    void RunFrame(float deltaSeconds);

    Time& GetTime() { return _time; }
    const Time& GetTime() const { return _time; }
    // The phase being run, or nothing between frames.
    bool IsInFrame() const { return _inFrame; }
    LoopPhase CurrentPhase() const { return _currentPhase; }

    StepId AddStep(LoopPhase phase, int order, std::function<void()> step);
    // Safe from inside a step: a removed step that has not run this frame does not run.
    void RemoveStep(StepId id);

    // Thread-safe. The work runs on the main thread in the next EarlyUpdate phase.
    void PostToMainThread(std::function<void()> work);
    bool IsMainThread() const { return std::this_thread::get_id() == _mainThread; }

    // Runs when the loop is destroyed, before any service goes, in the order added. Scenes
    // use it so that objects destroyed at teardown still find every service alive.
    void AddTeardownStep(std::function<void()> step) { _teardownSteps.push_back(std::move(step)); }

    // One object of type T per loop, made on first use and destroyed with the loop in
    // reverse order of creation. T is constructed with a FrameLoop&.
    template <class T> T& Service()
    {
        for (auto& entry : _services)
            if (entry.type == std::type_index(typeid(T)))
                return *static_cast<T*>(entry.object.get());
        auto object = std::shared_ptr<T>(new T(*this));
        T& reference = *object;
        _services.push_back({std::type_index(typeid(T)), std::move(object)});
        return reference;
    }

private:
    struct Step {
        StepId id;
        int order;
        std::function<void()> run;
        bool removed = false;
    };
    struct ServiceEntry {
        std::type_index type;
        std::shared_ptr<void> object;
    };

    void RunPhase(LoopPhase phase);
    void RunMainThreadQueue();

    Time _time;
    bool _inFrame = false;
    LoopPhase _currentPhase = LoopPhase::Input;
    StepId _nextStepId = 1;
    std::vector<Step> _steps[LoopPhaseCount];
    bool _stepsRemoved = false;

    std::thread::id _mainThread;
    std::mutex _mainThreadMutex;
    std::vector<std::function<void()>> _mainThreadQueue;

    std::vector<std::function<void()>> _teardownSteps;
    std::vector<ServiceEntry> _services;
};

} // namespace engine
