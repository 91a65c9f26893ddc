#include "engine/anim/TweenRunner.h"

#include "engine/anim/Tween.h"

#include <algorithm>

namespace engine {

TweenRunner::TweenRunner(FrameLoop& loop)
    : _loop(loop), _step(loop.AddStep(LoopPhase::Animation, 0, [this] { AdvanceAll(); }))
{
}

TweenRunner::~TweenRunner()
{
    _loop.RemoveStep(_step);
}

void TweenRunner::Add(std::shared_ptr<Tween> tween)
{
    _tweens.push_back(std::move(tween));
}

size_t TweenRunner::ActiveCount() const
{
    return static_cast<size_t>(
        std::count_if(_tweens.begin(), _tweens.end(), [](const auto& tween) { return tween->IsActive(); }));
}

void TweenRunner::AdvanceAll()
{
    // Ended tweens go even when a callback throws; the others go on next frame.
    struct Sweep {
        std::vector<std::shared_ptr<Tween>>& tweens;
        ~Sweep()
        {
            std::erase_if(tweens, [](const auto& tween) { return !tween->IsActive(); });
        }
    } sweep {_tweens};
    float delta = _loop.GetTime().DeltaTime();
    size_t count = _tweens.size();
    // Nothing leaves the vector before the sweep, so the tweens stay alive while a callback
    // adds tweens and moves the vector; only the index is kept.
    for (size_t i = 0; i < count; ++i)
        _tweens[i]->Advance(delta);
}

} // namespace engine
