#pragma once

#include "engine/async/Task.h"

#include <concepts>
#include <exception>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace engine {

// Completes a task from outside a coroutine. Copies share one task. The first TrySet call wins
// and resumes the awaiting frame at once, inside the call. If every copy goes away before the
// task completes, the task is abandoned and the frame that awaits it is destroyed.
template <class T = void> class TaskCompletionSource {
public:
    TaskCompletionSource() : _state(detail::ProducerRef<T>::Create()) { }

    // The task, handed out once: it is awaitable once.
    engine::Task<T> Task()
    {
        if (!_state->TakeTaskHandle())
            throw std::logic_error("the task of this completion source was already taken");
        return engine::Task<T>(detail::ConsumerRef<T>(_state));
    }

    template <class U = T>
    requires(!std::is_void_v<T> && std::convertible_to<U, T>) bool TrySetResult(U&& value)
    {
        if (_state->Status() != detail::TaskStatus::Running)
            return false;
        _state->SetValue(std::forward<U>(value));
        return Complete();
    }

    bool TrySetResult() requires std::is_void_v<T>
    {
        if (_state->Status() != detail::TaskStatus::Running)
            return false;
        return Complete();
    }

    bool TrySetException(std::exception_ptr exception)
    {
        if (_state->Status() != detail::TaskStatus::Running)
            return false;
        _state->SetException(std::move(exception));
        return Complete();
    }

    bool TrySetCanceled() { return TrySetException(std::make_exception_ptr(OperationCanceledException())); }

private:
    bool Complete()
    {
        // The resumed frame may destroy this source; nothing here is touched after resume.
        if (auto continuation = _state->Finish())
            detail::ResumeFrame(continuation);
        return true;
    }

    detail::ProducerRef<T> _state;
};

} // namespace engine
