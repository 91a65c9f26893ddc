/*
 * Runs one switch of root screen in a fixed order: BeginTransitionAsync, then a
 * LoadPresenterAsync, then EndTransitionAsync. Begin stores both screens and the parameters, load
 * records whether it succeeded, and end uses that to pick the screen that appears. A forced quit
 * or disposal can arrive during an await, so the phases test IsCutShort after resuming and abandon
 * the rest.
 */
#include "framework/RootTransitionPresenter.h"

#include "framework/Abandon.h"
#include "framework/RootPresenter.h"

#include "engine/async/WhenAll.h"

#include <stdexcept>

namespace ostrel {

engine::Task<void> RootTransitionPresenter::BeginTransitionAsync(std::shared_ptr<RootPresenter> oldPresenter,
    std::shared_ptr<RootPresenter> newPresenter, std::optional<ParameterMap> parameters, bool doFade)
{
    // Keeps this presenter alive until the coroutine ends, even if its owner lets go during an
    // await.
    auto self = shared_from_this();
    if (_doingTransition)
        throw std::logic_error("doingTransition should be false.");
    _oldPresenter = std::move(oldPresenter);
    _newPresenter = std::move(newPresenter);
    _parameters = std::move(parameters);
    // Set before the first await, so a forced quit that arrives while the cover is still loading
    // takes effect.
    _doingTransition = true;
    _isSuccessful = false;

    RootTransitionView* cover = co_await RootTransitionView::LoadAsync();
    // The cover is not in _view yet, so neither ForceQuitTransition nor Dispose could reach it; it
    // has to be disposed here.
    if (IsCutShort()) {
        cover->Dispose();
        co_await Abandon();
    }
    _view = cover;
    if (doFade) {
        // Created before the old screen disappears and awaited after it, so this phase ends only
        // when both are done.
        engine::Task<void> show = cover->ShowAsync();
        if (_oldPresenter)
            co_await _oldPresenter->DisappearAsync();
        co_await std::move(show);
    } else if (_oldPresenter) {
        co_await _oldPresenter->DisappearAsync();
    }
    if (IsCutShort())
        co_await Abandon();
}

engine::Task<bool> RootTransitionPresenter::LoadPresenterAsync()
{
    return LoadAsync(nullptr, false);
}

engine::Task<bool> RootTransitionPresenter::LoadPresenterAsync(engine::ObjectPtr<RootView> view)
{
    return LoadAsync(view, true);
}

engine::Task<bool> RootTransitionPresenter::LoadAsync(engine::ObjectPtr<RootView> view, bool withView)
{
    auto self = std::static_pointer_cast<RootTransitionPresenter>(shared_from_this());
    // Captures by value, because a retry may run the step again after this call's arguments would
    // have changed hands.
    auto step
        = [self, view, withView]() -> engine::Task<TransitionResult> { return self->RunLoadStep(view, withView); };
    // Named before the await: g++ 12 destroys a lambda written inside a co_await twice.
    auto guarded = [step] { return HandleException(step); };
    _isSuccessful = co_await ExecuteWithErrorDialog(true, guarded);
    co_return _isSuccessful;
}

engine::Task<TransitionResult> RootTransitionPresenter::RunLoadStep(engine::ObjectPtr<RootView> view, bool withView)
{
    auto self = shared_from_this();
    // A copy of its own keeps the new screen alive while its load is awaited.
    std::shared_ptr<RootPresenter> presenter = _newPresenter;
    if (!presenter)
        throw std::logic_error("a root transition loads without a new screen");
    // A null view is normal in the plain form; only the start-up form, which was promised a view,
    // fails on it.
    if (withView && !view)
        throw std::runtime_error("the root view to start on is gone");
    // The parameters are copied, not moved, so a retry loads with the same ones.
    engine::Task<TransitionResult> load
        = withView ? presenter->LoadAsync(*view, _parameters) : presenter->LoadAsync(_parameters);
    TransitionResult result = co_await std::move(load);
    // Cut short meanwhile: no retry dialog, no further step.
    if (IsCutShort())
        co_await Abandon();
    co_return result;
}

engine::Task<void> RootTransitionPresenter::EndTransitionAsync()
{
    auto self = shared_from_this();
    if (!_doingTransition)
        throw std::logic_error("doingTransition should be true.");
    // After a failed load the old screen comes back. Either may be null, and then nothing appears.
    std::shared_ptr<RootPresenter> shown = _isSuccessful ? _newPresenter : _oldPresenter;
    engine::Task<void> hide = _view ? _view->HideAsync() : engine::Task<void>::CompletedTask();
    engine::Task<void> appear = shown ? shown->AppearAsync() : engine::Task<void>::CompletedTask();
    co_await engine::WhenAll(std::move(hide), std::move(appear));
    // A quit has already disposed the cover, so the clean-up below is left out.
    if (IsCutShort())
        co_await Abandon();
    if (_view)
        _view->Dispose();
    _view = nullptr;
    _oldPresenter.reset();
    _newPresenter.reset();
    _parameters.reset();
    _doingTransition = false;
}

void RootTransitionPresenter::ForceQuitTransition()
{
    if (!_doingTransition)
        return;
    // Never reset, so a phase suspended in an await stops when it resumes, even though
    // _doingTransition is cleared below.
    _forceQuit = true;
    if (_newPresenter && !_isSuccessful)
        _newPresenter->Dispose();
    if (_view)
        _view->Dispose();
    _view = nullptr;
    _doingTransition = false;
}

void RootTransitionPresenter::Dispose()
{
    if (_view)
        _view->Dispose();
    _view = nullptr;
    Presenter::Dispose();
}

} // namespace ostrel
