#pragma once

#include "framework/CommonNavigatedPresenter.h"
#include "framework/CommonRootView.h"
#include "framework/INavigator.h"
#include "framework/RootPresenter.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ostrel {

// The root screen that hosts the pages (story select, gallery, support menu, survey), one at
// a time, with a page history of its own beside the application's history of root screens.
class CommonRootPresenter final : public RootPresenter, public INavigator {
public:
    struct ParameterKey {
        // The first page: a PresenterLocator, or its map form from the wire.
        static constexpr const char* InitPageLocator = "InitPageLocator";
        // The page history to continue with.
        static constexpr const char* TransitionHistory = "TransitionHistory";
    };
    // Last in, first out: the back of the list is the page to go back to. Shared, so a locator
    // of the common root carries the very history it continues with.
    using PageHistory = std::vector<PresenterLocator>;

    // The locator of the common root opening on the page.
    static PresenterLocator GetLocator(PresenterLocator pageLocator);
    template <class T> static PresenterLocator GetLocator(std::optional<ParameterMap> pageParameters = std::nullopt)
    {
        return GetLocator(PresenterLocator::OfType<T>(std::move(pageParameters)));
    }

    engine::Task<TransitionResult> LoadAsync(std::optional<ParameterMap> parameters) override;
    void OnDidAppear() override;
    void OnBackKey() override;
    // The current page's locator inside the common root's, with the page history itself.
    PresenterLocator CurrentLocator() const override;
    PresenterLocator DefaultPreviousLocator() const override;
    bool RefuseHistory() const override;

    engine::Task<bool> NavigateAsync(PresenterLocator locator, bool clearHistory) override;
    engine::Task<bool> BackAsync() override;
    // Empties the page history and the application's history.
    void ClearHistory() override;

    const std::shared_ptr<CommonNavigatedPresenter>& CurrentPage() const { return _currentPage; }
    const std::shared_ptr<PageHistory>& History() const { return _transitionHistory; }

protected:
    // The music of a page; the pages keep what plays.
    engine::Task<void> SwitchBgmAsync(std::string) { return engine::Task<void>::CompletedTask(); }

private:
    using LoadedPage = std::pair<TransitionResult, std::shared_ptr<CommonNavigatedPresenter>>;

    CommonRootView* CommonView() const;
    void SetPage(std::shared_ptr<CommonNavigatedPresenter> page);
    engine::Task<LoadedPage> LoadNewPageAsync(PresenterLocator locator);
    engine::Task<bool> NavigateStep(PresenterLocator locator, bool clearHistory);
    engine::Task<bool> BackStep(PresenterLocator target);
    engine::Task<void> ShowPage(std::shared_ptr<CommonNavigatedPresenter> page);

    std::shared_ptr<CommonNavigatedPresenter> _currentPage;
    std::shared_ptr<PageHistory> _transitionHistory = std::make_shared<PageHistory>();
};

} // namespace ostrel
