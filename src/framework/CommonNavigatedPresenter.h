#pragma once

#include "framework/CommonNavigatedView.h"
#include "framework/DialogPresenter.h"
#include "framework/INavigator.h"
#include "framework/ParameterMap.h"
#include "framework/Presenter.h"
#include "framework/PresenterLocator.h"
#include "framework/TransitionResult.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ostrel {

// Base of the pages of the common root. The common root loads a page with no view, so each
// page builds its own from its view class's template.
class CommonNavigatedPresenter : public Presenter {
public:
    static constexpr const char* DefaultBgmName = "bgm_bm_main";

    virtual ostrel::CommonNavigatedView* CommonNavigatedView() const = 0;
    virtual engine::Task<TransitionResult> LoadAsync(
        std::optional<ParameterMap> parameters, ostrel::CommonNavigatedView* view)
        = 0;
    virtual std::string BgmName() const { return DefaultBgmName; }
    virtual ostrel::CommonNavigatedView* View() const = 0;
    // The locator of this page's class, without parameters.
    virtual PresenterLocator CurrentLocator() const;
    virtual std::optional<PresenterLocator> DefaultPreviousLocator() const { return std::nullopt; }
    virtual bool RefuseHistory() const { return false; }
    // Goes back one page.
    virtual engine::Task<void> OnBack();
    virtual void OnDidAppear() { }

    // Keeps the navigator, then runs the load step.
    engine::Task<TransitionResult> LoadAsync(
        std::weak_ptr<INavigator> navigator, std::optional<ParameterMap> parameters, ostrel::CommonNavigatedView* view);

    // OnBack, as a UI-event task (so it is dropped while the page is frozen).
    void OnBackKey() override;
    // Disposes the page's view while it lives, then the presenter.
    void Dispose() override;

protected:
    template <class T>
    engine::Task<LocatorParameters> ShowDialogAsync(std::optional<LocatorParameters> parameters,
        bool withTransition = false, std::function<void()> prevLoadAction = {},
        std::function<void()> postLoadAction = {})
    {
        return DialogPresenter::ShowModalAsync<T>(
            std::move(parameters), withTransition, std::move(prevLoadAction), std::move(postLoadAction));
    }

    std::shared_ptr<INavigator> Navigator() const { return _navigator.lock(); }

private:
    std::weak_ptr<INavigator> _navigator;
};

} // namespace ostrel
