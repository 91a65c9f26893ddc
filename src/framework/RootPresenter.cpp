/*
 * Ties a screen's presenter to its root view: showing, hiding and disposing all go through the
 * view held here. Without a view, those steps complete at once and do nothing.
 */
#include "framework/RootPresenter.h"

#include "framework/Application.h"

namespace ostrel {

engine::Task<void> RootPresenter::AppearAsync()
{
    return ShowView(true);
}

engine::Task<void> RootPresenter::DisappearAsync()
{
    return ShowView(false);
}

engine::Task<void> RootPresenter::ShowView(bool appear)
{
    if (!_view)
        return engine::Task<void>::CompletedTask();
    // As a step of this presenter, so it drops UI events while the view animates.
    engine::ObjectPtr<RootView> view = _view;
    // The step holds its own view pointer and tests it again, since the view may be gone by the
    // time the step runs.
    return ExecuteTaskInternal([view, appear] {
        if (!view)
            return engine::Task<void>::CompletedTask();
        return appear ? view->AppearAsync() : view->DisappearAsync();
    });
}

PresenterLocator RootPresenter::CurrentLocator() const
{
    // typeid of the object gives its most derived class, so a subclass is named correctly without
    // an override.
    return PresenterLocator(SimpleClassName(typeid(*this)));
}

engine::Task<TransitionResult> RootPresenter::LoadAsync(RootView& view, std::optional<ParameterMap> parameters)
{
    // Set before the load step, so InstantiateViewAsync finds this view and loads no second scene.
    _view = &view;
    return LoadAsync(std::move(parameters));
}

void RootPresenter::Dispose()
{
    DisposeView();
    Presenter::Dispose();
}

void RootPresenter::DisposeView()
{
    if (_view)
        _view->Dispose();
    _view = nullptr;
}

void RootPresenter::SubscribeRootViewEvents()
{
    if (!_view)
        return;
    SubscribeEventToTask(
        _view->BackButtonEvent(), []() -> engine::Task<void> { co_await Application::Instance()->BackAsync(); });
}

} // namespace ostrel
