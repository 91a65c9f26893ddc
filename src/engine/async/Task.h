#pragma once

#include "engine/async/TaskState.h"

#include <concepts>
#include <coroutine>
#include <exception>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace engine {

template <class T = void> class Task;
template <class T> class TaskCompletionSource;

namespace detail {

template <class T> class TaskAwaiter {
public:
    explicit TaskAwaiter(ConsumerRef<T> state) : _state(std::move(state)) { }

    bool await_ready() const { return _state->IsCompleted(); }
    void await_suspend(std::coroutine_handle<> frame) { _state->SetContinuation(frame); }
    T await_resume() { return _state->TakeValue(); }

private:
    ConsumerRef<T> _state;
};

// Publishes the outcome, frees the frame, then continues the awaiting frame.
struct TaskFinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <class Promise> void await_suspend(std::coroutine_handle<Promise> frame) noexcept
    {
        auto continuation = frame.promise().Finish();
        void* address = frame.address();
        frame.destroy();
        if (continuation)
            ContinueAfter(address, continuation);
    }
    void await_resume() const noexcept { }
};

template <class T> class TaskPromiseBase {
public:
    // Eager: the body runs inside the call, up to its first suspension.
    std::suspend_never initial_suspend() const noexcept { return {}; }
    TaskFinalAwaiter final_suspend() const noexcept { return {}; }
    void unhandled_exception() { _state->SetException(std::current_exception()); }

    std::coroutine_handle<> Finish() { return _state->Finish(); }

    static void* operator new(size_t size) { return AllocateTaskBlock(size); }
    static void operator delete(void* frame, size_t size) { FreeTaskBlock(frame, size); }

protected:
    // Destroying the frame before it finishes releases this and abandons the task.
    ProducerRef<T> _state = ProducerRef<T>::Create();
};

template <class T> class TaskPromise final : public TaskPromiseBase<T> {
public:
    Task<T> get_return_object();
    template <class U = T>
    requires std::convertible_to<U, T>
    void return_value(U&& value) { this->_state->SetValue(std::forward<U>(value)); }
};

template <> class TaskPromise<void> final : public TaskPromiseBase<void> {
public:
    Task<void> get_return_object();
    void return_void() const noexcept { }
};

} // namespace detail

// An eager coroutine task. Calling a Task-returning coroutine runs it at once up to its first
// suspension; the Task is then a handle to its outcome, awaited once (co_await std::move(task))
// or read once with GetResult. Exceptions thrown by the body travel to whoever awaits it.
// The frame is owned by whatever will resume it (a frame-loop queue, a completion source, the
// task it awaits); dropping the Task does not stop the work, and a fault that nobody will see
// goes to the unobserved-fault handler. If the owner goes away without resuming the frame, the
// frame is destroyed: its locals are destroyed and no code after the suspension point runs.
template <class T> class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;

    // An empty handle; awaiting it is an error.
    Task() = default;
    Task(Task&&) noexcept = default;
    Task& operator=(Task&&) noexcept = default;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    bool IsValid() const { return static_cast<bool>(_state); }
    // Succeeded, faulted or cancelled.
    bool IsCompleted() const { return _state && _state->IsCompleted(); }
    bool IsSucceeded() const { return _state && _state->Status() == detail::TaskStatus::Succeeded; }
    bool IsFaulted() const { return _state && _state->Status() == detail::TaskStatus::Faulted; }
    bool IsCanceled() const { return _state && _state->Status() == detail::TaskStatus::Canceled; }

    // The result of a completed task, taken once; rethrows its failure.
    T GetResult()
    {
        RequireState();
        return _state->TakeValue();
    }

    // Lets the task run on without a handle; a fault goes to the unobserved-fault handler.
    void Forget() { _state.Reset(); }

    template <class U = T>
    requires(!std::is_void_v<U>) static Task FromResult(U value)
    {
        auto state = detail::ProducerRef<T>::Create();
        state->SetValue(std::move(value));
        (void)state->Finish();
        return Task(detail::ConsumerRef<T>(state));
    }

    static Task CompletedTask() requires std::is_void_v<T>
    {
        auto state = detail::ProducerRef<T>::Create();
        (void)state->Finish();
        return Task(detail::ConsumerRef<T>(state));
    }

    static Task FromException(std::exception_ptr exception)
    {
        auto state = detail::ProducerRef<T>::Create();
        // The handle exists before the fault is published, so the fault counts as observable.
        Task task {detail::ConsumerRef<T>(state)};
        state->SetException(std::move(exception));
        (void)state->Finish();
        return task;
    }

    detail::TaskAwaiter<T> operator co_await() &&
    {
        RequireState();
        return detail::TaskAwaiter<T>(std::move(_state));
    }

private:
    friend class detail::TaskPromise<T>;
    friend class TaskCompletionSource<T>;

    explicit Task(detail::ConsumerRef<T> state) : _state(std::move(state)) { }

    void RequireState() const
    {
        if (!_state)
            throw std::logic_error("the task handle is empty (moved from, forgotten or awaited)");
    }

    detail::ConsumerRef<T> _state;
};

namespace detail {

template <class T> Task<T> TaskPromise<T>::get_return_object()
{
    return Task<T>(ConsumerRef<T>(this->_state));
}

inline Task<void> TaskPromise<void>::get_return_object()
{
    return Task<void>(ConsumerRef<void>(this->_state));
}

} // namespace detail
} // namespace engine
