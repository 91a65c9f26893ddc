/*
 * Runs one value from a captured start to an end through a Driver, which hides whether the target
 * is an engine object or a pair of functions. The factories build a driver and pass it to Start,
 * which registers the tween with the loop's TweenRunner; from then on Advance waits out the delay,
 * captures the start once and applies eased progress. Finishing, killing and losing the target all
 * go through End, which runs the callback lists.
 */
#include "engine/anim/Tween.h"

#include "engine/anim/TweenRunner.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Node.h"
#include "engine/core/ObjectPtr.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

// What a tween animates: reads the start value, writes values between start and end.
class Tween::Driver {
public:
    virtual ~Driver() = default;
    // Must hold before Capture, Apply or ApplyEnd is called, as these use the target unchecked.
    virtual bool Alive() const = 0;
    // Called once, after the delay, so changes made to the value while waiting count.
    virtual void Capture() = 0;
    virtual void Apply(float progress) = 0;
    // Separate from Apply(1), whose from + (to - from) can miss the end by a rounding error.
    virtual void ApplyEnd() = 0;
};

namespace {

// Progress is not clamped in these overloads: from 0 to 10, a t of 1.1 gives 11.
float Interpolate(float from, float to, float t)
{
    return from + (to - from) * t;
}
Vector3 Interpolate(Vector3 from, Vector3 to, float t)
{
    return from + (to - from) * t;
}
Color Interpolate(Color from, Color to, float t)
{
    return Color::LerpUnclamped(from, to, t);
}

// Reads and writes one property through plain function pointers, so the accessors cannot capture
// anything; the target is reached only through the ObjectPtr, which tells when it is gone.
template <class Target, class Value> class PropertyDriver final : public Tween::Driver {
public:
    using Getter = Value (*)(const Target&);
    using Setter = void (*)(Target&, Value);

    // _start gets the end value merely to be initialised; Capture replaces it before Apply reads
    // it.
    PropertyDriver(Target& target, Value end, Getter get, Setter set)
        : _target(target), _start(end), _end(end), _get(get), _set(set)
    {
    }

    bool Alive() const override { return static_cast<bool>(_target); }
    void Capture() override { _start = _get(*_target); }
    void Apply(float progress) override { _set(*_target, Interpolate(_start, _end, progress)); }
    void ApplyEnd() override { _set(*_target, _end); }

private:
    ObjectPtr<Target> _target;
    Value _start;
    Value _end;
    Getter _get;
    Setter _set;
};

class FunctionDriver final : public Tween::Driver {
public:
    FunctionDriver(std::function<float()> getter, std::function<void(float)> setter, float end)
        : _getter(std::move(getter)), _setter(std::move(setter)), _end(end)
    {
    }

    // There is no object to watch, so such a tween ends only by its duration or by Kill.
    bool Alive() const override { return true; }
    void Capture() override { _start = _getter(); }
    void Apply(float progress) override { _setter(Interpolate(_start, _end, progress)); }
    void ApplyEnd() override { _setter(_end); }

private:
    std::function<float()> _getter;
    std::function<void(float)> _setter;
    float _start = 0.0f;
    float _end;
};

// Callers name Target and Value explicitly; with nothing left to deduce, their captureless lambdas
// convert to the function pointers.
template <class Target, class Value>
std::unique_ptr<Tween::Driver> MakeDriver(
    Target& target, Value end, Value (*get)(const Target&), void (*set)(Target&, Value))
{
    return std::make_unique<PropertyDriver<Target, Value>>(target, end, get, set);
}

} // namespace

Tween::Tween(std::unique_ptr<Driver> driver, float duration)
    : _driver(std::move(driver)), _duration(duration < 0.0f ? 0.0f : duration)
{
}

Tween::~Tween() = default;

std::shared_ptr<Tween> Tween::Start(FrameLoop& loop, std::unique_ptr<Driver> driver, float duration)
{
    // The constructor is private, which rules out make_shared, and End needs a shared_ptr owner
    // for shared_from_this.
    std::shared_ptr<Tween> tween(new Tween(std::move(driver), duration));
    // Registered before the caller chains SetEase or SetDelay; Advance reads those fields on each
    // step, so they still take effect.
    loop.Service<TweenRunner>().Add(tween);
    return tween;
}

std::shared_ptr<Tween> Tween::Move(Transform& transform, Vector3 end, float duration)
{
    return Start(transform.Loop(),
        MakeDriver<Transform, Vector3>(
            transform, end, [](const Transform& t) { return t.WorldPosition(); },
            [](Transform& t, Vector3 v) { t.SetWorldPosition(v); }),
        duration);
}

std::shared_ptr<Tween> Tween::LocalMove(Transform& transform, Vector3 end, float duration)
{
    return Start(transform.Loop(),
        MakeDriver<Transform, Vector3>(
            transform, end, [](const Transform& t) { return t.LocalPosition(); },
            [](Transform& t, Vector3 v) { t.SetLocalPosition(v); }),
        duration);
}

std::shared_ptr<Tween> Tween::Scale(Transform& transform, Vector3 end, float duration)
{
    return Start(transform.Loop(),
        MakeDriver<Transform, Vector3>(
            transform, end, [](const Transform& t) { return t.LocalScale(); },
            [](Transform& t, Vector3 v) { t.SetLocalScale(v); }),
        duration);
}

std::shared_ptr<Tween> Tween::Fade(CanvasGroup& group, float end, float duration)
{
    return Start(group.Loop(),
        MakeDriver<CanvasGroup, float>(
            group, end, [](const CanvasGroup& g) { return g.Alpha(); }, [](CanvasGroup& g, float v) { g.SetAlpha(v); }),
        duration);
}

std::shared_ptr<Tween> Tween::Fade(Graphic& graphic, float end, float duration)
{
    return Start(graphic.Loop(),
        MakeDriver<Graphic, float>(
            graphic, end, [](const Graphic& g) { return g.Alpha(); }, [](Graphic& g, float v) { g.SetAlpha(v); }),
        duration);
}

// Writes the whole colour, alpha included, so a Fade running on the same graphic competes for the
// alpha.
std::shared_ptr<Tween> Tween::ColorTo(Graphic& graphic, Color end, float duration)
{
    return Start(graphic.Loop(),
        MakeDriver<Graphic, Color>(
            graphic, end, [](const Graphic& g) { return g.GetColor(); }, [](Graphic& g, Color v) { g.SetColor(v); }),
        duration);
}

std::shared_ptr<Tween> Tween::To(
    FrameLoop& loop, std::function<float()> getter, std::function<void(float)> setter, float end, float duration)
{
    return Start(loop, std::make_unique<FunctionDriver>(std::move(getter), std::move(setter), end), duration);
}

Tween& Tween::SetEase(Ease ease)
{
    _ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds)
{
    _delay = seconds < 0.0f ? 0.0f : seconds;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback)
{
    AddCompleteCallback(std::move(callback));
    return *this;
}

Tween& Tween::OnKill(std::function<void()> callback)
{
    AddKillCallback(std::move(callback));
    return *this;
}

Tween::CallbackId Tween::AddCompleteCallback(std::function<void()> callback)
{
    // An id is handed out even after the end, when the callback is dropped; removing it later
    // simply finds nothing.
    CallbackId id = _nextCallbackId++;
    if (_active)
        _completeCallbacks.Add(id, std::move(callback));
    return id;
}

void Tween::RemoveCompleteCallback(CallbackId id)
{
    _completeCallbacks.Remove(id);
}

Tween::CallbackId Tween::AddKillCallback(std::function<void()> callback)
{
    CallbackId id = _nextCallbackId++;
    if (_active)
        _killCallbacks.Add(id, std::move(callback));
    return id;
}

void Tween::RemoveKillCallback(CallbackId id)
{
    _killCallbacks.Remove(id);
}

void Tween::Kill(bool complete)
{
    // If the target is gone the end value cannot be written, so even Kill(true) then runs the kill
    // callbacks alone.
    if (_active)
        End(complete && _driver->Alive());
}

void Tween::Advance(float deltaSeconds)
{
    if (!_active)
        return;
    // Tested before the delay, so a tween still waiting ends as soon as its target is found gone.
    if (!_driver->Alive()) {
        End(false);
        return;
    }
    _clock += deltaSeconds;
    if (_clock < _delay)
        return;
    if (!_started) {
        _started = true;
        _driver->Capture();
    }
    // Time past the delay is not lost: with delay 0.5 and steps of 0.3, the second step reaches
    // 0.6 and plays 0.1 at once.
    double played = _clock - _delay;
    // Comes before the division, so a duration of 0 ends here on the first step after the delay.
    if (played >= _duration) {
        End(true);
        return;
    }
    _driver->Apply(EaseProgress(_ease, static_cast<float>(played / _duration)));
}

void Tween::End(bool complete)
{
    // Inactive before any callback runs, so a callback that kills or re-reads it sees it ended.
    _active = false;
    // A callback may drop the last outside reference; this one keeps the tween and its lists alive
    // until End returns.
    auto keepAlive = shared_from_this();
    if (complete) {
        _complete = true;
        _driver->ApplyEnd();
        _completeCallbacks.Run();
    }
    _killCallbacks.Run();
}

Tween::CallbackId Tween::CallbackList::Add(CallbackId id, std::function<void()> callback)
{
    _callbacks.emplace_back(id, std::move(callback));
    return id;
}

// During Run the entry is only emptied, because erasing it would shift the indexes Run is walking;
// Run clears the list when it finishes.
void Tween::CallbackList::Remove(CallbackId id)
{
    for (auto& [existing, callback] : _callbacks)
        if (existing == id)
            callback = nullptr;
    if (!_running)
        std::erase_if(_callbacks, [](const auto& entry) { return !entry.second; });
}

void Tween::CallbackList::Run()
{
    // As a destructor it also clears the list when a callback throws; callbacks not yet reached
    // are then dropped.
    struct Done {
        CallbackList& list;
        ~Done()
        {
            list._callbacks.clear();
            list._running = false;
        }
    } done {*this};
    // Each function is moved out of its entry before the call, so a callback removing its own id
    // does not destroy itself while running. The list cannot grow meanwhile, as End has already
    // made the tween inactive.
    _running = true;
    // By index: a callback may take back one that has not run yet.
    for (size_t i = 0; i < _callbacks.size(); ++i)
        if (auto callback = std::exchange(_callbacks[i].second, nullptr))
            callback();
}

} // namespace engine
