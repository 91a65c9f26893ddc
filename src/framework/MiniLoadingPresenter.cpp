/*
 * Ties the small loading view to a modal of the application. Showing begins the modal before the
 * view appears, and hiding ends it after the view's own hide has finished, so the modal covers the
 * whole time the view is visible.
 */
#include "framework/MiniLoadingPresenter.h"

#include "framework/Application.h"

namespace ostrel {

engine::Task<std::shared_ptr<MiniLoadingPresenter>> MiniLoadingPresenter::LoadAsync()
{
    auto presenter = std::make_shared<MiniLoadingPresenter>();
    presenter->_view = co_await MiniLoadingView::LoadAsync();
    co_return presenter;
}

engine::Task<void> MiniLoadingPresenter::ShowAsync()
{
    auto self = std::static_pointer_cast<MiniLoadingPresenter>(shared_from_this());
    Application::Instance()->BeginModal(self);
    if (_view)
        co_await _view->ShowAsync();
}

engine::Task<void> MiniLoadingPresenter::HideAsync()
{
    // Keeps the presenter alive until EndModal, which runs after an await.
    auto self = shared_from_this();
    if (_view)
        co_await _view->HideAsync();
    Application::Instance()->EndModal(*this);
}

void MiniLoadingPresenter::Dispose()
{
    if (_view)
        _view->Dispose();
    Presenter::Dispose();
}

} // namespace ostrel
