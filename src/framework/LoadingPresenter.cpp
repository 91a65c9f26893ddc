/*
 * Builds the loading view and, once it has appeared, starts a detached timer that fires the close
 * subject.
 */
#include "framework/LoadingPresenter.h"

#include "engine/async/FrameAwaitables.h"

namespace ostrel {

engine::Task<void> LoadingPresenter::LoadAsync(std::optional<LocatorParameters> parameters)
{
    auto self = shared_from_this();
    if (parameters)
        if (CloseSubject subject = parameters->Get<CloseSubject>(ParameterKeys::CloseSubject))
            _closeSubject = std::move(subject);
    _view = co_await LoadingView::LoadAsync();
}

void LoadingPresenter::OnDidAppear()
{
    CloseAfterOneSecond(_closeSubject).Forget();
}

// Static, with the subject taken by value, so the waiting coroutine owns a share of it even if the
// presenter goes first.
engine::Task<void> LoadingPresenter::CloseAfterOneSecond(CloseSubject subject)
{
    co_await engine::Delay(1000);
    subject->OnNext();
}

} // namespace ostrel
