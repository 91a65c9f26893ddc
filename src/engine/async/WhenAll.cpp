/*
 * Waits for every task before reporting any failure. WhenAll settles the tasks in turn, collects
 * pointers to their failures in task order and lets RethrowFirstFailure choose the exception that
 * leaves the coroutine.
 */
#include "engine/async/WhenAll.h"

namespace engine {

namespace detail {

void RethrowFirstFailure(const std::vector<const Failure*>& failures)
{
    const Failure* canceled = nullptr;
    for (const Failure* failure : failures) {
        if (!failure->error)
            continue;
        // A fault ends the search at once, while a cancellation is only remembered: cancelled,
        // fault A, fault B rethrows A.
        if (!failure->canceled)
            std::rethrow_exception(failure->error);
        if (!canceled)
            canceled = failure;
    }
    if (canceled)
        std::rethrow_exception(canceled->error);
}

void RethrowFirstFailure(std::initializer_list<const Failure*> failures)
{
    RethrowFirstFailure(std::vector<const Failure*>(failures));
}

} // namespace detail

Task<void> WhenAll(std::vector<Task<void>> tasks)
{
    std::vector<detail::Settled<void>> settled;
    settled.reserve(tasks.size());
    for (auto& task : tasks)
        settled.push_back(co_await detail::SettleAwaiter<void>(std::move(task)));
    std::vector<const detail::Failure*> failures;
    for (const auto& entry : settled)
        failures.push_back(&entry.failure);
    detail::RethrowFirstFailure(failures);
}

} // namespace engine
