#pragma once

#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/rx/EmptyStreamException.h"
#include "engine/rx/IDisposable.h"
#include "engine/rx/Observer.h"

#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace engine {

// Turns a stream into a task: the first value (firstOnly) or the last value at completion.
// A stream that ends without a value fails the task with EmptyStreamException, an error
// fails it, and cancelling the token cancels it and leaves the stream. The stream holds
// this observer, and the observer the completion source: if the stream goes away without
// ending, the task is abandoned and the frame awaiting it destroyed.
template <class T> class TaskObserver final : public Observer<T> {
public:
    template <class Source> static Task<T> Start(const Source& source, bool firstOnly, const CancellationToken& token)
    {
        auto observer = std::make_shared<TaskObserver>(firstOnly);
        auto task = observer->_completion.Task();
        // Weak: a long-lived token source must not keep an abandoned task alive.
        observer->_registration = token.Register([weak = std::weak_ptr<TaskObserver>(observer)] {
            if (auto self = weak.lock())
                self->Finish([](TaskCompletionSource<T>& completion) { completion.TrySetCanceled(); });
        });
        if (observer->_finished)
            return task;
        auto subscription = source.Subscribe(observer);
        if (observer->_finished)
            subscription->Dispose();
        else
            observer->_subscription = std::move(subscription);
        return task;
    }

    explicit TaskObserver(bool firstOnly) : _firstOnly(firstOnly) { }

    void OnNext(const T& value) override
    {
        if (_finished)
            return;
        if (!_firstOnly) {
            _last = value;
            return;
        }
        Finish([&value](TaskCompletionSource<T>& completion) { completion.TrySetResult(value); });
    }

    void OnError(std::exception_ptr error) override
    {
        Finish([error](TaskCompletionSource<T>& completion) { completion.TrySetException(error); });
    }

    void OnCompleted() override
    {
        if (_finished)
            return;
        if (!_last) {
            Finish([](TaskCompletionSource<T>& completion) {
                completion.TrySetException(std::make_exception_ptr(EmptyStreamException()));
            });
            return;
        }
        auto last = std::move(*_last);
        Finish([&last](TaskCompletionSource<T>& completion) { completion.TrySetResult(std::move(last)); });
    }

private:
    // Leaves the stream and the token first: completing resumes the awaiting frame at once,
    // and that frame may dispose or emit on anything.
    template <class Complete> void Finish(Complete complete)
    {
        if (_finished)
            return;
        _finished = true;
        auto completion = _completion;
        _registration.Unregister();
        if (auto subscription = std::exchange(_subscription, nullptr))
            subscription->Dispose();
        complete(completion);
    }

    TaskCompletionSource<T> _completion;
    CancellationRegistration _registration;
    DisposablePtr _subscription;
    std::optional<T> _last;
    bool _firstOnly;
    bool _finished = false;
};

} // namespace engine
