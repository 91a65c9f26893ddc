#pragma once

#include "engine/async/Task.h"
#include "engine/async/Unit.h"

#include <cstddef>
#include <exception>
#include <initializer_list>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

namespace detail {

template <class T> using ValueOrUnit = std::conditional_t<std::is_void_v<T>, Unit, T>;

struct Failure {
    std::exception_ptr error;
    bool canceled = false;
};

template <class T> struct Settled {
    std::optional<ValueOrUnit<T>> value;
    Failure failure;
};

// Awaits a task without throwing: the outcome comes back as a value or a failure.
template <class T> class SettleAwaiter {
public:
    explicit SettleAwaiter(Task<T>&& task) : _inner(std::move(task).operator co_await()) { }

    bool await_ready() const { return _inner.await_ready(); }
    void await_suspend(std::coroutine_handle<> frame) { _inner.await_suspend(frame); }
    Settled<T> await_resume()
    {
        Settled<T> settled;
        try {
            if constexpr (std::is_void_v<T>) {
                _inner.await_resume();
                settled.value.emplace();
            } else {
                settled.value.emplace(_inner.await_resume());
            }
        } catch (const OperationCanceledException&) {
            settled.failure = {std::current_exception(), true};
        } catch (...) {
            settled.failure = {std::current_exception(), false};
        }
        return settled;
    }

private:
    TaskAwaiter<T> _inner;
};

// The first fault in argument order; else the first cancellation; else nothing.
void RethrowFirstFailure(std::initializer_list<const Failure*> failures);
void RethrowFirstFailure(const std::vector<const Failure*>& failures);

template <class... Ts, std::size_t... I>
Task<std::tuple<ValueOrUnit<Ts>...>> WhenAllOf(std::index_sequence<I...>, Task<Ts>... tasks)
{
    std::tuple<Settled<Ts>...> settled;
    // The tasks already run; awaiting them in turn ends when the last of them has ended.
    ((std::get<I>(settled) = co_await SettleAwaiter<Ts>(std::move(tasks))), ...);
    RethrowFirstFailure({&std::get<I>(settled).failure...});
    co_return std::tuple<ValueOrUnit<Ts>...>(std::move(*std::get<I>(settled).value)...);
}

} // namespace detail

// Completes when every task has ended, never earlier, so no member is left running unobserved.
// If any failed, it fails with the first fault in argument order (else the first cancellation);
// the other failures count as observed. A void member contributes Unit, keeping positions.
// If a member is abandoned, the WhenAll is abandoned with it.
template <class... Ts> Task<std::tuple<detail::ValueOrUnit<Ts>...>> WhenAll(Task<Ts>... tasks)
{
    return detail::WhenAllOf(std::index_sequence_for<Ts...> {}, std::move(tasks)...);
}

// The same over a vector: the results in the order of the tasks.
template <class T>
requires(!std::is_void_v<T>) Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks)
{
    std::vector<detail::Settled<T>> settled;
    settled.reserve(tasks.size());
    for (auto& task : tasks)
        settled.push_back(co_await detail::SettleAwaiter<T>(std::move(task)));
    std::vector<const detail::Failure*> failures;
    for (const auto& entry : settled)
        failures.push_back(&entry.failure);
    detail::RethrowFirstFailure(failures);
    std::vector<T> values;
    values.reserve(settled.size());
    for (auto& entry : settled)
        values.push_back(std::move(*entry.value));
    co_return values;
}

Task<void> WhenAll(std::vector<Task<void>> tasks);

} // namespace engine
