#pragma once

#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"

#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// A task that any number of waiters may await, each through its own WaitAsync: all resume when
// it ends, each getting its fault or cancellation. Waiting on one that has ended continues at
// once. If the task is abandoned, so is every wait on it. Main thread only.
class SharedTask {
public:
    // Empty: IsValid is false.
    SharedTask() = default;
    explicit SharedTask(Task<void> task) : _state(std::make_shared<State>())
    {
        Watch(_state, std::move(task)).Forget();
    }

    bool IsValid() const { return _state != nullptr; }
    bool IsCompleted() const { return _state && _state->completed; }

    Task<void> WaitAsync() const
    {
        if (!_state)
            throw std::logic_error("waiting on an empty shared task");
        if (_state->completed)
            return _state->error ? Task<void>::FromException(_state->error) : Task<void>::CompletedTask();
        // A source dropped at once abandons its task, as the shared one was.
        TaskCompletionSource<void> waiter;
        Task<void> task = waiter.Task();
        if (!_state->abandoned)
            _state->waiters.push_back(std::move(waiter));
        return task;
    }

private:
    struct State {
        bool completed = false;
        bool abandoned = false;
        std::exception_ptr error;
        std::vector<TaskCompletionSource<void>> waiters;
    };

    // Destroyed unfinished, when the watched task is abandoned: the waits go with it.
    struct AbandonGuard {
        State& state;
        bool finished = false;
        ~AbandonGuard()
        {
            if (finished)
                return;
            state.abandoned = true;
            state.waiters.clear();
        }
    };

    static Task<void> Watch(std::shared_ptr<State> state, Task<void> task)
    {
        AbandonGuard guard {*state};
        try {
            co_await std::move(task);
        } catch (...) {
            state->error = std::current_exception();
        }
        guard.finished = true;
        state->completed = true;
        // Moved out first: a resumed waiter may wait again, and then finds the task ended.
        std::vector<TaskCompletionSource<void>> waiters = std::move(state->waiters);
        for (auto& waiter : waiters) {
            if (state->error)
                waiter.TrySetException(state->error);
            else
                waiter.TrySetResult();
        }
    }

    std::shared_ptr<State> _state;
};

} // namespace engine
