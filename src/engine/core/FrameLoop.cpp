#include "engine/core/FrameLoop.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

namespace {

// Live loops in order of construction; the last is the current one.
std::vector<FrameLoop*> g_loops;

} // namespace

const char* LoopPhaseName(LoopPhase phase)
{
    switch (phase) {
    case LoopPhase::Input:
        return "Input";
    case LoopPhase::EarlyUpdate:
        return "EarlyUpdate";
    case LoopPhase::Update:
        return "Update";
    case LoopPhase::Animation:
        return "Animation";
    case LoopPhase::LateUpdate:
        return "LateUpdate";
    case LoopPhase::Render:
        return "Render";
    case LoopPhase::EndOfFrame:
        return "EndOfFrame";
    }
    return "?";
}

FrameLoop::FrameLoop() : _mainThread(std::this_thread::get_id())
{
    g_loops.push_back(this);
    AddStep(LoopPhase::EarlyUpdate, -1000, [this] { RunMainThreadQueue(); });
}

FrameLoop::~FrameLoop()
{
    for (size_t i = 0; i < _teardownSteps.size(); ++i) {
        auto step = std::move(_teardownSteps[i]); // a step may add steps
        step();
    }
    // Services may still remove steps or post work while they go, so they go first.
    while (!_services.empty()) {
        auto service = std::move(_services.back().object);
        _services.pop_back();
        service.reset();
    }
    std::erase(g_loops, this);
}

FrameLoop& FrameLoop::Current()
{
    if (g_loops.empty())
        throw std::logic_error("no frame loop exists");
    return *g_loops.back();
}

FrameLoop* FrameLoop::TryCurrent()
{
    return g_loops.empty() ? nullptr : g_loops.back();
}

void FrameLoop::RunFrame(float deltaSeconds)
{
    if (_inFrame)
        throw std::logic_error("RunFrame called from inside a frame");
    _time.BeginFrame(deltaSeconds);
    _inFrame = true;
    try {
        for (int phase = 0; phase < LoopPhaseCount; ++phase)
            RunPhase(static_cast<LoopPhase>(phase));
    } catch (...) {
        _inFrame = false;
        throw;
    }
    _inFrame = false;
}

FrameLoop::StepId FrameLoop::AddStep(LoopPhase phase, int order, std::function<void()> step)
{
    auto& steps = _steps[static_cast<int>(phase)];
    StepId id = _nextStepId++;
    // Keep the list sorted by order; equal orders keep insertion order. Appending while a
    // phase runs is safe because RunPhase walks by index and re-reads the size.
    auto position
        = std::upper_bound(steps.begin(), steps.end(), order, [](int value, const Step& s) { return value < s.order; });
    if (_inFrame && phase == _currentPhase)
        position = steps.end(); // never shift steps under the running walk; re-sorted after the phase
    steps.insert(position, Step {id, order, std::move(step)});
    return id;
}

void FrameLoop::RemoveStep(StepId id)
{
    for (auto& steps : _steps)
        for (auto& step : steps)
            if (step.id == id) {
                step.removed = true;
                _stepsRemoved = true;
                return;
            }
}

void FrameLoop::RunPhase(LoopPhase phase)
{
    _currentPhase = phase;
    auto& steps = _steps[static_cast<int>(phase)];
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].removed)
            continue;
        // Copy: the step may add steps and reallocate the vector while it runs.
        auto run = steps[i].run;
        run();
    }
    std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.order < b.order; });
    if (_stepsRemoved) {
        for (auto& list : _steps)
            std::erase_if(list, [](const Step& s) { return s.removed; });
        _stepsRemoved = false;
    }
}

void FrameLoop::PostToMainThread(std::function<void()> work)
{
    std::lock_guard lock(_mainThreadMutex);
    _mainThreadQueue.push_back(std::move(work));
}

void FrameLoop::RunMainThreadQueue()
{
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(_mainThreadMutex);
        work.swap(_mainThreadQueue);
    }
    for (auto& item : work)
        item();
}

} // namespace engine
