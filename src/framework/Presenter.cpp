/*
 * Gates a presenter's UI-event work with one freeze counter and releases what the presenter owns.
 * StartTask drops work while the counter is above zero or after disposal; otherwise it gives
 * UIUtil the task of ExecuteTaskInternal, which keeps the counter raised while the step runs. When
 * the counter is back at zero, a step that ended normally or the last Unfreeze calls OnTaskEnd,
 * which starts one deferred task. Freeze and Unfreeze also reach the children, whereas a running
 * step freezes this presenter alone.
 */
#include "framework/Presenter.h"

#include "framework/Application.h"
#include "framework/PresenterLocator.h"
#include "framework/UIUtil.h"

#include "engine/async/FrameAwaitables.h"

#include <algorithm>
#include <exception>

namespace ostrel {
namespace {

// Disposes each entry even when one throws, and rethrows the first failure afterwards.
template <class List, class DisposeOne> void DisposeAll(List list, DisposeOne disposeOne, std::exception_ptr& failure)
{
    for (auto& entry : list) {
        try {
            disposeOne(entry);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
}

// Turns the switch into a task of nothing, the form a UI-event task takes. The result is dropped,
// but an exception still passes to the awaiting task.
engine::Task<void> SwitchIgnoringResult(PresenterLocator locator)
{
    co_await Application::Instance()->SwitchPresenterAsync(std::move(locator), RootTransitionType::Default, false);
}

} // namespace

void Presenter::Dispose()
{
    // Set before anything is released, so an entry that tries to start or defer a task while being
    // disposed gets nothing started or queued.
    _disposed = true;
    _pendingTasks.clear();
    std::exception_ptr failure;
    // Taken out first: an entry's Dispose may reach back into this presenter.
    DisposeAll(
        std::exchange(_disposables, {}), [](const engine::DisposablePtr& entry) { entry->Dispose(); }, failure);
    DisposeAll(
        std::exchange(_children, {}), [](const std::shared_ptr<Presenter>& child) { child->Dispose(); }, failure);
    if (failure)
        std::rethrow_exception(failure);
}

void Presenter::Freeze()
{
    ++_frozenCount;
    for (const auto& child : std::vector(_children))
        child->Freeze();
}

void Presenter::Unfreeze()
{
    // A copy: an unfrozen child may start a task that changes this list.
    for (const auto& child : std::vector(_children))
        child->Unfreeze();
    // An Unfreeze without a matching Freeze leaves the counter at 0; below zero, a later Freeze
    // would not freeze.
    if (_frozenCount <= 0)
        return;
    if (--_frozenCount == 0)
        OnTaskEnd();
}

void Presenter::AddChild(std::shared_ptr<Presenter> child)
{
    _children.push_back(std::move(child));
}

void Presenter::RemoveChild(const std::shared_ptr<Presenter>& child)
{
    auto found = std::find(_children.begin(), _children.end(), child);
    if (found != _children.end())
        _children.erase(found);
}

Presenter::TaskFunction Presenter::ActionTask(std::function<void()> action)
{
    return [action = std::move(action)] {
        action();
        return engine::Task<void>::CompletedTask();
    };
}

void Presenter::StartTask(TaskFunction function)
{
    if (_frozenCount > 0 || _disposed)
        return;
    UIUtil::ExecuteTaskOnUIEvent(ExecuteTaskInternal(std::move(function)));
}

engine::Task<void> Presenter::ExecuteTaskInternal(TaskFunction function)
{
    // Held in the coroutine's frame, so the presenter outlives the step and the OnTaskEnd call
    // after it.
    auto self = shared_from_this();
    {
        // Lowers the counter however the step ends: normally, by an exception, or by its
        // frame being destroyed when the work it waits on is abandoned.
        struct RunningStep {
            int32_t& count;
            ~RunningStep() { --count; }
        } running {++_frozenCount};
        co_await function();
    }
    // Still above zero if something else froze the presenter during the step, say 1 after a
    // modal's Freeze; the Unfreeze that brings it to 0 then starts the queue instead.
    if (_frozenCount <= 0)
        OnTaskEnd();
}

void Presenter::ExecuteTaskLater(TaskFunction function)
{
    if (_frozenCount <= 0)
        StartTask(std::move(function));
    else if (!_disposed)
        _pendingTasks.push_back(std::move(function));
}

void Presenter::OnTaskEnd()
{
    if (_pendingTasks.empty() || _disposed)
        return;
    // Taken off the queue before it starts, because a step that finishes inside StartTask comes
    // back here through OnTaskEnd. With A and B queued, A raises the counter to 1, and B starts
    // once A has ended normally and the counter is 0 again.
    TaskFunction next = std::move(_pendingTasks.front());
    _pendingTasks.pop_front();
    StartTask(std::move(next));
}

engine::Task<void> Presenter::SelfTaskCompletion(engine::Task<void> task)
{
    auto self = shared_from_this();
    co_await std::move(task);
    while (_frozenCount > 0)
        co_await engine::Yield();
}

bool Presenter::TryGetParameter(const ParameterMap& parameters, const std::string& key, int32_t& value)
{
    auto found = parameters.find(key);
    value = 0;
    if (found == parameters.end())
        return false;
    value = ConvertToInt32(found->second);
    return true;
}

bool Presenter::TryGetParameter(const ParameterMap& parameters, const std::string& key, int64_t& value)
{
    auto found = parameters.find(key);
    value = 0;
    if (found == parameters.end())
        return false;
    value = ConvertToInt64(found->second);
    return true;
}

void Presenter::BindEventToNavigation(const engine::Observable<engine::Unit>& stream, PresenterLocator locator)
{
    // The closure keeps its own locator and copies it for each event, since the switch moves its
    // argument away.
    SubscribeEventToTask(stream, [locator] { return SwitchIgnoringResult(locator); });
}

} // namespace ostrel
