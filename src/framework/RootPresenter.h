#pragma once

#include "framework/Abandon.h"
#include "framework/ParameterMap.h"
#include "framework/Presenter.h"
#include "framework/PresenterLocator.h"
#include "framework/RootView.h"
#include "framework/TransitionResult.h"

#include "engine/core/ObjectPtr.h"

#include <optional>

namespace ostrel {

// Base of the presenters of whole screens, each bound to one root view in a scene of its
// own. The application drives it: created from a locator, loaded, shown, told it has
// appeared, asked whether it may close, hidden, disposed.
class RootPresenter : public Presenter {
public:
    RootView* View() const { return _view.Get(); }

    // The load step, with the locator's parameters (none only for a locator read from the
    // wire without any).
    virtual engine::Task<TransitionResult> LoadAsync(std::optional<ParameterMap> parameters) = 0;
    virtual engine::Task<bool> AskCloseAsync() { return engine::Task<bool>::FromResult(true); }
    virtual engine::Task<void> AppearAsync();
    virtual engine::Task<void> DisappearAsync();
    virtual void OnDidAppear() { }
    // The locator of this presenter's class, without parameters.
    virtual PresenterLocator CurrentLocator() const;
    // Where back goes when the history is empty: the empty locator unless overridden.
    virtual PresenterLocator DefaultPreviousLocator() const { return PresenterLocator::DefaultLocator(); }
    virtual bool RefuseHistory() const { return false; }

    // Sets the root view (one already in a scene), then runs the load step.
    engine::Task<TransitionResult> LoadAsync(RootView& view, std::optional<ParameterMap> parameters);

    // Disposes the root view while it lives (its scene unloads), then the presenter.
    void Dispose() override;

protected:
    // The root view, built from T's scene on first use; null when the view is not a T.
    template <class T> engine::Task<T*> InstantiateViewAsync();
    // The root view's back button goes back through the application's history.
    void SubscribeRootViewEvents();
    // Disposes the root view (its scene unloads) and forgets it.
    void DisposeView();

private:
    engine::Task<void> ShowView(bool appear);

    engine::ObjectPtr<RootView> _view;
};

template <class T> engine::Task<T*> RootPresenter::InstantiateViewAsync()
{
    auto self = shared_from_this();
    if (!_view) {
        T* view = co_await RootView::InstantiateWithSceneAsync<T>();
        // Disposed meanwhile (a forced redirect quit its transition): the view goes with it and
        // the load takes no further step.
        if (IsDisposed()) {
            if (view)
                view->Dispose();
            co_await Abandon();
        }
        _view = view;
    }
    co_return dynamic_cast<T*>(_view.Get());
}

} // namespace ostrel
