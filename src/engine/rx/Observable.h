#pragma once

#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"
#include "engine/async/Unit.h"
#include "engine/core/FrameLoop.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/FrameStreamScheduler.h"
#include "engine/rx/LambdaObserver.h"
#include "engine/rx/Observer.h"
#include "engine/rx/TakeObserver.h"
#include "engine/rx/TaskObserver.h"

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace engine {

// A stream of values, as a function that subscribes an observer. Copies share nothing but
// that function: each subscription runs the operators' state afresh. Callbacks run
// synchronously on the thread that emits (the main thread); an exception thrown by a
// callback, predicate or selector propagates to whoever emitted. A default-constructed
// stream never emits.
template <class T> class Observable {
public:
    using ObserverPtr = std::shared_ptr<Observer<T>>;
    using SubscribeFunction = std::function<DisposablePtr(ObserverPtr)>;

    Observable() = default;
    explicit Observable(SubscribeFunction subscribe) : _subscribe(std::move(subscribe)) { }

    DisposablePtr Subscribe(ObserverPtr observer) const
    {
        if (!_subscribe)
            return Disposable::Empty();
        auto subscription = _subscribe(std::move(observer));
        return subscription ? subscription : Disposable::Empty();
    }

    // onNext takes the value or nothing. Without onError a failure is rethrown to the
    // emitter. The subscription lasts until disposed or until the stream ends; dropping
    // the handle does not end it.
    template <class OnNext>
    requires std::invocable<OnNext&, const T&> || std::invocable<OnNext&> DisposablePtr Subscribe(
        OnNext onNext, std::function<void(std::exception_ptr)> onError = {}, std::function<void()> onCompleted = {})
    const
    {
        std::function<void(const T&)> next;
        if constexpr (std::invocable<OnNext&, const T&>)
            next = std::move(onNext);
        else
            next = [onNext = std::move(onNext)](const T&) mutable { onNext(); };
        return Subscribe(
            std::make_shared<LambdaObserver<T>>(std::move(next), std::move(onError), std::move(onCompleted)));
    }

    Observable<T> Where(std::function<bool(const T&)> predicate) const
    {
        return Lift<T>([predicate](const std::shared_ptr<Observer<T>>& downstream) {
            return [downstream, predicate](const T& value) {
                if (predicate(value))
                    downstream->OnNext(value);
            };
        });
    }

    template <class Selector, class U = std::decay_t<std::invoke_result_t<Selector&, const T&>>>
    Observable<U> Select(Selector selector) const
    {
        static_assert(!std::is_void_v<U>, "a selector must return a value");
        return Lift<U>([selector](const std::shared_ptr<Observer<U>>& downstream) {
            return [downstream, selector](const T& value) mutable { downstream->OnNext(selector(value)); };
        });
    }

    Observable<Unit> AsUnitObservable() const
    {
        return Select([](const T&) { return Unit {}; });
    }

    // The first count values, then completion; the source is left at once.
    Observable<T> Take(int count) const { return TakeFirst(count, false); }

    // The first value, then completion; a stream that completes empty fails with
    // EmptyStreamException.
    Observable<T> First() const { return TakeFirst(1, true); }
    Observable<T> First(std::function<bool(const T&)> predicate) const { return Where(std::move(predicate)).First(); }

    Observable<T> Skip(int count) const
    {
        return Lift<T>([count](const std::shared_ptr<Observer<T>>& downstream) {
            return [downstream, remaining = count](const T& value) mutable {
                if (remaining > 0) {
                    --remaining;
                    return;
                }
                downstream->OnNext(value);
            };
        });
    }

    // Passes a value, then drops values until seconds have passed since it. Time is the loop's
    // unscaled time, so a paused game (time scale 0) still lets taps through: the loop named
    // (code acting for a node names its Loop()), or else the one current when a value comes.
    Observable<T> ThrottleFirst(FrameLoop& loop, double seconds) const { return ThrottleFirstOn(&loop, seconds); }
    Observable<T> ThrottleFirst(double seconds) const { return ThrottleFirstOn(nullptr, seconds); }

    // The last value, once the stream completes after at least one. A stream that completes
    // empty fails the task with EmptyStreamException; an error fails it; the token cancels it.
    Task<T> ToTask(CancellationToken token = {}) const { return TaskObserver<T>::Start(*this, false, token); }
    // The first value; the stream is left at once. Fails and cancels like ToTask.
    Task<T> FirstAsync(CancellationToken token = {}) const { return TaskObserver<T>::Start(*this, true, token); }

private:
    Observable<T> ThrottleFirstOn(FrameLoop* loop, double seconds) const
    {
        return Lift<T>([loop, seconds](const std::shared_ptr<Observer<T>>& downstream) {
            return [downstream, loop, seconds, passedAt = std::optional<double>()](const T& value) mutable {
                double now = (loop ? *loop : FrameLoop::Current()).GetTime().UnscaledTimeSinceStart();
                if (passedAt && now - *passedAt < seconds - FrameTimeTolerance)
                    return;
                passedAt = now;
                downstream->OnNext(value);
            };
        });
    }

    // A stream that subscribes to this one with an observer whose value handling makeOnNext
    // builds per subscription; errors and completion pass through.
    template <class U, class MakeOnNext> Observable<U> Lift(MakeOnNext makeOnNext) const
    {
        return Observable<U>([source = *this, makeOnNext](std::shared_ptr<Observer<U>> downstream) {
            std::function<void(const T&)> onNext = makeOnNext(downstream);
            return source.Subscribe(MakeRelayObserver<T, U>(std::move(downstream), std::move(onNext)));
        });
    }

    Observable<T> TakeFirst(int count, bool requireValue) const
    {
        return Observable<T>([source = *this, count, requireValue](ObserverPtr downstream) -> DisposablePtr {
            if (count <= 0) {
                downstream->OnCompleted();
                return Disposable::Empty();
            }
            auto take = std::make_shared<TakeObserver<T>>(std::move(downstream), count, requireValue);
            take->SetUpstream(source.Subscribe(take));
            return take;
        });
    }

    SubscribeFunction _subscribe;
};

} // namespace engine
