#pragma once

#include "framework/LocatorParameters.h"
#include "framework/ModalPresenter.h"

#include "engine/async/Unit.h"
#include "engine/rx/Observable.h"

#include <concepts>
#include <functional>
#include <memory>
#include <optional>

namespace ostrel {

class DialogView;

// A modal with a load step, a close event and a result: opened by its class through
// ShowModalAsync, which shows it until its first close signal and yields its
// ResultParameters.
class DialogPresenter : public ModalPresenter {
public:
    // Filled while the dialog is open; the caller reads it after it has closed.
    LocatorParameters ResultParameters;

    virtual engine::Observable<engine::Unit> CloseEvent() const = 0;
    virtual ostrel::DialogView* DialogView() const = 0;
    // Builds the view (hidden), reads the parameters and subscribes to the view's events.
    virtual engine::Task<void> LoadAsync(std::optional<LocatorParameters> parameters) = 0;
    // Once, after the view has appeared and before the wait for the close signal.
    virtual void OnDidAppear() { }

    ModalView* View() const override;
    // Disposes the view while it lives, then the presenter.
    void Dispose() override;

    // Shows the loaded dialog on the modal stack until its first close signal after it
    // appeared, and until its own tasks have ended; then hides it. A frame passes before and
    // after. Whatever fails on the way still ends the modal. Should the view be destroyed
    // while the dialog is open (its screen went), the dialog ends its modal and the call
    // never completes: what waited on the answer is dropped, not told a made-up one.
    engine::Task<void> ShowModalAsync();

    // Creates a T one frame after the call, loads it (behind the UI transition when asked,
    // with the actions around the load), shows it until it closes, disposes it, and yields
    // its result. A failure disposes the dialog and passes on.
    template <class T>
    requires std::derived_from<T, DialogPresenter> && std::default_initializable<T>
    static engine::Task<LocatorParameters> ShowModalAsync(std::optional<LocatorParameters> parameters = std::nullopt,
        bool withTransition = false, std::function<void()> prevLoadAction = {},
        std::function<void()> postLoadAction = {})
    {
        return ShowModalAsync([] { return std::shared_ptr<DialogPresenter>(std::make_shared<T>()); },
            std::move(parameters), withTransition, std::move(prevLoadAction), std::move(postLoadAction));
    }

private:
    static engine::Task<LocatorParameters> ShowModalAsync(std::function<std::shared_ptr<DialogPresenter>()> create,
        std::optional<LocatorParameters> parameters, bool withTransition, std::function<void()> prevLoadAction,
        std::function<void()> postLoadAction);
    engine::Task<void> LoadStepAsync(std::optional<LocatorParameters> parameters, std::function<void()> prevLoadAction,
        std::function<void()> postLoadAction);
    // True at the first close signal; false when the view is destroyed first.
    engine::Task<bool> WaitForCloseAsync();
};

} // namespace ostrel
