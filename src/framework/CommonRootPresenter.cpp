/*
 * Runs one page at a time inside a root screen and moves between pages. Opening, navigating and
 * going back each build the next page through LoadNewPageAsync; the last two then hand it to
 * ShowPage, which switches the views before SetPage disposes the old page, so a failed load leaves
 * the current page in place. Moving forward pushes the locator of the page being left onto the
 * shared history, and going back pops it. The coroutines hold a shared pointer to the presenter,
 * which could otherwise be freed while they are suspended.
 */
#include "framework/CommonRootPresenter.h"

#include "framework/Application.h"
#include "framework/PresenterActivator.h"

#include "engine/assets/AssetSystem.h"

#include <stdexcept>

namespace ostrel {

PresenterLocator CommonRootPresenter::GetLocator(PresenterLocator pageLocator)
{
    ParameterMap parameters;
    parameters.emplace(ParameterKey::InitPageLocator, std::move(pageLocator));
    return PresenterLocator::OfType<CommonRootPresenter>(std::move(parameters));
}

CommonRootView* CommonRootPresenter::CommonView() const
{
    // Null when there is no view or it is of another class.
    return dynamic_cast<CommonRootView*>(View());
}

engine::Task<TransitionResult> CommonRootPresenter::LoadAsync(std::optional<ParameterMap> parameters)
{
    auto self = std::static_pointer_cast<CommonRootPresenter>(shared_from_this());
    if (!parameters)
        throw std::invalid_argument("the common root is opened without parameters");
    CommonRootView* view = co_await InstantiateViewAsync<CommonRootView>();
    if (!view)
        throw std::runtime_error("the common root has no common root view");
    SubscribeRootViewEvents();

    auto history = parameters->find(ParameterKey::TransitionHistory);
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, so a
    // missing, mistyped or null history starts an empty one. A given history is shared, not
    // copied.
    const auto* given
        = history == parameters->end() ? nullptr : std::any_cast<std::shared_ptr<PageHistory>>(&history->second);
    _transitionHistory = given && *given ? *given : std::make_shared<PageHistory>();

    PresenterLocator firstPage;
    auto init = parameters->find(ParameterKey::InitPageLocator);
    if (init != parameters->end())
        if (std::optional<PresenterLocator> converted = PresenterLocator::TryConvert(init->second))
            firstPage = std::move(*converted);
    CommonNavigatedView* scenePage = nullptr;
    std::optional<PresenterType> scenePageType;
    // A page view already in the scene wins over the requested page. If the scene holds page A and
    // the locator names B, the locator becomes a bare A and B's parameters are dropped; if both
    // name A, the locator keeps its parameters.
    if (view->FindInitialPageView(scenePage, scenePageType) && scenePageType->Name() != firstPage.Name.value_or(""))
        firstPage = PresenterLocator(scenePageType->Name());
    if (!firstPage.Name)
        co_return TransitionResult::Error(TransitionResult::DefaultErrorMessage, AppStatusCode::Error);
    if (!firstPage.Parameters)
        firstPage.Parameters = ParameterMap {};

    LoadedPage loaded = co_await LoadNewPageAsync(firstPage);
    // LoadNewPageAsync has already disposed the failed page, so only the root's own view is left
    // to release.
    if (!loaded.first.IsSuccessful()) {
        DisposeView();
        co_return loaded.first;
    }
    SetPage(loaded.second);
    co_await CommonView()->SwitchPageAsync(loaded.second->View());
    co_return loaded.first;
}

engine::Task<CommonRootPresenter::LoadedPage> CommonRootPresenter::LoadNewPageAsync(PresenterLocator locator)
{
    auto self = std::static_pointer_cast<CommonRootPresenter>(shared_from_this());
    std::shared_ptr<CommonNavigatedPresenter> page
        = PresenterActivator::InstantiatePresenter<CommonNavigatedPresenter>(locator);
    // Weak, because the root owns its pages: a page holding its root strongly would form a cycle
    // that keeps both alive.
    std::weak_ptr<INavigator> navigator = std::static_pointer_cast<INavigator>(self);
    auto load = [page, navigator, parameters = locator.Parameters] {
        return page->LoadAsync(navigator, parameters, nullptr);
    };
    TransitionResult result = co_await HandleException(load);
    // The failed page is disposed but still returned in the pair, so a caller must check the
    // result before using the page.
    if (!result.IsSuccessful())
        page->Dispose();
    co_return LoadedPage(result, page);
}

void CommonRootPresenter::SetPage(std::shared_ptr<CommonNavigatedPresenter> page)
{
    // The field is emptied before the old page is removed and disposed, so code reached from that
    // disposal finds no current page rather than a dying one.
    if (auto old = std::exchange(_currentPage, nullptr)) {
        RemoveChild(old);
        old->Dispose();
    }
    _currentPage = page;
    AddChild(std::move(page));
}

engine::Task<bool> CommonRootPresenter::NavigateAsync(PresenterLocator locator, bool clearHistory)
{
    auto self = std::static_pointer_cast<CommonRootPresenter>(shared_from_this());
    auto step = [self, locator, clearHistory] { return self->NavigateStep(locator, clearHistory); };
    bool navigated = co_await ExecuteWithMiniLoadingView(step);
    // Runs whether or not the step succeeded; after a failed load, the page that stayed gets the
    // call again.
    if (_currentPage)
        _currentPage->OnDidAppear();
    co_return navigated;
}

engine::Task<bool> CommonRootPresenter::NavigateStep(PresenterLocator locator, bool clearHistory)
{
    auto self = std::static_pointer_cast<CommonRootPresenter>(shared_from_this());
    auto load = [self, locator] { return self->LoadNewPageAsync(locator); };
    auto [loaded, page] = co_await ExecuteWithErrorDialog(true, load);
    if (!loaded)
        co_return false;
    // Joins the children only once shown; meanwhile it takes no input.
    page->Freeze();
    // A current page that refuses history also drops the entries before it. With [A, B] stored and
    // C current, moving to D leaves [A, B, C], or an empty list if C refuses history. This must
    // come before ShowPage, which replaces the current page whose locator is needed here.
    if (clearHistory || (_currentPage && _currentPage->RefuseHistory()))
        ClearHistory();
    else if (_currentPage)
        _transitionHistory->push_back(_currentPage->CurrentLocator());
    co_await ShowPage(page);
    co_return true;
}

engine::Task<bool> CommonRootPresenter::BackAsync()
{
    auto self = std::static_pointer_cast<CommonRootPresenter>(shared_from_this());
    PresenterLocator target;
    if (!_transitionHistory->empty()) {
        target = _transitionHistory->back();
        // Popped before the load is tried; BackStep pushes the target again if that load fails.
        _transitionHistory->pop_back();
    } else {
        std::optional<PresenterLocator> previous = _currentPage ? _currentPage->DefaultPreviousLocator() : std::nullopt;
        // With no history, the page's default previous locator is followed only if it names a page
        // class. A root screen, or no type at all, is left to the application's own back.
        if (!previous || !previous->Type || !previous->Type->IsSubclassOf<CommonNavigatedPresenter>())
            co_return co_await Application::Instance()->BackAsync();
        target = std::move(*previous);
    }
    auto step = [self, target] { return self->BackStep(target); };
    bool wentBack = co_await ExecuteWithMiniLoadingView(step);
    if (_currentPage)
        _currentPage->OnDidAppear();
    co_return wentBack;
}

engine::Task<bool> CommonRootPresenter::BackStep(PresenterLocator target)
{
    auto self = std::static_pointer_cast<CommonRootPresenter>(shared_from_this());
    auto load = [self, target] { return self->LoadNewPageAsync(target); };
    auto [loaded, page] = co_await ExecuteWithErrorDialog(true, load);
    if (!loaded) {
        // Kept, so the next back tries it again.
        _transitionHistory->push_back(target);
        co_return false;
    }
    page->Freeze();
    co_await ShowPage(page);
    co_return true;
}

engine::Task<void> CommonRootPresenter::ShowPage(std::shared_ptr<CommonNavigatedPresenter> page)
{
    auto self = shared_from_this();
    // The old page's view takes part in this animation, so its presenter is disposed only
    // afterwards, by SetPage. Unused assets are unloaded last, when the old page has let go of its
    // own.
    co_await CommonView()->SwitchPageAsync(page->View());
    SetPage(page);
    co_await SwitchBgmAsync(page->BgmName());
    co_await engine::AssetSystem::Current().UnloadUnusedAssetsAsync();
}

void CommonRootPresenter::ClearHistory()
{
    // Emptied in place rather than replaced, so locators made by CurrentLocator, which share this
    // list, see it empty too.
    _transitionHistory->clear();
    if (auto application = Application::Instance())
        application->ClearTransitionHistory();
}

void CommonRootPresenter::OnDidAppear()
{
    if (!_currentPage)
        return;
    SwitchBgmAsync(_currentPage->BgmName()).Forget();
    _currentPage->OnDidAppear();
}

void CommonRootPresenter::OnBackKey()
{
    // The local copy keeps the page alive should its key handling lead to SetPage replacing it.
    if (auto page = _currentPage)
        page->OnBackKey();
}

PresenterLocator CommonRootPresenter::CurrentLocator() const
{
    if (!_currentPage)
        return RootPresenter::CurrentLocator();
    PresenterLocator locator = GetLocator(_currentPage->CurrentLocator());
    // LoadAsync reads this value back with an any_cast to exactly std::shared_ptr<PageHistory>;
    // stored as another type it would count as no history.
    locator.Parameters->insert_or_assign(ParameterKey::TransitionHistory, _transitionHistory);
    return locator;
}

PresenterLocator CommonRootPresenter::DefaultPreviousLocator() const
{
    if (_currentPage)
        if (std::optional<PresenterLocator> previous = _currentPage->DefaultPreviousLocator())
            if (previous->Type && previous->Type->IsSubclassOf<RootPresenter>())
                return *previous;
    return RootPresenter::DefaultPreviousLocator();
}

bool CommonRootPresenter::RefuseHistory() const
{
    return _currentPage && _currentPage->RefuseHistory();
}

} // namespace ostrel
