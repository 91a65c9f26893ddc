#pragma once

#include "engine/async/Unit.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/Observable.h"

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace engine {

// A stream that its owner pushes values into. Observers are called synchronously in the
// order they subscribed. An emission made while the subject is delivering (from inside a
// callback) is queued and delivered after the current one to every observer, so all see
// the same order. An observer disposed during a delivery receives nothing more, not even
// the current value; one subscribed during a delivery receives only later emissions.
// OnError and OnCompleted end the stream: later emissions are ignored, later subscribers
// get the ending at once. A callback that throws stops the delivery and the throw reaches
// the emitter, except once the stream has been ended: then everything still queued, the
// ending included, reaches every observer before the first throw goes on. A subject that is destroyed lets its
// observers go without an ending (a task awaiting it is abandoned); streams obtained from it stay valid and never emit.
// Main thread only.
template <class T> class Subject {
public:
    Subject() : _state(std::make_shared<State>()) { }
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;

    void OnNext(const T& value) { Emit(Pending {value, nullptr, false, 0}); }
    void OnNext() requires std::same_as<T, Unit> { OnNext(Unit {}); }
    void OnError(std::exception_ptr error) { Emit(Pending {std::nullopt, error, true, 0}); }
    void OnCompleted() { Emit(Pending {std::nullopt, nullptr, true, 0}); }

    Observable<T> AsObservable() const
    {
        return Observable<T>(
            [weak = std::weak_ptr<State>(_state)](std::shared_ptr<Observer<T>> observer) -> DisposablePtr {
                auto state = weak.lock();
                if (!state)
                    return Disposable::Empty();
                return state->Add(weak, std::move(observer));
            });
    }

    DisposablePtr Subscribe(std::shared_ptr<Observer<T>> observer) const
    {
        return AsObservable().Subscribe(std::move(observer));
    }
    template <class OnNext>
    requires std::invocable<OnNext&, const T&> || std::invocable<OnNext&> DisposablePtr Subscribe(
        OnNext onNext, std::function<void(std::exception_ptr)> onError = {}, std::function<void()> onCompleted = {})
    const { return AsObservable().Subscribe(std::move(onNext), std::move(onError), std::move(onCompleted)); }

    bool HasObservers() const
    {
        return std::any_of(_state->observers.begin(), _state->observers.end(),
            [](const Entry& entry) { return entry.observer != nullptr; });
    }
    bool IsStopped() const { return _state->stopRequested; }

private:
    enum class Status : uint8_t { Running, Completed, Failed };

    struct Entry {
        uint64_t id;
        std::shared_ptr<Observer<T>> observer; // null once removed during a delivery
    };

    struct Pending {
        std::optional<T> value; // empty for the ending
        std::exception_ptr error;
        bool ending;
        uint64_t firstLaterId; // observers from this id on subscribed after the emission
    };

    struct State;

    class Subscription final : public IDisposable {
    public:
        Subscription(std::weak_ptr<State> state, uint64_t id) : _state(std::move(state)), _id(id) { }
        void Dispose() override
        {
            if (auto state = _state.lock())
                state->Remove(_id);
            _state.reset();
        }

    private:
        std::weak_ptr<State> _state;
        uint64_t _id;
    };

    struct State {
        std::vector<Entry> observers; // ascending ids
        std::vector<Pending> pending;
        size_t nextPending = 0;
        uint64_t nextId = 1;
        bool delivering = false;
        bool removedWhileDelivering = false;
        bool stopRequested = false;
        Status status = Status::Running;
        std::exception_ptr error;

        DisposablePtr Add(const std::weak_ptr<State>& self, std::shared_ptr<Observer<T>> observer)
        {
            if (status == Status::Completed) {
                observer->OnCompleted();
                return Disposable::Empty();
            }
            if (status == Status::Failed) {
                observer->OnError(error);
                return Disposable::Empty();
            }
            uint64_t id = nextId++;
            observers.push_back(Entry {id, std::move(observer)});
            return std::make_shared<Subscription>(self, id);
        }

        void Remove(uint64_t id)
        {
            auto position = std::lower_bound(observers.begin(), observers.end(), id,
                [](const Entry& entry, uint64_t wanted) { return entry.id < wanted; });
            if (position == observers.end() || position->id != id)
                return;
            if (delivering) {
                position->observer = nullptr;
                removedWhileDelivering = true;
            } else {
                observers.erase(position);
            }
        }

        void Deliver(const Pending& event, std::exception_ptr& thrown)
        {
            if (event.ending) {
                status = event.error ? Status::Failed : Status::Completed;
                error = event.error;
            }
            for (size_t i = 0; i < observers.size(); ++i) {
                if (!event.ending && observers[i].id >= event.firstLaterId)
                    break;
                // A copy: the callback may dispose this very subscription.
                auto observer = observers[i].observer;
                if (!observer)
                    continue;
                try {
                    if (!event.ending)
                        observer->OnNext(*event.value);
                    else if (event.error)
                        observer->OnError(event.error);
                    else
                        observer->OnCompleted();
                } catch (...) {
                    // What a throw interrupts waits for the next emission; once the stream
                    // has been ended none will come, so the rest goes out first and the
                    // throw after it.
                    if (!stopRequested)
                        throw;
                    if (!thrown)
                        thrown = std::current_exception();
                }
            }
            if (event.ending)
                observers.clear();
        }

        void Drain()
        {
            struct DeliveringScope {
                State& state;
                ~DeliveringScope()
                {
                    // Also reached when a callback throws: queued events stay queued and
                    // go out, in order, ahead of the next emission.
                    state.delivering = false;
                    if (state.status != Status::Running)
                        state.observers.clear();
                    if (state.removedWhileDelivering) {
                        std::erase_if(state.observers, [](const Entry& entry) { return !entry.observer; });
                        state.removedWhileDelivering = false;
                    }
                    if (state.nextPending == state.pending.size()) {
                        state.pending.clear();
                        state.nextPending = 0;
                    }
                }
            } scope {*this};
            delivering = true;
            std::exception_ptr thrown;
            while (nextPending < pending.size()) {
                // Moved out: a callback may queue more and reallocate the queue.
                Pending event = std::move(pending[nextPending++]);
                Deliver(event, thrown);
            }
            if (thrown)
                std::rethrow_exception(thrown);
        }
    };

    void Emit(Pending event)
    {
        // Held here: a callback may destroy this subject while it delivers.
        auto state = _state;
        if (state->stopRequested)
            return;
        state->stopRequested = event.ending;
        event.firstLaterId = state->nextId;
        state->pending.push_back(std::move(event));
        if (!state->delivering)
            state->Drain();
    }

    std::shared_ptr<State> _state;
};

} // namespace engine
