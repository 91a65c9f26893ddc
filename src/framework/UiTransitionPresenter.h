#pragma once

#include "framework/DialogPresenter.h"
#include "framework/UiTransitionView.h"

#include "engine/async/Unit.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Subject.h"

#include <exception>
#include <memory>

namespace ostrel {

// A fade to black and back around a task that runs while the screen is covered.
class UiTransitionPresenter final : public DialogPresenter {
public:
    struct ParameterKeys {
        static constexpr const char* Task = "Task";
    };

    // Covers the screen, runs the task, uncovers the screen. The task's failure passes to the
    // caller once the cover has gone. A task whose work is dropped (cut short by a forced
    // redirect) still lets the cover go, and then this call never completes either.
    static engine::Task<void> TransitionAsync(TaskFunction task);

    // Fires when the task has ended; a subscription made after that sees it at once, so a
    // task that ends before anyone listens still closes the cover.
    engine::Observable<engine::Unit> CloseEvent() const override;
    ostrel::DialogView* DialogView() const override { return _view.Get(); }
    engine::Task<void> LoadAsync(std::optional<LocatorParameters> parameters) override;
    // Starts the task, once the cover is up and the presenter free.
    void OnDidAppear() override;
    // The back key changes nothing while the cover is up.
    void OnBackKey() override;

private:
    engine::Task<void> RunTaskAndClose();
    static engine::Task<void> CloseLater(std::shared_ptr<UiTransitionPresenter> presenter);
    void Close();

    engine::ObjectPtr<UiTransitionView> _view;
    std::shared_ptr<engine::Subject<engine::Unit>> _closeSubject = std::make_shared<engine::Subject<engine::Unit>>();
    std::shared_ptr<bool> _closed = std::make_shared<bool>(false);
    TaskFunction _task;
    std::exception_ptr _taskFailure;
    bool _taskDropped = false;
};

} // namespace ostrel
