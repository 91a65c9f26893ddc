#include "framework/DialogPresenter.h"

#include "framework/Abandon.h"
#include "framework/Application.h"
#include "framework/DialogView.h"
#include "framework/TamberLogger.h"
#include "framework/UiTransitionPresenter.h"

#include "engine/async/FrameAwaitables.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/EmptyStreamException.h"

#include <algorithm>
#include <exception>

namespace ostrel {
namespace {

// Ends the dialog's modal however the showing ends: normally, by a failure, or by its frame
// being freed.
class ModalScope {
public:
    ModalScope(std::shared_ptr<Application> application, const ModalPresenter& target)
        : _application(std::move(application)), _target(target)
    {
    }
    ~ModalScope() { End(); }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

    void End()
    {
        if (auto application = std::exchange(_application, nullptr))
            application->EndModal(_target);
    }

private:
    std::shared_ptr<Application> _application;
    const ModalPresenter& _target;
};

// Disposes a dialog whose opening is dropped without completing.
class DisposeIfDropped {
public:
    explicit DisposeIfDropped(std::shared_ptr<DialogPresenter> dialog) : _dialog(std::move(dialog)) { }
    ~DisposeIfDropped()
    {
        if (!_dialog)
            return;
        try {
            _dialog->Dispose();
        } catch (const std::exception& exception) {
            TamberLogger::LogError(std::string("Disposing a dropped dialog failed: ") + exception.what());
        } catch (...) {
            TamberLogger::LogError("Disposing a dropped dialog failed");
        }
    }
    DisposeIfDropped(const DisposeIfDropped&) = delete;
    DisposeIfDropped& operator=(const DisposeIfDropped&) = delete;

    void Release() { _dialog.reset(); }

private:
    std::shared_ptr<DialogPresenter> _dialog;
};

// Completes the wait on the next update, never inside the destruction that reports it.
engine::Task<void> ReportViewGone(engine::TaskCompletionSource<bool> outcome)
{
    co_await engine::Yield();
    outcome.TrySetResult(false);
}

struct CloseWait {
    engine::Task<bool> outcome;
    engine::DisposablePtr subscription;
    engine::ObjectPtr<engine::Node> node;
    engine::Node::ListenerId listener;
};

// The completion source lives only in the two places that can complete it, so when both go
// (the dialog disposed, its view gone) the wait is freed rather than kept for ever.
CloseWait StartCloseWait(const engine::Observable<engine::Unit>& closeEvent, engine::Node& node)
{
    engine::TaskCompletionSource<bool> outcome;
    CloseWait wait {outcome.Task(), nullptr, node, 0};
    wait.subscription = closeEvent.Subscribe([outcome]() mutable { outcome.TrySetResult(true); },
        [outcome](std::exception_ptr error) mutable { outcome.TrySetException(error); },
        [outcome]() mutable { outcome.TrySetException(std::make_exception_ptr(engine::EmptyStreamException())); });
    // The subscription goes at once, not with the report: through it the dialog's own
    // subject holds the wait, and with it the dialog, which would otherwise never be freed.
    wait.listener = node.AddDestroyedListener([outcome, subscription = wait.subscription] {
        subscription->Dispose();
        ReportViewGone(outcome).Forget();
    });
    return wait;
}

} // namespace

ModalView* DialogPresenter::View() const
{
    return DialogView();
}

void DialogPresenter::Dispose()
{
    engine::ObjectPtr<ostrel::DialogView> view = DialogView();
    if (view)
        view->Dispose();
    Presenter::Dispose();
}

engine::Task<void> DialogPresenter::ShowModalAsync()
{
    auto self = std::static_pointer_cast<DialogPresenter>(shared_from_this());
    co_await engine::NextFrame();
    engine::ObjectPtr<ostrel::DialogView> view = DialogView();
    if (!view)
        throw std::logic_error("a dialog is shown without a view");
    std::shared_ptr<Application> application = Application::Instance();
    application->BeginModal(self);
    ModalScope modal(application, *this);

    // No input while the dialog opens or closes: a touch during the animations would
    // otherwise answer it a second time.
    Freeze();
    co_await view->AppearAsync();
    Unfreeze();
    if (!view) {
        modal.End();
        co_await Abandon();
    }
    OnDidAppear();
    bool closed = co_await WaitForCloseAsync();
    while (closed && FrozenCount() > 0)
        co_await engine::Yield();
    if (!closed || !view) {
        modal.End();
        co_await Abandon();
    }
    Freeze();
    co_await view->DisappearAsync();
    modal.End();
    Unfreeze();
    co_await engine::NextFrame();
}

engine::Task<bool> DialogPresenter::WaitForCloseAsync()
{
    auto self = shared_from_this();
    CloseWait wait = StartCloseWait(CloseEvent(), DialogView()->GetNode());
    // Held by the presenter too, so that disposing it ends the wait.
    Disposables().push_back(wait.subscription);
    bool closed = co_await std::move(wait.outcome);
    wait.subscription->Dispose();
    std::erase(Disposables(), wait.subscription);
    if (wait.node)
        wait.node->RemoveDestroyedListener(wait.listener);
    co_return closed;
}

engine::Task<void> DialogPresenter::LoadStepAsync(std::optional<LocatorParameters> parameters,
    std::function<void()> prevLoadAction, std::function<void()> postLoadAction)
{
    auto self = shared_from_this();
    if (prevLoadAction)
        prevLoadAction();
    co_await LoadAsync(std::move(parameters));
    if (postLoadAction)
        postLoadAction();
}

engine::Task<LocatorParameters> DialogPresenter::ShowModalAsync(
    std::function<std::shared_ptr<DialogPresenter>()> create, std::optional<LocatorParameters> parameters,
    bool withTransition, std::function<void()> prevLoadAction, std::function<void()> postLoadAction)
{
    co_await engine::NextFrame();
    std::shared_ptr<DialogPresenter> dialog = create();
    DisposeIfDropped dropped(dialog);
    std::exception_ptr failure;
    try {
        if (withTransition) {
            auto loadStep = [dialog, parameters, prevLoadAction, postLoadAction] {
                return dialog->LoadStepAsync(parameters, prevLoadAction, postLoadAction);
            };
            co_await UiTransitionPresenter::TransitionAsync(loadStep);
        } else {
            co_await dialog->LoadStepAsync(std::move(parameters), prevLoadAction, postLoadAction);
        }
        co_await dialog->ShowModalAsync();
    } catch (...) {
        failure = std::current_exception();
    }
    LocatorParameters result = dialog->ResultParameters;
    dropped.Release();
    dialog->Dispose();
    if (failure)
        std::rethrow_exception(failure);
    co_return result;
}

} // namespace ostrel
