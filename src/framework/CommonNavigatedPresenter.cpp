/*
 * Links a page to its navigator by a weak pointer, so going back does nothing once the navigator
 * is gone.
 */
#include "framework/CommonNavigatedPresenter.h"

#include "engine/core/ObjectPtr.h"

namespace ostrel {

PresenterLocator CommonNavigatedPresenter::CurrentLocator() const
{
    // typeid on the dereferenced this gives the derived page's class, not this base.
    return PresenterLocator(SimpleClassName(typeid(*this)));
}

engine::Task<void> CommonNavigatedPresenter::OnBack()
{
    // Keeps the page alive in the coroutine while BackAsync is awaited.
    auto self = shared_from_this();
    if (std::shared_ptr<INavigator> navigator = Navigator())
        co_await navigator->BackAsync();
}

engine::Task<TransitionResult> CommonNavigatedPresenter::LoadAsync(
    std::weak_ptr<INavigator> navigator, std::optional<ParameterMap> parameters, ostrel::CommonNavigatedView* view)
{
    // Stored first so that the page's own load step can already use Navigator().
    _navigator = std::move(navigator);
    return LoadAsync(std::move(parameters), view);
}

void CommonNavigatedPresenter::OnBackKey()
{
    ExecuteTask([this] { return OnBack(); });
}

void CommonNavigatedPresenter::Dispose()
{
    if (engine::ObjectPtr<ostrel::CommonNavigatedView> view = View())
        view->Dispose();
    Presenter::Dispose();
}

} // namespace ostrel
