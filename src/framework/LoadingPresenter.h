#pragma once

#include "framework/DialogPresenter.h"
#include "framework/LoadingView.h"

#include "engine/async/Unit.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Subject.h"

#include <memory>

namespace ostrel {

// The dialog shown while server requests run. It closes at the first signal of the
// caller's subject after it appeared, and one second after it appeared it fires that
// subject itself, closing every loading dialog that shares it.
class LoadingPresenter final : public DialogPresenter {
public:
    using CloseSubject = std::shared_ptr<engine::Subject<engine::Unit>>;
    struct ParameterKeys {
        static constexpr const char* CloseSubject = "CloseSubject";
    };

    engine::Observable<engine::Unit> CloseEvent() const override { return _closeSubject->AsObservable(); }
    ostrel::DialogView* DialogView() const override { return _view.Get(); }
    // Takes the caller's subject, or makes one of its own when there is none, so that the
    // timer still closes the dialog.
    engine::Task<void> LoadAsync(std::optional<LocatorParameters> parameters) override;
    void OnDidAppear() override;

private:
    static engine::Task<void> CloseAfterOneSecond(CloseSubject subject);

    engine::ObjectPtr<LoadingView> _view;
    CloseSubject _closeSubject = std::make_shared<engine::Subject<engine::Unit>>();
};

} // namespace ostrel
