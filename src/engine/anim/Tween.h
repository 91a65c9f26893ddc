#pragma once

#include "engine/anim/Ease.h"
#include "engine/core/Color.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class CanvasGroup;
class FrameLoop;
class Graphic;
class Transform;

// A value animated from where it is when the tween starts (after its delay) to an end value
// over a duration, through an ease (OutQuad unless set). Made by the factories below, which
// hand it to the loop's TweenRunner: it advances from the next animation phase on by the
// frame's scaled delta time, the delay first. On its last step it sets the end value
// exactly, runs its completion callbacks, then its kill callbacks; Kill ends it early (kill
// callbacks only, or completion first when asked). A tween whose target is destroyed is
// killed. Either way it is then no longer active and the runner lets it go.
class Tween : public std::enable_shared_from_this<Tween> {
public:
    using CallbackId = uint64_t;

    // Position in world space, and in the parent's space.
    static std::shared_ptr<Tween> Move(Transform& transform, Vector3 end, float duration);
    static std::shared_ptr<Tween> LocalMove(Transform& transform, Vector3 end, float duration);
    static std::shared_ptr<Tween> Scale(Transform& transform, Vector3 end, float duration);
    static std::shared_ptr<Tween> Scale(Transform& transform, float end, float duration)
    {
        return Scale(transform, Vector3(end, end, end), duration);
    }
    static std::shared_ptr<Tween> Fade(CanvasGroup& group, float end, float duration);
    // The graphic's colour alpha.
    static std::shared_ptr<Tween> Fade(Graphic& graphic, float end, float duration);
    static std::shared_ptr<Tween> ColorTo(Graphic& graphic, Color end, float duration);
    // Any float, advanced by the given loop (a component passes its Loop()). What the
    // functions reach must outlive the tween, or the tween must be killed first.
    static std::shared_ptr<Tween> To(
        FrameLoop& loop, std::function<float()> getter, std::function<void(float)> setter, float end, float duration);

    ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    Tween& SetEase(Ease ease);
    // Seconds before the tween starts; below 0 counts as 0.
    Tween& SetDelay(float seconds);
    Tween& OnComplete(std::function<void()> callback);
    Tween& OnKill(std::function<void()> callback);

    // Callbacks that can be taken back, for waiters that may give up. Callbacks added once
    // the tween has ended never run.
    CallbackId AddCompleteCallback(std::function<void()> callback);
    void RemoveCompleteCallback(CallbackId id);
    CallbackId AddKillCallback(std::function<void()> callback);
    void RemoveKillCallback(CallbackId id);

    // Not yet completed or killed.
    bool IsActive() const { return _active; }
    // Reached its end (by playing or by Kill(true)).
    bool IsComplete() const { return _complete; }
    float Duration() const { return _duration; }
    float Delay() const { return _delay; }
    Ease GetEase() const { return _ease; }

    // Does nothing once the tween has ended. With complete, the end value is set and the
    // completion callbacks run before the kill callbacks.
    void Kill(bool complete = false);

    // What a tween animates; the factories make them.
    class Driver;

private:
    friend class TweenRunner;

    class CallbackList {
    public:
        CallbackId Add(CallbackId id, std::function<void()> callback);
        void Remove(CallbackId id);
        // Each callback runs once; the list is empty afterwards.
        void Run();

    private:
        std::vector<std::pair<CallbackId, std::function<void()>>> _callbacks;
        bool _running = false;
    };

    Tween(std::unique_ptr<Driver> driver, float duration);
    static std::shared_ptr<Tween> Start(FrameLoop& loop, std::unique_ptr<Driver> driver, float duration);
    void Advance(float deltaSeconds);
    void End(bool complete);

    std::unique_ptr<Driver> _driver;
    float _duration;
    float _delay = 0.0f;
    Ease _ease = Ease::OutQuad;
    double _clock = 0.0;
    bool _started = false;
    bool _active = true;
    bool _complete = false;
    CallbackId _nextCallbackId = 1;
    CallbackList _completeCallbacks;
    CallbackList _killCallbacks;
};

} // namespace engine
