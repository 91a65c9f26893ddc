#include "framework/PendingLoad.h"

#include <utility>

namespace ostrel {

void PendingLoad::Finish(std::exception_ptr error)
{
    if (std::exchange(_finished, true))
        return;
    _error = error;
    // A resumed waiter may start new waits, or let this load go: nothing of it is read below.
    auto waiters = std::exchange(_waiters, {});
    for (auto& waiter : waiters) {
        if (error)
            waiter.TrySetException(error);
        else
            waiter.TrySetResult();
    }
}

engine::Task<void> PendingLoad::WaitAsync()
{
    if (_finished)
        return _error ? engine::Task<void>::FromException(_error) : engine::Task<void>::CompletedTask();
    auto& waiter = _waiters.emplace_back();
    return waiter.Task();
}

} // namespace ostrel
