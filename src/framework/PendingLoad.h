#pragma once

#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"

#include <exception>
#include <vector>

namespace ostrel {

// One load of an asset map or slot, as its owner sees it: cancellable, and awaitable by any
// number of waiters before or after it has ended, each of whom sees its outcome.
class PendingLoad {
public:
    engine::CancellationToken Token() const { return _cancellation.Token(); }
    void Cancel() { _cancellation.Cancel(); }
    bool IsCancellationRequested() const { return _cancellation.IsCancellationRequested(); }

    bool IsFinished() const { return _finished; }
    // Records the outcome (no error for success) and resumes the waiters. Only the first call counts.
    void Finish(std::exception_ptr error);
    // Completes when the load has ended, with its failure if it failed or was cancelled.
    engine::Task<void> WaitAsync();

private:
    engine::CancellationTokenSource _cancellation;
    bool _finished = false;
    std::exception_ptr _error;
    std::vector<engine::TaskCompletionSource<void>> _waiters;
};

} // namespace ostrel
