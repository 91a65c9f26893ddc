#pragma once

#include "framework/ParameterMap.h"
#include "framework/Presenter.h"
#include "framework/RootTransitionView.h"
#include "framework/TransitionResult.h"

#include "engine/core/ObjectPtr.h"

#include <memory>
#include <optional>

namespace ostrel {

class RootPresenter;
class RootView;

// Carries one switch of root screen through its phases: the cover loads and shows while
// the old screen disappears, the new screen loads (with the retry dialog), the new screen
// (or the old one again) appears while the cover hides, the cover goes. One per switch. A
// transition that a forced redirect quits, or that is disposed, takes no further step.
class RootTransitionPresenter final : public Presenter {
public:
    engine::Task<void> BeginTransitionAsync(std::shared_ptr<RootPresenter> oldPresenter,
        std::shared_ptr<RootPresenter> newPresenter, std::optional<ParameterMap> parameters, bool doFade);
    // The new screen's load step, inside the retry wrapper; true when it succeeded.
    engine::Task<bool> LoadPresenterAsync();
    // The start-up form: the new screen is given a root view already in a scene first.
    engine::Task<bool> LoadPresenterAsync(engine::ObjectPtr<RootView> view);
    engine::Task<void> EndTransitionAsync();
    // Disposes the new screen (unless its load has succeeded) and the cover.
    void ForceQuitTransition();
    void Dispose() override;

private:
    engine::Task<bool> LoadAsync(engine::ObjectPtr<RootView> view, bool withView);
    engine::Task<TransitionResult> RunLoadStep(engine::ObjectPtr<RootView> view, bool withView);
    // True when this transition was quit or disposed meanwhile.
    bool IsCutShort() const { return IsDisposed() || _forceQuit; }

    std::shared_ptr<RootPresenter> _oldPresenter;
    std::shared_ptr<RootPresenter> _newPresenter;
    std::optional<ParameterMap> _parameters;
    engine::ObjectPtr<RootTransitionView> _view;
    bool _doingTransition = false;
    bool _isSuccessful = false;
    bool _forceQuit = false;
};

} // namespace ostrel
