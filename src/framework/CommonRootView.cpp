/*
 * Shows, hides and swaps the single page view of the root screen. SwitchPageAsync records the new
 * view as current only after the animations end, and AppearAsync and DisappearAsync act on that
 * record. FindInitialPageView lets the presenter start from a page already placed in the scene.
 */
#include "framework/CommonRootView.h"

#include "framework/CommonNavigatedPresenter.h"
#include "framework/CommonRootPresenter.h"

#include "engine/async/WhenAll.h"

namespace ostrel {

std::optional<PresenterType> CommonRootView::RootPresenterAttribute() const
{
    return PresenterType::Of<CommonRootPresenter>();
}

engine::Task<void> CommonRootView::AppearAsync()
{
    engine::ObjectPtr<CommonRootView> self = this;
    if (_background)
        _background->SetActive(true);
    engine::Task<void> root = RootView::AppearAsync();
    if (engine::ObjectPtr<View> page = _currentView)
        co_await page->AppearAsync();
    co_await std::move(root);
}

engine::Task<void> CommonRootView::DisappearAsync()
{
    if (engine::ObjectPtr<View> page = _currentView)
        co_await page->DisappearAsync();
}

engine::Task<void> CommonRootView::SwitchPageAsync(engine::ObjectPtr<View> newView)
{
    engine::ObjectPtr<CommonRootView> self = this;
    if (!newView)
        throw std::invalid_argument("no page view to switch to");
    newView->GetNode().SetActive(true);
    if (engine::ObjectPtr<View> old = _currentView) {
        // An exception here skips the assignment below, so the old page stays current.
        co_await engine::WhenAll(newView->AppearAsync(), old->DisappearAsync());
        // Checked again because the old view may have been destroyed during the animations.
        if (old)
            old->GetNode().SetActive(false);
    } else {
        co_await newView->AppearAsync();
    }
    // The object pointer does not keep this view alive; it may be gone after the wait, and its
    // field must not be written then.
    if (self)
        _currentView = newView;
}

bool CommonRootView::FindInitialPageView(
    CommonNavigatedView*& initPageView, std::optional<PresenterType>& presenterType) const
{
    // Both outputs are cleared first, so a false return leaves no stale page or type behind.
    initPageView = nullptr;
    presenterType.reset();
    for (engine::Node* root : Scene().RootNodes()) {
        for (CommonNavigatedView* page : root->GetComponentsInChildren<CommonNavigatedView>()) {
            if (!page->Enabled())
                continue;
            std::optional<PresenterType> type = page->CommonNavigatedPresenterAttribute();
            if (type && type->IsSubclassOf<CommonNavigatedPresenter>()) {
                initPageView = page;
                presenterType = type;
                return true;
            }
        }
    }
    return false;
}

} // namespace ostrel
