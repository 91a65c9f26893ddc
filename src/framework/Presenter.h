#pragma once

#include "framework/ParameterConversion.h"
#include "framework/ParameterMap.h"
#include "framework/TransitionResult.h"

#include "engine/async/Task.h"
#include "engine/rx/IDisposable.h"
#include "engine/rx/Observable.h"

#include <concepts>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace ostrel {

struct PresenterLocator;

// Base of every presenter. It owns a list of disposables and child presenters, released by
// Dispose, and a freeze counter: while one of its UI-event tasks runs, or while anything
// else holds it frozen (a modal above it, its parent, a root transition), new UI-event
// tasks are dropped and deferred ones wait in a queue. Presenters are made with
// std::make_shared; a running task keeps its presenter alive. A disposed presenter starts
// no task any more.
class Presenter : public engine::IDisposable, public std::enable_shared_from_this<Presenter> {
public:
    // Starts one asynchronous step and returns its task.
    using TaskFunction = std::function<engine::Task<void>()>;

    ~Presenter() override = default;
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // Disposes every disposable, then every child, in list order, and empties both lists.
    // Every entry is disposed even when one throws; the first failure is rethrown after.
    void Dispose() override;
    virtual void Freeze();
    virtual void Unfreeze();
    // The device back key, when this presenter is the top modal or the current root screen.
    virtual void OnBackKey() { }

    int32_t FrozenCount() const { return _frozenCount; }
    bool IsDisposed() const { return _disposed; }

    // The parameter as a number (see ParameterConversion); false and 0 when the key is
    // absent. A value that cannot be converted throws.
    static bool TryGetParameter(const ParameterMap& parameters, const std::string& key, int32_t& value);
    static bool TryGetParameter(const ParameterMap& parameters, const std::string& key, int64_t& value);
    // An enumeration: a stored T as it is, any number by its value, a text by the number it
    // spells (false when it spells none: C++ enumerations carry no member names).
    template <class T>
    requires std::is_enum_v<T>
    static bool TryGetParameter(const ParameterMap& parameters, const std::string& key, T& value);

    // Load and server steps run inside these wrappers. HandleException turns any exception
    // of the step into a failed result (status Error, "エラーが発生しました").
    // ExecuteWithErrorDialog asks the player with the retry dialog when the step fails and
    // may be retried, and runs it again for as long as the player chooses OK.
    // ExecuteWithMiniLoadingView keeps the mini loading cover up while the step runs.
    // ExecuteSingleLoadingTask is the three together. A step returns a task of a
    // TransitionResult, of nothing (a normal end is success), or of a pair of a
    // TransitionResult and a value; results are a success flag, paired with the value
    // (T's default unless successful).
    template <class Step> static auto HandleException(Step step);
    template <class Step> static auto ExecuteWithErrorDialog(bool canRetry, Step step);
    template <class Step> static auto ExecuteWithMiniLoadingView(Step step);
    template <class Step> static auto ExecuteSingleLoadingTask(bool canRetry, Step step);

    // Each event of the stream switches the application to the locator, history kept.
    void BindEventToNavigation(const engine::Observable<engine::Unit>& stream, PresenterLocator locator);

protected:
    Presenter() = default;

    bool IsFrozen() const { return _frozenCount > 0; }
    void AddChild(std::shared_ptr<Presenter> child);
    void RemoveChild(const std::shared_ptr<Presenter>& child);
    // Disposed with the presenter; subclasses add their asset maps and other holdings.
    std::vector<engine::DisposablePtr>& Disposables() { return _disposables; }

    // Starts a UI-event task unless the presenter is frozen (then it is dropped). A failure
    // is reported as UIUtil::ExecuteTaskOnUIEvent reports it. The function returns a task,
    // or nothing: then it runs to its end inside the call, with the presenter frozen.
    template <class F> void ExecuteTask(F function)
    {
        if constexpr (std::is_same_v<std::invoke_result_t<F&>, engine::Task<void>>)
            StartTask(TaskFunction(std::move(function)));
        else
            StartTask(ActionTask(std::function<void()>(std::move(function))));
    }
    // Runs one step with the presenter frozen for its duration (its children are not). The
    // step starts inside the call; its failure passes to the awaiting caller.
    engine::Task<void> ExecuteTaskInternal(TaskFunction function);
    // Starts the task at once when not frozen; otherwise queues it until the presenter is
    // unfrozen. Queued tasks run one at a time, in order.
    void ExecuteTaskLater(TaskFunction function);

    // Each value of the stream starts a UI-event task that calls the handler with it (or
    // without it); values arriving while the presenter is frozen are dropped. The
    // subscription goes to the given list, or to the presenter's disposables.
    template <class T, class Handler> void SubscribeEventToTask(const engine::Observable<T>& stream, Handler handler)
    {
        SubscribeEventToTask(stream, std::move(handler), _disposables);
    }
    template <class T, class Handler>
    void SubscribeEventToTask(
        const engine::Observable<T>& stream, Handler handler, std::vector<engine::DisposablePtr>& disposables);

    // Awaits the task, then waits frame by frame while the presenter is frozen, so that a
    // close raised from inside one of its own tasks takes effect once that task has ended.
    engine::Task<void> SelfTaskCompletion(engine::Task<void> task);
    // The same for a stream that completes after at least one value.
    template <class T> engine::Task<void> SelfTaskCompletion(const engine::Observable<T>& stream);

private:
    static TransitionResult FailedByException();
    // Shows the retry dialog for the failed result; true when the player chose OK.
    static engine::Task<bool> AskRetryAsync(TransitionResult result);
    // Runs the body with the mini loading cover up: loaded (one frame later when asked),
    // shown, then hidden; the cover's modal ends and the cover is disposed whatever happens.
    static engine::Task<void> RunUnderMiniLoadingView(bool waitOneFrame, TaskFunction body);

    static TaskFunction ActionTask(std::function<void()> action);
    void StartTask(TaskFunction function);
    void OnTaskEnd();

    int32_t _frozenCount = 0;
    std::deque<TaskFunction> _pendingTasks;
    std::vector<std::shared_ptr<Presenter>> _children;
    std::vector<engine::DisposablePtr> _disposables;
    bool _disposed = false;
};

template <class T, class Handler>
void Presenter::SubscribeEventToTask(
    const engine::Observable<T>& stream, Handler handler, std::vector<engine::DisposablePtr>& disposables)
{
    // Weak: the subscription must not keep its presenter alive, nor reach a destroyed one.
    auto subscription = stream.Subscribe([weak = weak_from_this(), handler](const T& value) {
        auto self = weak.lock();
        if (!self)
            return;
        if constexpr (std::is_invocable_v<Handler&, const T&>)
            self->ExecuteTask([handler, value]() mutable { return handler(value); });
        else
            self->ExecuteTask(handler);
    });
    disposables.push_back(std::move(subscription));
}

template <class T> engine::Task<void> Presenter::SelfTaskCompletion(const engine::Observable<T>& stream)
{
    return SelfTaskCompletion(
        [](engine::Task<T> task) -> engine::Task<void> { co_await std::move(task); }(stream.ToTask()));
}

namespace detail {

template <class T> struct AwaitedOf;
template <class T> struct AwaitedOf<engine::Task<T>> {
    using Type = T;
};
template <class Step> using StepResult = typename AwaitedOf<std::invoke_result_t<Step&>>::Type;

template <class T> struct IsResultPair : std::false_type {
};
template <class T> struct IsResultPair<std::pair<TransitionResult, T>> : std::true_type {
    using Value = T;
};

} // namespace detail

template <class Step> auto Presenter::HandleException(Step step)
{
    using Outcome = detail::StepResult<Step>;
    if constexpr (std::is_void_v<Outcome>) {
        return [](Step step) -> engine::Task<TransitionResult> {
            try {
                co_await step();
                co_return TransitionResult::Ok();
            } catch (...) {
                co_return FailedByException();
            }
        }(std::move(step));
    } else if constexpr (std::is_same_v<Outcome, TransitionResult>) {
        return [](Step step) -> engine::Task<TransitionResult> {
            try {
                co_return co_await step();
            } catch (...) {
                co_return FailedByException();
            }
        }(std::move(step));
    } else {
        static_assert(detail::IsResultPair<Outcome>::value, "a step yields a TransitionResult, a pair or nothing");
        using Value = typename detail::IsResultPair<Outcome>::Value;
        return [](Step step) -> engine::Task<Outcome> {
            try {
                co_return co_await step();
            } catch (...) {
                co_return Outcome(FailedByException(), Value {});
            }
        }(std::move(step));
    }
}

template <class Step> auto Presenter::ExecuteWithErrorDialog(bool canRetry, Step step)
{
    using Outcome = detail::StepResult<Step>;
    if constexpr (std::is_same_v<Outcome, TransitionResult>) {
        return [](bool canRetry, Step step) -> engine::Task<bool> {
            while (true) {
                TransitionResult result = co_await step();
                if (result.Result == TransitionResult::ResultType::Successful)
                    co_return true;
                if (result.Result != TransitionResult::ResultType::Failed || !canRetry)
                    co_return false;
                if (!co_await AskRetryAsync(result))
                    co_return false;
            }
        }(canRetry, std::move(step));
    } else {
        static_assert(detail::IsResultPair<Outcome>::value, "a step yields a TransitionResult or a pair");
        using Value = typename detail::IsResultPair<Outcome>::Value;
        return [](bool canRetry, Step step) -> engine::Task<std::pair<bool, Value>> {
            while (true) {
                Outcome outcome = co_await step();
                const TransitionResult& result = outcome.first;
                if (result.Result == TransitionResult::ResultType::Successful)
                    co_return std::pair<bool, Value>(true, std::move(outcome.second));
                if (result.Result != TransitionResult::ResultType::Failed || !canRetry)
                    co_return std::pair<bool, Value>(false, Value {});
                if (!co_await AskRetryAsync(result))
                    co_return std::pair<bool, Value>(false, Value {});
            }
        }(canRetry, std::move(step));
    }
}

template <class Step> auto Presenter::ExecuteWithMiniLoadingView(Step step)
{
    using Outcome = detail::StepResult<Step>;
    if constexpr (std::is_void_v<Outcome>) {
        return RunUnderMiniLoadingView(false, std::move(step));
    } else {
        return [](Step step) -> engine::Task<Outcome> {
            std::optional<Outcome> outcome;
            auto body = [&outcome, &step]() -> engine::Task<void> { outcome.emplace(co_await step()); };
            co_await RunUnderMiniLoadingView(true, body);
            co_return std::move(*outcome);
        }(std::move(step));
    }
}

template <class Step> auto Presenter::ExecuteSingleLoadingTask(bool canRetry, Step step)
{
    // One inner step object for every retry.
    auto guarded = [step = std::move(step)]() mutable { return HandleException(std::ref(step)); };
    return ExecuteWithMiniLoadingView(
        [canRetry, guarded = std::move(guarded)]() mutable { return ExecuteWithErrorDialog(canRetry, guarded); });
}

template <class T>
requires std::is_enum_v<T>
bool Presenter::TryGetParameter(const ParameterMap& parameters, const std::string& key, T& value)
{
    auto found = parameters.find(key);
    if (found == parameters.end()) {
        value = T {};
        return false;
    }
    if (const T* typed = std::any_cast<T>(&found->second)) {
        value = *typed;
        return true;
    }
    value = T {};
    int32_t number = 0;
    if (ParameterText(found->second)) {
        try {
            number = ConvertToInt32(found->second);
        } catch (const std::invalid_argument&) {
            return false;
        } catch (const std::out_of_range&) {
            return false;
        }
    } else {
        number = ConvertToInt32(found->second);
    }
    value = static_cast<T>(number);
    return true;
}

} // namespace ostrel
