/*
 * Covers the screen, runs a task behind the cover and passes the task's outcome to the caller.
 * TransitionAsync loads and shows the presenter, OnDidAppear starts the task, and the task's end
 * fires the close event that lets the modal finish. The outcome travels in _taskFailure and
 * _taskDropped, which TransitionAsync reads once the modal is over.
 */
#include "framework/UiTransitionPresenter.h"

#include "framework/Abandon.h"
#include "framework/CameraStackingManager.h"
#include "framework/TamberLogger.h"

#include "engine/async/FrameAwaitables.h"
#include "engine/rx/Disposable.h"

namespace ostrel {
namespace {

// Ends the transition and disposes the cover however TransitionAsync ends, its frame being
// freed included.
class TransitionScope {
public:
    explicit TransitionScope(std::shared_ptr<UiTransitionPresenter> presenter) : _presenter(std::move(presenter)) { }
    ~TransitionScope()
    {
        // An exception that left a destructor would end the program, so it is logged here.
        try {
            End();
        } catch (...) {
            TamberLogger::LogError(std::current_exception());
        }
    }
    TransitionScope(const TransitionScope&) = delete;
    TransitionScope& operator=(const TransitionScope&) = delete;

    void Begin(const std::vector<engine::Camera*>& cameras)
    {
        CameraStackingManager::Instance().BeginTransition(cameras);
        // Set only after BeginTransition returns, so a begin that throws is not matched by an
        // EndTransition.
        _began = true;
    }
    void End()
    {
        // Each exchange clears its member before the call, so a second End does nothing twice. If
        // EndTransition throws, the destructor's End still disposes the presenter.
        if (std::exchange(_began, false))
            CameraStackingManager::Instance().EndTransition();
        if (auto presenter = std::exchange(_presenter, nullptr))
            presenter->Dispose();
    }

private:
    std::shared_ptr<UiTransitionPresenter> _presenter;
    bool _began = false;
};

} // namespace

engine::Task<void> UiTransitionPresenter::TransitionAsync(TaskFunction task)
{
    auto presenter = std::make_shared<UiTransitionPresenter>();
    // Made before the load, so that a failed load disposes the presenter too.
    TransitionScope scope(presenter);
    LocatorParameters parameters;
    parameters.Add(ParameterKeys::Task, std::move(task));
    co_await presenter->LoadAsync(std::move(parameters));
    scope.Begin(presenter->_view->Cameras());
    co_await presenter->ShowModalAsync();
    bool dropped = presenter->_taskDropped;
    std::exception_ptr failure = presenter->_taskFailure;
    // Ended by hand, so the cover is gone before a failure reaches the caller, and before Abandon,
    // after which this frame gets no further.
    scope.End();
    if (failure)
        std::rethrow_exception(failure);
    if (dropped)
        co_await Abandon();
}

engine::Observable<engine::Unit> UiTransitionPresenter::CloseEvent() const
{
    // Captures the shared subject and flag instead of the presenter, so the stream stays usable
    // after the presenter is gone.
    return engine::Observable<engine::Unit>(
        [subject = _closeSubject, closed = _closed](std::shared_ptr<engine::Observer<engine::Unit>> observer) {
            if (*closed) {
                observer->OnNext(engine::Unit {});
                return engine::Disposable::Empty();
            }
            return subject->Subscribe(std::move(observer));
        });
}

engine::Task<void> UiTransitionPresenter::LoadAsync(std::optional<LocatorParameters> parameters)
{
    auto self = shared_from_this();
    _view = co_await UiTransitionView::LoadAsync();
    if (parameters)
        _task = parameters->Get<TaskFunction>(ParameterKeys::Task);
}

void UiTransitionPresenter::OnDidAppear()
{
    auto self = std::static_pointer_cast<UiTransitionPresenter>(shared_from_this());
    ExecuteTaskLater([self] { return self->RunTaskAndClose(); });
}

void UiTransitionPresenter::OnBackKey()
{
    ExecuteTask([] {});
}

engine::Task<void> UiTransitionPresenter::RunTaskAndClose()
{
    auto self = std::static_pointer_cast<UiTransitionPresenter>(shared_from_this());
    // Freed without ending when the work it awaits is dropped: the cover still goes.
    struct CloseIfDropped {
        std::shared_ptr<UiTransitionPresenter> presenter;
        ~CloseIfDropped()
        {
            if (!presenter)
                return;
            // Reached only when the frame is freed during the wait, as the normal path and the
            // failure path both clear the pointer first.
            presenter->_taskDropped = true;
            CloseLater(presenter).Forget();
        }
    } closeIfDropped {self};
    try {
        if (_task)
            co_await _task();
    } catch (...) {
        _taskFailure = std::current_exception();
    }
    closeIfDropped.presenter.reset();
    Close();
}

engine::Task<void> UiTransitionPresenter::CloseLater(std::shared_ptr<UiTransitionPresenter> presenter)
{
    // Not inside the destruction of the frame that dropped the task.
    co_await engine::Yield();
    presenter->Close();
}

void UiTransitionPresenter::Close()
{
    // The flag is raised before the event goes out, so the event fires once, and a handler that
    // subscribes again is served from the flag.
    if (std::exchange(*_closed, true))
        return;
    _closeSubject->OnNext(engine::Unit {});
}

} // namespace ostrel
